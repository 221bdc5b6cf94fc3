// The game controller runs the loop every player sees: the game starts, a level is built, the
// player turns cells until every bulb is lit, the result shows, the end-of-level advert step
// runs and the next game starts. It keeps the level's timing and gold reward in the Game record,
// advances the player's level on a win, asks for a save, and sends the per-level analytics.
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <string_view>
#include <vector>

namespace Korvel
{
class AdjustAnalyticEventConfig;

class GameController : public BaseBehaviour_,
                       public IController,
                       public IEventListener,
                       public IEventAwake,
                       public IEventStart,
                       public IEventUpdate
{
public:
    // Levels with a configured "play_level_<n>", "play_level_first_time_<n>" and
    // "rev_play_level_first_time_<n>" analytics event (from the analytics event table).
    std::vector<int> ADJUST_LEVEL_EVENT;
    std::vector<int> ADJUST_LEVEL_FIRST_TIME_EVENT;
    std::vector<int> ADJUST_REV_LEVEL_FIRST_TIME_EVENT;
    // Fills the three lists from the analytics event table (done when the game is built).
    void LoadLevelEvents(const AdjustAnalyticEventConfig& table);

    // The screens that stand for the session states (set by the scene assembly).
    Engine::Component* screenInGame = nullptr;
    Engine::Component* screenWin = nullptr;
    Engine::Component* screenLose = nullptr;

    // Raised for the features built elsewhere (theme, confetti, choose-block choice and popup);
    // with no listener nothing happens.
    Engine::Notify<int> onApplyTheme;
    Engine::Notify<> onShowConfetti;
    Engine::Notify<Engine::Object*> onChooseBlockSelect;
    Engine::Notify<Engine::Object*> onChooseBlockPopup;

    void LocateController() override { Controllers::Add<GameController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    // Prepares the cell pools and counts the classic catalogue.
    void BehaviourAwake() override;
    // Applies the selected theme and raises "GamePlay.NEW_GAME".
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;

    // Starts the player's level: start time, gold reward, analytics, the board.
    void OnNewGame();
    void PushPlayLevelEvent();
    // Ends the level (win or loss): end time, level + 1 on a win, save, "game_over".
    void OnGameOver();
    // Clears the board, then builds `level` with its seeds starting at the level number.
    void SetNewLevel(int level);

    // Whether n is reported with "play_level_<n>": 1-9, 10, 20 ... 90, 100, 200 ..., or listed.
    bool IsPlayLevelMilestone(int n) const;
};

} // namespace Korvel
