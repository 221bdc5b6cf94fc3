// The play loop headless: the assembled scene starts, levels spawn, taps through the input path
// solve them, the win advances the level and saves, and the end-of-level step starts the next.
#include "board/BaseComponent.h"
#include "board/BaseGrid.h"
#include "board/GamePlayGroup.h"
#include "common/EventRecorder.h"
#include "common/GameHarness.h"
#include "common/LogCapture.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceContent.h"
#include "data/PlayerSecret.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/ui/Button.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "game/GameScene.h"
#include "game/ShowLevel.h"
#include "levels/GameConfig.h"
#include "levels/GameController.h"
#include "levels/LevelController.h"
#include "levels/RandomHelper.h"
#include "services/ServicesController.h"
#include "ui/PopupRating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Korvel
{
namespace
{

using Testing::RecordingAnalyticSink;

class PlayLoop : public ::testing::Test, protected Testing::GameHarness
{
protected:
    PlayLoop() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    // A fresh app over the same settings store; `before` may change the built scene.
    void Start(const std::function<void(GameScene&)>& before = nullptr)
    {
        // Passing 0 names no level, so the player's record decides which one is played. A test
        // that wants another level puts its own record in the pool through the callback.
        GameHarness::Start(
            0,
            [&](GameScene& built)
            {
                // The recorder hangs on a node of the new scene and is added before the game
                // starts, so it also hears the first new game. Each start replaces the pointer,
                // and the one from the scene before must no longer be used.
                recorder =
                    built.hub->GetNode().CreateChild("Recorder")->AddComponent<Testing::EventRecorder>();
                if (before)
                {
                    before(built);
                }
            });
        // Each start gets its own sink, so the names and properties read later belong to this run
        // alone.
        sink = std::make_shared<RecordingAnalyticSink>();
        scene.services->AddSink(sink);
    }
    PlayerSecret& Player() { return *Pool::Get<PlayerSecret>(); }

    // Current rotation of every playable cell, row-major (nullopt for empty cells).
    std::vector<std::optional<int>> Rotations()
    {
        std::vector<std::optional<int>> out;
        GamePlayGroup& board = Board();
        // The outermost rows and columns are a border around the playable cells and are skipped: a
        // board with 8 rows in all gives rows 1 to 6.
        for (int i = 1; i < board.TotalRow - 1; ++i)
        {
            for (int j = 1; j < board.TotalCol - 1; ++j)
            {
                BaseComponent* cell = board.BoardTile(i, j);
                if (!cell || cell->GridType == GridType::NONE)
                {
                    out.emplace_back(std::nullopt);
                }
                else
                {
                    out.emplace_back(cell->CurrentRot);
                }
            }
        }
        return out;
    }
    bool StepUntilEvent(std::string_view name, int maxFrames)
    {
        // An event heard earlier satisfies this at once, without a single step. To wait for
        // another one of the same name, the recorder must be cleared first.
        return StepUntil([&] { return recorder->Count(name) > 0; }, maxFrames);
    }

    Testing::EventRecorder* recorder = nullptr;
    std::shared_ptr<RecordingAnalyticSink> sink;
    Testing::LogCapture errors{Engine::LogType::Error}; // errors and exceptions
};

TEST_F(PlayLoop, WinningLevelOneAdvancesSavesAndSpawnsLevelTwoAsAFreshSpawnWould)
{
    Start();
    Step(2); // start step: "GamePlay.NEW_GAME"; next frame: the spawn's wait ends
    ASSERT_TRUE(errors.lines.empty()) << errors.lines.front().text;
    ASSERT_EQ(Board().level, 1);
    ASSERT_TRUE(Board().isPlaying);
    ASSERT_TRUE(Board().isAllowTouch);
    EXPECT_EQ(Board().listTarget.size(), 1u);
    // Level 1 is a tutorial: every cell but the target starts solved.
    for (BaseComponent* cell : Board().listGrids)
    {
        if (!cell->IsTarget())
        {
            EXPECT_TRUE(cell->IsTrueRot()) << cell->GetNode().GetName();
        }
    }
    // First run: play_level, first-time, user property "Level" = 1, the shipped table's
    // "play_level_first_time_1", then "play_level_1".
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"play_level", "play_level_first_time",
                                                       "play_level_first_time_1", "play_level_1"}));
    ASSERT_EQ(sink->properties.size(), 1u);
    EXPECT_EQ(sink->properties[0].name, "Level");
    EXPECT_EQ(sink->properties[0].property, "1");
    EXPECT_EQ(std::get<int32_t>(sink->pushes[0].param.at("level")), 1);
    // The reward is drawn with the level's number as its seed, so the test can work out the same
    // value on its own.
    EXPECT_EQ(Pool::Get<Game>()->goldReward, RandomHelper::RangeWithSeed(1, 50, 100));
    EXPECT_FALSE(Board().IsWin());

    // An empty list means that the taps solved the board without a complaint. The win itself comes
    // later, when the flow has grown to the target, hence the wait of up to 600 frames.
    EXPECT_EQ(SolveByTaps(), std::vector<std::string>{});
    ASSERT_TRUE(StepUntilEvent(EventList::GamePlay::LEVEL_WIN, 600));
    Step(120); // later growth ends and checks change nothing
    EXPECT_EQ(recorder->Count(EventList::GamePlay::LEVEL_WIN), 1);
    EXPECT_GE(recorder->Count(EventList::SAVE_DATA), 1);
    EXPECT_EQ(Player().level, 2);
    EXPECT_TRUE(Board().IsWin());
    const RecordingAnalyticSink::Push* over = sink->Last("game_over");
    ASSERT_NE(over, nullptr);
    // The win has already moved the player's record to level 2, but the event must still name the
    // level that was won.
    EXPECT_EQ(std::get<int32_t>(over->param.at("result_level")), 1);
    EXPECT_EQ(std::get<int32_t>(over->param.at("step_count")), Board().stepCount);
    EXPECT_GE(Board().stepCount, 1);

    // The win screen's next button: no interstitial loads here, so the next game follows.
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
    Step(3);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), 2);
    ASSERT_EQ(Board().level, 2);
    ASSERT_TRUE(Board().isPlaying);
    // Read before any tap, so these are the starting rotations of the scramble. They are compared
    // twice below, with the authoring view and with a fresh start.
    std::vector<std::optional<int>> inLoop = Rotations();
    EXPECT_EQ(Board().stepCount, 0);
    // The authoring view computes the same starting rotations without a scene.
    LevelReport shown = ShowLevel::Build(2, Game(), *scene.gameConfig);
    std::vector<std::optional<int>> computed;
    // The cells are flattened row by row, the same order Rotations uses, because the two lists are
    // compared position by position.
    for (const auto& row : shown.cells)
    {
        for (const ShownCell& cell : row)
        {
            computed.push_back(cell.start);
        }
    }
    EXPECT_EQ(computed, inLoop);

    // A fresh start reads the saved record (level 2) and spawns it again.
    Start();
    Step(2);
    EXPECT_EQ(Player().level, 2);
    ASSERT_EQ(Board().level, 2);
    EXPECT_EQ(Rotations(), inLoop);
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(PlayLoop, SeveralLevelsInARow)
{
    Start();
    Step(2);
    for (int level = 1; level <= 7; ++level)
    {
        ASSERT_EQ(Board().level, level);
        // Levels 4 and 7 ask for a rating first (each win clears the shown flag, so a closed
        // popup asks again three levels later); the popup covers the board until it is closed.
        ASSERT_EQ(scene.ui.popupRating->IsShow(), level == 4 || level == 7) << "level " << level;
        if (scene.ui.popupRating->IsShow())
        {
            // The popup has to be closed first, and the 30 frames let it leave the board before
            // the taps start.
            scene.ui.popupRating->btnClose->Click();
            Step(30);
        }
        // The count is taken before solving so that exactly one win can be required. It is 0 on
        // each pass, since the recorder is emptied at the end of the one before.
        int wins = recorder->Count(EventList::GamePlay::LEVEL_WIN);
        EXPECT_EQ(SolveByTaps(), std::vector<std::string>{});
        ASSERT_TRUE(StepUntilEvent(EventList::GamePlay::LEVEL_WIN, 600)) << "level " << level;
        ASSERT_EQ(recorder->Count(EventList::GamePlay::LEVEL_WIN), wins + 1);
        // Without this the wait on the next level would find the old win and return before that
        // level was solved.
        recorder->heard.clear();
        EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
        Step(3);
    }
    // Seven wins starting from level 1 leave the record at 8.
    EXPECT_EQ(Player().level, 8);
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(PlayLoop, RestartRepeatsTheScrambleAndOnlyPlayLevelIsSent)
{
    Start(
        [](GameScene&)
        {
            auto player = std::make_shared<PlayerSecret>();
            player->level = 37;
            // With the first-time mark already at this level the start counts as a repeat, so the
            // first-time events and the level property stay away.
            player->levelFirstTime = 37;
            Pool::Set<PlayerSecret>(player);
        });
    Step(2);
    ASSERT_EQ(Board().level, 37);
    std::vector<std::optional<int>> first = Rotations();
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"play_level"}));
    sink->Clear();
    // One tap, then the in-game restart: the level's seeds start again at its number.
    for (BaseComponent* cell : Board().listGrids)
    {
        // Only a cell that is a BaseGrid is tapped, and one is enough: it moves the board away
        // from its scramble, so the comparison after the restart has something to prove.
        if (dynamic_cast<BaseGrid*>(cell))
        {
            TapCell(*cell);
            break;
        }
    }
    // The same event that leads to the next level after a win repeats the level here, because
    // nothing was won and the record still says 37.
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
    Step(3);
    EXPECT_EQ(Rotations(), first);
    EXPECT_EQ(Player().level, 37);
    // The restart's interstitial is the first since start, so it is due; the development
    // advert service shows it at once.
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"show_full_ad", "play_level"}));
    EXPECT_TRUE(sink->properties.empty());
}

