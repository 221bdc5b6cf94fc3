/*
 * Keeps the player record in step with the secure store. Waking loads the stored record, or takes
 * the registered one, and counts the session. From then on a save request only sets a flag, which
 * a routine checks at the end of each frame, so several requests in one frame cost one write.
 * Pause and quit save at once instead of waiting for that step. All these paths end in the same
 * save, which clears the flag.
 */
#include "data/DataController.h"

#include "data/JsonSerializerModule.h"
#include "data/PlayerSecret.h"
#include "data/SecureSettingsStoreModule.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Korvel
{

using Engine::Debug;

// The secure store is built on the JSON module, so m_OwnJson has to exist first; the member order
// in the header ensures that.
DataController::DataController()
    : m_OwnJson(std::make_unique<JsonSerializerModule>()),
      m_OwnSecure(std::make_unique<SecureSettingsStoreModule>(*m_OwnJson))
{
}

// Defined here, where the module types held by unique_ptr are complete; the header only forward
// declares them.
DataController::~DataController() = default;

void DataController::LocateController()
{
    Controllers::Add<DataController>(this);
}

bool DataController::IsActive()
{
    return GetNode().ActiveSelf();
}

IDataService& DataController::SecureStore()
{
    if (IServicesStorage* services = IServicesStorage::Find())
    {
        if (IDataService* secure = services->DataSecure())
        {
            return *secure;
        }
    }
    return *m_OwnSecure;
}

void DataController::BehaviourAwake()
{
    if (m_RegisterGameConfig)
    {
        m_RegisterGameConfig();
    }
    if (m_RegisterColorConfig)
    {
        m_RegisterColorConfig();
    }
    m_GameData = GameRecord();

    IDataService& secure = SecureStore();
    // A stored record replaces the registered one; otherwise the registered one (a fresh
    // record unless another part registered one first) stays and is the player's.
    if (std::shared_ptr<PlayerSecret> loaded = secure.GetObject<PlayerSecret>(PLAYER_DATA_KEY, nullptr))
    {
        Pool::Set<PlayerSecret>(loaded);
    }
    m_PlayerSecret = PlayerData();
    // Adding as unsigned makes 2147483647 wrap to -2147483648, where a signed addition would be
    // undefined.
    m_PlayerSecret->session = static_cast<int32_t>(static_cast<uint32_t>(m_PlayerSecret->session) + 1u);
    m_PlayerSecret->AfterInit();
    // Set after AfterInit, which therefore still sees the version the record came with.
    m_PlayerSecret->lastVersion = Engine::Application::Version();
    Debug::Log("Application.version " + Engine::Application::Version());
}

void DataController::BehaviourStart()
{
    EventController::RaiseEvent(EventList::NONE);
}

void DataController::BehaviourPauseApp(bool isPause)
{
    if (isPause)
    {
        SaveData();
    }
}

void DataController::BehaviourQuitApp()
{
    SaveData();
}

void DataController::OnEventRaise(std::string_view gameEvent, EventParam /*param*/)
{
    if (gameEvent == EventList::SAVE_DATA)
    {
        m_IsNeedSaveData = true;
    }
    else if (gameEvent == EventList::GamePlay::APPLY_AB_TEST)
    {
        m_GameData = GameRecord();
    }
}

void DataController::OnEnable()
{
    StartRoutine(SaveAtEndOfFrames());
}

Engine::Routine DataController::SaveAtEndOfFrames()
{
    while (true)
    {
        co_await Engine::WaitEndOfFrame{};
        if (m_IsNeedSaveData)
        {
            SaveData();
        }
    }
}

void DataController::SaveData()
{
    // Cleared before the checks, so a skipped or failed save is not repeated every frame, and a
    // save on pause also answers a request still waiting.
    m_IsNeedSaveData = false;
    PlayerSecret* record = PlayerData();
    if (!record || (m_GameData && m_GameData->isDebugReset))
    {
        return;
    }
    SaveLastPlayTime();
    // A store that cannot write (a full disk) must not end the pause or quit calls of the
    // controllers after this one; the next request tries again.
    try
    {
        IDataService& secure = SecureStore();
        secure.SetObject(PLAYER_DATA_KEY, *record);
        if (IServicesStorage* services = IServicesStorage::Find())
        {
            services->SaveData();
        }
        else
        {
            secure.Save();
        }
    }
    catch (const std::exception& e)
    {
        Debug::LogError(std::string("data: the player record could not be saved: ") + e.what());
    }
}

void DataController::SaveLastPlayTime()
{
    PlayerSecret* record = PlayerData();
    if (!record)
    {
        return;
    }
    // With last 100, start 150 and now 200, last becomes 150 and start 200. If the clock was set
    // back to 120, both become 150: taking the larger value keeps the times from running
    // backwards.
    record->lastTickPlayTime = std::max(record->lastTickPlayTime, record->startTickPlayTime);
    record->startTickPlayTime = std::max(record->lastTickPlayTime, DateTime::Now().ticks);
}

} // namespace Korvel
