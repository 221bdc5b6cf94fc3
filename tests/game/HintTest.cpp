/*
 * Plays hints on a real started level whose board is fixed in advance, so the cells a hint may
 * turn can be checked exactly. The fixture's start swaps every classic entry for one record, sets
 * the game's switches and runs 90 frames, after which the board's list of hint candidates is
 * filled. The tests then raise the hint event as the button would and read the board's counters,
 * the cells the hint controller last turned and the analytics that were sent. The event is handled
 * inside the raise, so counts taken for comparison must be read before it.
 */
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "board/GridSourceComponent.h"
#include "board/GridTargetComponent.h"
#include "board/HintController.h"
#include "common/GameHarness.h"
#include "common/RecordingAnalyticSink.h"
#include "common/SourceContent.h"
#include "data/PlayerSecret.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"
#include "services/ServicesController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvel
{
namespace
{

// Two sources, three targets, curves, straights and three-ways on a 6 x 6 board.
constexpr const char* RECORD =
    "Size06x06:classic:01:000_203_520_300_200_000_000_202_300_211_302_200_202_523_102_"
    "000_202_101_000_101_000_000_100_521_300_101_000_000_000_000_512_302_000_200_000_000";

class HintTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    HintTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    // Level `level` with every classic entry replaced by RECORD, so whichever one the level picks
    // is the known board.
    void Start(int level, bool oneWay = false)
    {
        // The entries are replaced on the built scene before it starts, since the level reads its
        // record when it spawns. This start hides the harness's own, hence the qualified call.
        GameHarness::Start(level,
                           [](GameScene& built)
                           {
                               for (std::string& entry : built.gameConfig->levelDataNormal.listText)
                               {
                                   entry = RECORD;
                               }
                           });
        // These switches are set after the start but before the first steps, because the level
        // spawns during those steps. Setting them later would leave the board spawned under the
        // old values.
        Game& flags = *Pool::Get<Game>();
        flags.isHaveMixColorLevel = false;
        flags.isHaveOneWayBlock = oneWay;
        Step(90); // spawned, first check grown
    }
    int WrongCandidates()
    {
        // Counts only the cells a hint could turn, not the whole board. A wrong cell outside the
        // candidates is left out here.
        return static_cast<int>(std::count_if(Board().listHints.begin(), Board().listHints.end(),
                                              [](BaseComponent* c) { return !c->IsTrueRot(); }));
    }
};

TEST_F(HintTest, CandidatesComeFromTheSolvedBoardSourceBySource)
{
    Start(30);
    const auto& hints = Board().listHints;
    ASSERT_FALSE(hints.empty());
    ASSERT_GE(Board().listSource.size(), 2u);
    // The walk begins at the first source, so that source heads the list. The second one only has
    // to appear somewhere after it.
    EXPECT_EQ(hints.front(), static_cast<BaseComponent*>(Board().listSource[0]));
    auto second = std::find(hints.begin(), hints.end(), static_cast<BaseComponent*>(Board().listSource[1]));
    ASSERT_NE(second, hints.end());
    for (BaseComponent* cell : hints)
    {
        EXPECT_NE(cell->GridType, GridType::WALL);
        EXPECT_NE(cell->GridType, GridType::NONE);
    }
    // Every target is reached by the walk of the solved board.
    for (auto* target : Board().listTarget)
    {
        EXPECT_NE(std::find(hints.begin(), hints.end(), static_cast<BaseComponent*>(target)), hints.end());
    }
}

TEST_F(HintTest, AHintTurnsUpToItsQuotaAndReopensAfterItsDelay)
{
    Start(30);
    int wrong = WrongCandidates();
    ASSERT_GT(wrong, 0) << "the scramble left every candidate solved";
    EXPECT_TRUE(Board().IsAllowHint());
    auto sink = std::make_shared<Testing::RecordingAnalyticSink>();
    scene.services->AddSink(sink);

    EventController::RaiseEvent(EventList::GamePlay::HINT_CLICK);
    auto* hints = scene.hints;
    int quota = HintController::HintQuota(Board().MaxSize());
    // A hint turns no more cells than its quota and no more than are wrong: with 5 wrong and a
    // quota of 3 it turns 3, with 2 wrong it turns 2.
    EXPECT_EQ(static_cast<int>(hints->LastHint().size()), std::min(wrong, quota));
    EXPECT_EQ(Board().hintCount, 1);
    EXPECT_FALSE(Board().isAllowHint);

    EventController::RaiseEvent(EventList::GamePlay::HINT_CLICK); // a hint is running: dropped
    EXPECT_EQ(Board().hintCount, 1);
    // The scene's listener reported the one hint that ran.
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"click_btn_hint"}));
    EXPECT_EQ(std::get<int32_t>(sink->Last("click_btn_hint")->param.at("hint_count")), 1);

    Step(20); // 0.33 s: the turns are over and the hint has closed
    EXPECT_TRUE(Board().isAllowHint);
    for (BaseComponent* cell : hints->LastHint())
    {
        EXPECT_TRUE(cell->IsTrueRot()) << cell->GetNode().GetName();
    }
    // The number of wrong candidates falls by exactly the number of cells turned, so the hint has
    // neither disturbed a solved candidate nor left one of its own half turned.
    EXPECT_EQ(WrongCandidates(), wrong - static_cast<int>(hints->LastHint().size()));
}