TEST_F(PlayLoop, LevelFifteenIsAMixColourTutorial)
{
    Start(
        [](GameScene&)
        {
            auto player = std::make_shared<PlayerSecret>();
            player->level = 15;
            Pool::Set<PlayerSecret>(player);
        });
    Step(2);
    ASSERT_EQ(Board().level, 15);
    EXPECT_TRUE(Board().isMultiColor);
    ASSERT_FALSE(Board().listTarget.empty());
    for (BaseComponent* cell : Board().listGrids)
    {
        if (!cell->IsTarget())
        {
            // As on level 1, a tutorial leaves only the targets to be turned.
            EXPECT_TRUE(cell->IsTrueRot()) << cell->GetNode().GetName();
        }
    }
}

TEST_F(PlayLoop, HundredsAreReportedOthersOnlyWhenListed)
{
    // One start of the game: the level played, the levels listed for reporting and whether the
    // numbered event must be sent.
    struct Case
    {
        int level;
        std::vector<int> listed;
        bool reported;
    };
    // Level 200 is sent with an empty list because it is a full hundred. Level 250 is sent only
    // when the list names it, and 37 is neither listed nor a hundred.
    const Case cases[] = {{200, {}, true}, {250, {}, false}, {250, {250}, true}, {37, {}, false}};
    for (const Case& c : cases)
    {
        Start(
            [&](GameScene& built)
            {
                auto player = std::make_shared<PlayerSecret>();
                player->level = c.level;
                // Setting the mark to the same level keeps the first-time events out of the way,
                // so only the rule for the numbered event is tested.
                player->levelFirstTime = c.level;
                Pool::Set<PlayerSecret>(player);
                built.game->ADJUST_LEVEL_EVENT = c.listed;
            });
        Step(2);
        bool reported = sink->Last("play_level_" + std::to_string(c.level)) != nullptr;
        EXPECT_EQ(reported, c.reported) << "level " << c.level;
    }
}

