/*
 * Drives the level loop from game events and engine callbacks. BehaviourAwake has to come first,
 * as it prepares the cell pool and the record count the level choice relies on; BehaviourStart
 * then raises NEW_GAME, which OnEventRaise turns into OnNewGame and SetNewLevel. LEVEL_WIN and
 * LEVEL_LOSE both lead to OnGameOver, which raises the stored level after a win, so the next
 * NEW_GAME builds the following level or repeats the lost one. Times and gold go to the Game
 * record, the level numbers to the player record.
 */
#include "levels/GameController.h"

#include "services/AdjustAnalyticEventConfig.h"

#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "levels/GameConfig.h"
#include "levels/LevelController.h"
#include "levels/RandomHelper.h"
#include "services/ServicesController.h"
#include "services/tracking/TrackingEvents.h"
#include "tools/DateTime.h"

#include <algorithm>

namespace Korvel
{

namespace
{
bool Contains(const std::vector<int>& list, int n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}
} // namespace

void GameController::OnEventRaise(std::string_view gameEvent, EventParam param)
{
    using GamePlayEvents = EventList::GamePlay;
    GamePlayGroup* group = GamePlay();
    if (!group)
    {
        return;
    }
    if (gameEvent == GamePlayEvents::NEW_GAME)
    {
        group->SetGameState(screenInGame);
        OnNewGame();
    }
    else if (gameEvent == GamePlayEvents::GAME_CHECK_CONNECT)
    {
        group->CheckConnect();
    }
    else if (gameEvent == GamePlayEvents::CHECK_GAME_OVER)
    {
        group->CheckGameOver();
    }
    else if (gameEvent == GamePlayEvents::LEVEL_WIN)
    {
        // The state is set before OnGameOver, which asks the group whether the level was won.
        group->SetGameState(screenWin);
        OnGameOver();
        onShowConfetti.Invoke();
    }
    else if (gameEvent == GamePlayEvents::LEVEL_LOSE)
    {
        group->SetGameState(screenLose);
        OnGameOver();
    }
    else if (gameEvent == GamePlayEvents::GAME_CHOOSE_BLOCK_SELECT)
    {
        onChooseBlockSelect.Invoke(param.sender.As<Engine::Object*>());
    }
    else if (gameEvent == GamePlayEvents::GAME_CHOOSE_BLOCK_POPUP)
    {
        onChooseBlockPopup.Invoke(param.sender.As<Engine::Object*>());
    }
}

void GameController::LoadLevelEvents(const AdjustAnalyticEventConfig& table)
{
    auto ints = [](const std::vector<int32_t>& list)
    {
        return std::vector<int>(list.begin(), list.end());
    };
    ADJUST_LEVEL_EVENT = ints(table.GetListPlayLevel());
    ADJUST_LEVEL_FIRST_TIME_EVENT = ints(table.GetListPlayLevelFirstTime());
    ADJUST_REV_LEVEL_FIRST_TIME_EVENT = ints(table.GetListRevPlayLevelFirstTime());
}

void GameController::BehaviourAwake()
{
    // Only one touch is ever tracked (the engine's input has multi-touch off).
    GamePlayGroup* group = GamePlay();
    GameConfig* config = Config();
    if (!group || !config)
    {
        Engine::Debug::LogError(
            "GameController: the game-play group or the game configuration is not registered");
        return;
    }
    config->OnInit(group->Pools().CellPool());
    // LevelController::ChooseLevel compares the level with this count to decide whether an earlier
    // record has to be replayed.
    group->totalNormalLevel = config->levelDataNormal.totalItem();
}

void GameController::BehaviourStart()
{
    if (const PlayerSecret* player = PlayerData())
    {
        onApplyTheme.Invoke(player->themeSelected);
    }
    // Raised even without a player record; OnNewGame then logs the lack and starts nothing.
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
}

void GameController::BehaviourUpdate(float deltaTime)
{
    GamePlay()->OnUpdate(deltaTime);
}

void GameController::OnNewGame()
{
    Game* game = GameRecord();
    PlayerSecret* player = PlayerData();
    if (!game || !player)
    {
        Engine::Debug::LogError("OnNewGame: the session or player record is not registered");
        return;
    }
    game->timeStartLevel = DateTime::Now();
    // Seeded with the level, so repeating a lost level offers the same gold again.
    game->goldReward = RandomHelper::RangeWithSeed(player->level, 50, 100);
    // Holds the number of the level being played: PushPlayLevelEvent reads it next, and it stays
    // put when OnGameOver raises player->level.
    player->levelTracking = player->level;
    PushPlayLevelEvent();
    SetNewLevel(player->level);
}

bool GameController::IsPlayLevelMilestone(int n) const
{
    int digits = 1;
    for (int rest = n / 10; rest != 0; rest /= 10)
    {
        ++digits;
    }
    // power becomes the place value of the leading digit: for 340 there are three digits and power
    // is 100, leaving 40, so no milestone; 300 leaves 0. For the ten digits an int can have, power
    // reaches 1000000000, which still fits.
    int power = 1;
    for (int i = 1; i < digits; ++i)
    {
        power *= 10;
    }
    return (power != 0 && n % power == 0) || Contains(ADJUST_LEVEL_EVENT, n);
}

void GameController::PushPlayLevelEvent()
{
    PlayerSecret* player = PlayerData();
    ServicesController* services = Services();
    int n = player->levelTracking;
    if (services)
    {
        services->PushEvent(TrackingEvent::PlayLevel());
    }
    // levelFirstTime holds the last number that passed through here, so repeating a level skips
    // this block. The mark is set with or without services.
    if (n != player->levelFirstTime)
    {
        player->levelFirstTime = n;
        if (services)
        {
            services->PushEvent(TrackingEvent::PlayLevelFirstTime());
            services->SetUserProperty("Level", std::to_string(n));
            if (Contains(ADJUST_LEVEL_FIRST_TIME_EVENT, n))
            {
                services->PushEvent("play_level_first_time_" + std::to_string(n), 1.0f);
            }
            if (Contains(ADJUST_REV_LEVEL_FIRST_TIME_EVENT, n))
            {
                services->PushEvent("rev_play_level_first_time_" + std::to_string(n),
                                    services->GetRevAllAd());
            }
        }
    }
    if (services && IsPlayLevelMilestone(n))
    {
        services->PushEvent("play_level_" + std::to_string(n), 1.0f);
    }
}

void GameController::SetNewLevel(int level)
{
    GamePlayGroup* group = GamePlay();
    if (!group)
    {
        return;
    }
    // The callback is handed over to the reset, so it copies what it needs and holds the
    // controller through a Ref, which is checked again when the callback runs.
    Engine::Ref<LevelController> levels(LevelControllerOf());
    group->OnResetAll(
        [group, levels, level]()
        {
            group->level = level;
            // Set before SpawnLevel, because the chooser draw and the scramble both count up from
            // here; starting at the level number makes these draws repeat each time the level is
            // built.
            group->levelSeed = level;
            if (LevelController* controller = levels.Get())
            {
                controller->SpawnLevel(level);
            }
            else
            {
                Engine::Debug::LogError("SetNewLevel: no level controller to spawn level " +
                                        std::to_string(level));
            }
        });
}

void GameController::OnGameOver()
{
    Game* game = GameRecord();
    PlayerSecret* player = PlayerData();
    if (!game || !player)
    {
        Engine::Debug::LogError("OnGameOver: the session or player record is not registered");
        return;
    }
    game->timeEndLevel = DateTime::Now();
    if (const GamePlayGroup* group = GamePlay(); group && group->IsWin())
    {
        player->wasShownRate = false;
        player->level = player->level + 1;
    }
    // Comes after the level change so that the save is asked for with the new level in the record.
    EventController::RaiseEvent(EventList::SAVE_DATA);
    if (ServicesController* services = Services())
    {
        services->PushEvent(TrackingEvent::GameOver());
    }
}

} // namespace Korvel
