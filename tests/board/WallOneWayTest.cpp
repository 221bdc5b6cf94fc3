// Border walls (plain and with pipes), laser impacts, and one-way blocks with their arrows.
#include "BoardFixture.h"

#include "board/OneWayBlock.h"

namespace Korvel::Testing
{
namespace
{

using Walls = BoardTest;
using OneWay = BoardTest;

void Check()
{
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
}

TEST_F(Walls, FlowLeavesThroughAPipeAndComesBackOnTheOtherSide)
{
    struct Case
    {
        std::vector<std::string> rows;
        std::vector<std::pair<int, int>> pipes;
        std::pair<int, int> target;
    };
    const Case cases[] = {
        {{"S01 . .", "B03 . ."}, {{0, 1}, {3, 1}}, {2, 1}}, // up through the top, in from the bottom
        {{"S00 . B02"}, {{1, 0}, {1, 4}}, {1, 3}},          // out on the left, in on the right
    };
    for (const Case& c : cases)
    {
        MakeBoard(c.rows, BoardOptions().WithPipes(c.pipes));
        Check();
        auto [exitRow, exitCol] = c.pipes[0];
        auto [entryRow, entryCol] = c.pipes[1];
        EXPECT_TRUE(Cell(exitRow, exitCol)->Water().IsHaveWater());
        EXPECT_TRUE(Cell(entryRow, entryCol)->Water().IsHaveWater());
        EXPECT_EQ(Cell(entryRow, entryCol)->Water().StartWater(), StartPoint::LEFT); // whatever its border
        EXPECT_TRUE(CellAs<GridTargetComponent>(c.target.first, c.target.second)->IsDone());
    }
}

TEST_F(Walls, PlainWallTakesFlowOnlyUnderTheLaserEffect)
{
    // A lit vertical pipe below the top wall; the target is out of reach so play goes on.
    const std::vector<std::string> rows = {"I1 .", "S01 B00"};
    MakeSettledBoard(rows);
    EXPECT_FALSE(Cell(0, 1)->Water().IsHaveWater());
    EXPECT_EQ(Cell(0, 1)->CurrentLine, Lines::ORIGIN_LINE);

    GameFlags().isHaveLaserEffect = true;
    MakeSettledBoard(rows);
    BaseComponent* wall = Cell(0, 1);
    EXPECT_TRUE(wall->Water().IsHaveWater());
    ASSERT_EQ(wall->LaserEffects().size(), 1u); // the outward end points at nothing
    Engine::ParticleEffect* impact = wall->LaserEffects()[0];
    EXPECT_EQ(impact->GetNode().Position().XY(), wall->TopPos());
    EXPECT_TRUE(impact->IsPlaying());
    EXPECT_TRUE(ColorNear(impact->color, wall->Water().NewColor()));
    // The pipe and the source point into each other: no impacts there.
    EXPECT_TRUE(Cell(1, 1)->LaserEffects().empty());
    EXPECT_TRUE(Cell(2, 1)->LaserEffects().empty());
    // Broken, the wall's impact goes back to the pool and the source's blocked end takes it.
    group->isPlaying = true;
    Cell(1, 1)->SetDataRot(0);
    Check();
    EXPECT_TRUE(wall->LaserEffects().empty());
    ASSERT_EQ(Cell(2, 1)->LaserEffects().size(), 1u);
    EXPECT_EQ(Cell(2, 1)->LaserEffects()[0]->GetNode().Position().XY(), Cell(2, 1)->TopPos());
    EXPECT_EQ(group->Pools().EffectPool().CreatedCount(), 1u);
}

TEST_F(Walls, PipeWallNeverShowsAnImpact)
{
    GameFlags().isHaveLaserEffect = true;
    MakeSettledBoard({"S01 . .", ". . B00"}, BoardOptions().WithPipes({{0, 1}, {3, 1}}));
    EXPECT_TRUE(Cell(0, 1)->Water().IsHavingWater());
    EXPECT_TRUE(Cell(0, 1)->LaserEffects().empty());
    EXPECT_FALSE(Cell(0, 1)->CheckLaserStuck(StartPoint::TOP));
    // The bottom wall is a pipe too: its inward end meets an empty cell, still no impact.
    EXPECT_TRUE(Cell(3, 1)->LaserEffects().empty());
    EXPECT_TRUE(Cell(2, 1)->CheckLaserStuck(StartPoint::CENTER));
}

// The entry side comes from the solution walk; the accepted side turns with the cell.
TEST_F(OneWay, StraightAcceptsFlowOnlyThroughItsEntrySide)
{
    // Left source (colour 1) enters the straight from the LEFT in the solution; the right source
    // (colour 2) points away in the solution and is turned towards the straight in play.
    MakeBoard({"S021 I0 S012"}, BoardOptions().WithOneWay().WithMultiColor());
    BaseComponent* straight = Cell(1, 2);
    ASSERT_TRUE(straight->IsOneWayBlock);
    EXPECT_EQ(straight->OneWay().InlineOrigin(), StartPoint::LEFT);
    EXPECT_EQ(straight->Inline, StartPoint::LEFT);
    Cell(1, 3)->SetDataRot(0);
    Check();
    EXPECT_EQ(straight->Water().ListWaterColor(), std::vector<int>{1});
    EXPECT_TRUE(Cell(1, 3)->Water().IsHavingWater());

    straight->SetDataRot(2); // two quarter turns
    EXPECT_EQ(straight->Inline, StartPoint::RIGHT);
    EXPECT_FALSE(straight->IsTrueRot()); // a one-way straight is solved only at TrueRot
    EXPECT_EQ(straight->GetTrueRotHint(), 0);
    Check();
    EXPECT_EQ(straight->Water().ListWaterColor(), std::vector<int>{2});
    // From the left source's side the block now counts as a blocked end.
    EXPECT_TRUE(Cell(1, 1)->CheckLaserStuck(StartPoint::RIGHT));
    EXPECT_FALSE(Cell(1, 3)->CheckLaserStuck(StartPoint::LEFT));
}

TEST_F(OneWay, CurveArrowsBendNearTheCentre)
{
    MakeBoard({". L0 .", ". S01 ."}, BoardOptions().WithOneWay());
    BaseComponent* curve = Cell(1, 2);
    ASSERT_TRUE(curve->IsOneWayBlock);
    EXPECT_EQ(curve->OneWay().InlineOrigin(), StartPoint::BOT);
    Engine::Vector2 c = curve->CenterPos();
    ASSERT_EQ(curve->OneWay().ListPosArrow().size(), 3u);
    EXPECT_EQ(curve->OneWay().ListPosArrow()[0].XY(), curve->BotPos());
    Engine::Vector2 bend = curve->OneWay().ListPosArrow()[1].XY() - c;
    EXPECT_NEAR(bend.Magnitude(), 0.15f, 1e-5);
    EXPECT_NEAR(bend.x, -0.15f / std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(bend.y, -0.15f / std::sqrt(2.0f), 1e-5);
    EXPECT_EQ(curve->OneWay().ListPosArrow()[2].XY(), curve->LeftPos());
    // The block keeps the path in its own coordinates, so it turns with the cell.
    OneWayBlock* block = curve->OneWay().GetOneWayBlock();
    ASSERT_EQ(block->listPos.size(), 3u);
    EXPECT_NEAR(block->listPos[0].x, 0.0f, 1e-5);
    EXPECT_NEAR(block->listPos[0].y, -0.5f, 1e-5);
    EXPECT_NEAR(block->listPos[2].x, -0.5f, 1e-5);
    EXPECT_TRUE(block->IsTweenArrow());
}

TEST_F(OneWay, ThreeArrowsEachComeBackEvery225Seconds)
{
    MakeBoard({". L0 .", ". S01 ."}, BoardOptions().WithOneWay());
    OneWayBlock* block = Cell(1, 2)->OneWay().GetOneWayBlock();
    ASSERT_EQ(block->ArrowCount(), 3);
    std::vector<std::vector<double>> shown(3);
    std::vector<bool> wasActive(3, false);
    int mostAtOnce = 0;
    double start = Now();
    while (Now() - start < 5.0)
    {
        Step(FRAME);
        int active = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            bool now = block->TransArrows()[i]->ActiveSelf();
            if (now && !wasActive[i])
            {
                shown[i].push_back(Now() - start);
            }
            wasActive[i] = now;
            active += now ? 1 : 0;
        }
        mostAtOnce = std::max(mostAtOnce, active);
    }
    EXPECT_LE(mostAtOnce, 3);
    ASSERT_GE(shown[0].size(), 3u);
    EXPECT_NEAR(shown[0][0], OneWayBlock::ARROW_SHOW_AT, 2 * FRAME);
    EXPECT_NEAR(shown[1][0], 0.75 + OneWayBlock::ARROW_SHOW_AT, 2 * FRAME);
    EXPECT_NEAR(shown[0][1] - shown[0][0], 2.25, 2 * FRAME);
    EXPECT_NEAR(shown[0][2] - shown[0][1], 2.25, 2 * FRAME);
    // A reset ends the loop and hides every arrow.
    group->OnResetAll();
    Run(1.0);
    for (Engine::Node* arrow : block->TransArrows())
    {
        EXPECT_FALSE(arrow->ActiveSelf());
    }
    EXPECT_FALSE(block->IsTweenArrow());
}

TEST_F(OneWay, ArrowTravelsThePathAndFades)
{
    MakeBoard({". L0 .", ". S01 ."}, BoardOptions().WithOneWay());
    OneWayBlock* block = Cell(1, 2)->OneWay().GetOneWayBlock();
    Engine::Node* arrow = block->TransArrows()[0];
    auto* picture = arrow->GetComponent<Engine::SpriteRenderer>();
    Run(1.0);
    EXPECT_NEAR(picture->color.a, 1.0f, 0.05f); // faded in over the first second
    Run(0.95);
    EXPECT_LT(picture->color.a, 0.1f);
    Engine::Vector3 end = block->listPos.back();
    EXPECT_NEAR(arrow->LocalPosition().x, end.x, 0.05f);
    EXPECT_NEAR(arrow->LocalPosition().y, end.y, 0.05f);
}

TEST_F(OneWay, TheCellResetClearsTheOneWayMark)
{
    // A pooled cell is reset before its next level: a stale mark would block that level's flow.
    MakeBoard({"S021 I0 S012"}, BoardOptions().WithOneWay().WithMultiColor());
    BaseComponent* straight = Cell(1, 2);
    ASSERT_TRUE(straight->IsOneWayBlock);
    ASSERT_TRUE(straight->OneWay().HasInline());
    straight->OnResetAll();
    EXPECT_FALSE(straight->IsOneWayBlock);
    EXPECT_FALSE(straight->OneWay().HasInline());
    EXPECT_FALSE(straight->OneWay().GetOneWayBlock()->IsTweenArrow());
}

TEST_F(OneWay, CellTheSolutionNeverReachesStaysOrdinary)
{
    // The source points at the target; the straight below it lies off every solution path.
    MakeBoard({"S02 B00", "I0 ."}, BoardOptions().WithOneWay());
    BaseComponent* stray = Cell(2, 1);
    EXPECT_FALSE(stray->OneWay().HasInline());
    EXPECT_FALSE(stray->IsOneWayBlock);
    EXPECT_FALSE(stray->OneWay().GetOneWayBlock()->IsTweenArrow());
    stray->SetDataRot(2);
    EXPECT_TRUE(stray->IsTrueRot()); // either equivalent rotation, like any straight
    EXPECT_EQ(stray->GetTrueRotHint(), 3);
}

TEST_F(OneWay, StrayStraightTakesFlowFromBothSides)
{
    // The solution walk runs before the scramble: the sources point away from the straight.
    MakeBoard({"S011 I0 S012"}, BoardOptions().WithOneWay().WithMultiColor());
    BaseComponent* straight = Cell(1, 2);
    ASSERT_FALSE(straight->IsOneWayBlock);
    Cell(1, 1)->SetDataRot(2);
    Cell(1, 3)->SetDataRot(0);
    Check();
    EXPECT_EQ(straight->Water().ListWaterColor(), (std::vector<int>{1, 2}));
    EXPECT_EQ(straight->CurrentColor, 4);
}

// The check keeps the accepted sides between checks; once one-way blocks stop counting, none
// of them may still turn flow away.
TEST_F(OneWay, BlockTakesFlowFromBothSidesOnceOneWayStopsCounting)
{
    MakeBoard({"S021 I0 S012"}, BoardOptions().WithOneWay().WithMultiColor());
    BaseComponent* straight = Cell(1, 2);
    ASSERT_TRUE(straight->IsOneWayBlock);
    Cell(1, 3)->SetDataRot(0);
    Check();
    ASSERT_EQ(straight->Water().ListWaterColor(), std::vector<int>{1});

    group->isOneWayBlock = false;
    Check();
    EXPECT_EQ(straight->Water().ListWaterColor(), (std::vector<int>{1, 2}));
    group->isOneWayBlock = true;
    Check();
    EXPECT_EQ(straight->Water().ListWaterColor(), std::vector<int>{1});
}

} // namespace
} // namespace Korvel::Testing