TEST_F(PlayLoop, FirstTimeListsPushTheirNamedEvents)
{
    Start(
        [](GameScene& built)
        {
            auto player = std::make_shared<PlayerSecret>();
            player->level = 12;
            // The mark stands one below the level, so level 12 counts as played for the first
            // time. Each of the two lists then adds its own named event, and the start moves the
            // mark up to 12.
            player->levelFirstTime = 11;
            Pool::Set<PlayerSecret>(player);
            built.game->ADJUST_LEVEL_FIRST_TIME_EVENT = {12};
            built.game->ADJUST_REV_LEVEL_FIRST_TIME_EVENT = {12};
        });
    Step(2);
    EXPECT_EQ(sink->Names(),
              (std::vector<std::string>{"play_level", "play_level_first_time", "play_level_first_time_12",
                                        "rev_play_level_first_time_12"}));
    EXPECT_EQ(Player().levelFirstTime, 12);
    EXPECT_EQ(Pool::Get<Game>()->goldReward, RandomHelper::RangeWithSeed(12, 50, 100));
}

TEST_F(PlayLoop, MalformedRecordReportsAndShowsNoBoardButTheGameGoesOn)
{
    // A board of 3 by 3 needs nine cells and this record has two, so reading it must fail. Entry 0
    // is the one level 1 uses, and the message has to name both the list and the entry.
    Start([](GameScene& built)
          { built.gameConfig->levelDataNormal.listText[0] = "Size03x03:classic:01:513_000"; });
    Step(3);
    EXPECT_TRUE(Board().listGrids.empty());
    EXPECT_FALSE(Board().isPlaying);
    const std::string& error = scene.levels->LastError();
    EXPECT_NE(error.find("levelDataNormal"), std::string::npos) << error;
    EXPECT_NE(error.find("entry 0"), std::string::npos) << error;
    EXPECT_NE(error.find("are needed"), std::string::npos) << error;
    ASSERT_FALSE(errors.lines.empty());
    // The restart asks again; the loop does not stall or crash.
    EventController::RaiseEvent(EventList::GamePlay::END_LEVEL_ADS);
    Step(3);
    EXPECT_EQ(recorder->Count(EventList::GamePlay::NEW_GAME), 2);
    EXPECT_TRUE(Board().listGrids.empty());

    // The capture belongs to the fixture and lasts across starts, so the lines from the first
    // record are removed before the second one is tried.
    errors.lines.clear();
    // Here the number of cells is right, one row of two, but the second is not a number. The
    // message must point at its row and column, counted from 1.
    Start([](GameScene& built)
          { built.gameConfig->levelDataNormal.listText[0] = "Size01x02:classic:01:513_10x"; });
    Step(3);
    EXPECT_TRUE(Board().listGrids.empty());
    EXPECT_NE(scene.levels->LastError().find("row 1, column 2"), std::string::npos)
        << scene.levels->LastError();
}

