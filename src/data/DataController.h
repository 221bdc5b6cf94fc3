// The data controller: loads the player record once at the hub's creation step, registers it
// in Pool, and writes it back when asked ("SAVE_DATA", carried out once at the end of the
// frame), when the application is paused and when it quits.
//
// The end-of-frame step is taken from the engine itself (a routine waiting for the end of every
// frame), not through the hub, so it runs after all per-frame work. The secure store and the
// services' part of the save come from the services controller through IServicesStorage.
#pragma once

#include "data/IServicesStorage.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Korvel
{

class Game;
class PlayerSecret;
class IDataService;
class JsonSerializerModule;
class SecureSettingsStoreModule;

class DataController : public BaseBehaviour_,
                       public IController,
                       public IEventListener,
                       public IEventAwake,
                       public IEventStart,
                       public IEventPauseApp,
                       public IEventQuitApp
{
public:
    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";

    DataController();
    ~DataController() override;

    // The game and colour configuration assets (set by scene assembly); registered in Pool
    // when the record is loaded. The type is a template argument, taken from the asset, only so
    // that this header needs no config headers; the registering function holds the asset until then.
    template <typename T> void SetGameConfig(std::shared_ptr<T> config)
    {
        m_RegisterGameConfig = [config]()
        {
            Pool::Set<T>(config);
        };
    }
    template <typename T> void SetColorConfig(std::shared_ptr<T> config)
    {
        m_RegisterColorConfig = [config]()
        {
            Pool::Set<T>(config);
        };
    }

    void LocateController() override;
    bool IsActive() override;
    // Loading: configs registered, record read or made, session counted, unlocks completed,
    // version noted.
    void BehaviourAwake() override;
    // Raises "NONE".
    void BehaviourStart() override;
    void BehaviourPauseApp(bool isPause) override;
    void BehaviourQuitApp() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;

    // Writes the record now (unless the session record's isDebugReset is set) and runs the
    // services' save.
    void SaveData();
    // lastTickPlayTime keeps the previous save's time; startTickPlayTime becomes now.
    void SaveLastPlayTime();
    bool IsNeedSaveData() const { return m_IsNeedSaveData; }
    PlayerSecret* LoadedRecord() const { return m_PlayerSecret; }
    // The services controller's secure store, or this controller's own when there is none.
    IDataService& SecureStore();

    void OnEnable() override;

private:
    Engine::Routine SaveAtEndOfFrames();

    std::function<void()> m_RegisterGameConfig;
    std::function<void()> m_RegisterColorConfig;
    // The session record, taken at loading and again on "GamePlay.APPLY_AB_TEST" (the only
    // time the game replaces it); its debug reset stops the saves.
    Game* m_GameData = nullptr;
    PlayerSecret* m_PlayerSecret = nullptr;
    bool m_IsNeedSaveData = false;
    std::unique_ptr<JsonSerializerModule> m_OwnJson;
    std::unique_ptr<SecureSettingsStoreModule> m_OwnSecure;
};

} // namespace Korvel