TEST_F(HintTest, TheHintEventReportsTheCellsStillWrong)
{
    Start(30);
    auto sink = std::make_shared<Testing::RecordingAnalyticSink>();
    scene.services->AddSink(sink);
    // This counts the whole board, unlike WrongCandidates, because the event reports every cell
    // still off its solution. It is taken before the hint, and the reported figure must match it
    // even though the hint is about to turn some of them.
    int wrong = static_cast<int>(std::count_if(Board().listGrids.begin(), Board().listGrids.end(),
                                               [](BaseComponent* c) { return !c->IsTrueRot(); }));
    ASSERT_GT(wrong, 0);

    EventController::RaiseEvent(EventList::GamePlay::HINT_CLICK);
    const Testing::RecordingAnalyticSink::Push* push = sink->Last("click_btn_hint");
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(std::get<int32_t>(push->param.at("block_left")), wrong);
    EXPECT_EQ(std::get<int32_t>(push->param.at("hint_count")), 1);
}

TEST_F(HintTest, NoHintWhileTheBoardTakesNoTaps)
{
    Start(30);
    // With touch off the click must start nothing and count nothing, yet it still clears the delay
    // flag. The flag is set first so that the clearing can be seen.
    Board().isAllowTouch = false;
    Pool::Get<Game>()->isDelayShowHint = true;
    EventController::RaiseEvent(EventList::GamePlay::HINT_CLICK);
    EXPECT_EQ(Board().hintCount, 0);
    EXPECT_FALSE(Pool::Get<Game>()->isDelayShowHint);
    EXPECT_TRUE(scene.hints->LastHint().empty());
}

TEST_F(HintTest, TheWalkSetsUpOneWayBlocksOnOneWayLevels)
{
    Start(108, true); // a one-way level of the calendar once the switch is on
    int oneWay = static_cast<int>(std::count_if(Board().listGrids.begin(), Board().listGrids.end(),
                                                [](BaseComponent* c) { return c->IsOneWayBlock; }));
    // Without at least one such block the loop below would pass without checking anything.
    EXPECT_GT(oneWay, 0);
    for (BaseComponent* cell : Board().listGrids)
    {
        if (cell->IsOneWayBlock)
        {
            // Only straights and curves become one-way blocks, and each must have been given its
            // arrow positions by the walk.
            EXPECT_TRUE(cell->GridType == GridType::GRID_STRAIGHT || cell->GridType == GridType::GRID_CURVE);
            EXPECT_FALSE(cell->listPosArrow.empty()) << cell->GetNode().GetName();
        }
    }
}

} // namespace
} // namespace Korvel