TEST_F(PlayLoop, CameraSizesFollowTheScreenRatio)
{
    Start();
    // The window size is shared by the whole process, so it is remembered here and put back at the
    // end. A failed EXPECT does not leave the test, so the last line is reached even then.
    int width = Engine::Screen::Width();
    int height = Engine::Screen::Height();
    Engine::Screen::SetSize(300, 400); // a = 4:3
    // Size 5 gives the smallest camera size and size 11 the largest, 3.0 and 7.75 for this ratio.
    scene.levels->SetCamSize(5);
    EXPECT_NEAR(scene.levels->MinSize(), 3.0f, 1e-4f);
    EXPECT_NEAR(scene.levels->MaxSize(), 7.75f, 1e-4f);
    EXPECT_NEAR(scene.camera->orthographicSize, 3.0f, 1e-4f);
    scene.levels->SetCamSize(11);
    EXPECT_NEAR(scene.camera->orthographicSize, 7.75f, 1e-4f);
    Engine::Screen::SetSize(900, 1600); // 16:9
    // The size is asked for again after the window changed, because the limits are worked out for
    // the ratio in force. The taller 16:9 window raises them to 3.8 and 9.75.
    scene.levels->SetCamSize(11);
    EXPECT_NEAR(scene.levels->MinSize(), 3.8f, 1e-4f);
    EXPECT_NEAR(scene.camera->orthographicSize, 9.75f, 1e-4f);
    Engine::Screen::SetSize(width, height);
}

} // namespace
} // namespace Korvel
