// Tap rotation through the engine's input path: which taps count, the 0.15 s turn, when the line
// ends change, the step counter and the locks.
#include "BoardFixture.h"

#include "board/InputUtils.h"
#include "engine/App.h"

namespace Korvel::Testing
{
namespace
{

using Rotation = BoardTest;

std::string Ends(const BaseComponent& cell)
{
    return std::string(cell.IsHaveLineTop() ? "T" : "") + (cell.IsHaveLineRight() ? "R" : "") +
           (cell.IsHaveLineBot() ? "B" : "") + (cell.IsHaveLineLeft() ? "L" : "");
}

// A board whose target is not reached until the middle straight is turned.
const std::vector<std::string> OPEN = {"S02 I1 B00", ". . ."};

TEST_F(Rotation, FourTapsComeBackAndEachTurnRunsItsOwnCheck)
{
    MakeSettledBoard({"S02 I1 . B00"}); // the target stays out of reach: the board stays open
    BaseComponent* cell = Cell(1, 2);
    int checksBefore = controller->checks;
    float angle = cell->Turn().TransMainRot()->LocalRotation();
    for (int tap = 1; tap <= 4; ++tap)
    {
        Tap(1, 2);
        double tappedAt = Now(); // the press was handled in the frame just run
        EXPECT_EQ(cell->CurrentRot, (1 + tap) % 4);
        EXPECT_TRUE(cell->Turn().IsRotating());
        // The line ends follow only when the turn has ended.
        std::string before = Ends(*cell);
        while (cell->Turn().IsRotating() && Now() - tappedAt < 1.0)
        {
            EXPECT_EQ(Ends(*cell), before);
            Step(FRAME);
        }
        EXPECT_NEAR(controller->checkTimes.back() - tappedAt, BaseGrid::TIME_ROT, FRAME);
        EXPECT_EQ(controller->checks, checksBefore + tap);
        EXPECT_NE(Ends(*cell), before);
        EXPECT_TRUE(cell->IsRotated);
        EXPECT_NEAR(cell->Turn().TransMainRot()->LocalRotation(), angle - 90.0f * static_cast<float>(tap),
                    1e-3);
    }
    EXPECT_EQ(cell->CurrentRot, 1);
    EXPECT_EQ(Ends(*cell), "TB");
    EXPECT_EQ(group->stepCount, 4);
}

TEST_F(Rotation, TapOnATurningCellIsIgnoredButAnotherCellTurnsAlongside)
{
    MakeSettledBoard({"S02 I1 I1 B00", ". . . ."});
    int checks = controller->checks;
    Tap(1, 2);
    Tap(1, 2); // still turning: ignored, not counted
    Tap(1, 3); // another cell: its own overlapping turn
    EXPECT_EQ(group->stepCount, 2);
    EXPECT_EQ(Cell(1, 2)->CurrentRot, 2);
    EXPECT_EQ(Cell(1, 3)->CurrentRot, 2);
    Run(0.2);
    EXPECT_EQ(controller->checks, checks + 2);
    EXPECT_TRUE(CellAs<GridTargetComponent>(1, 4)->IsDone());
}

TEST_F(Rotation, TapsAfterTheLastTargetIsLitAreIgnored)
{
    MakeSettledBoard(OPEN);
    Tap(1, 2);
    Run(0.2);
    ASSERT_TRUE(CellAs<GridTargetComponent>(1, 3)->IsDone());
    ASSERT_EQ(controller->wins, 0); // the flow is still growing
    EXPECT_FALSE(group->isAllowTouch);
    Tap(1, 2);
    EXPECT_FALSE(Cell(1, 2)->Turn().IsRotating());
    EXPECT_EQ(group->stepCount, 1);
    Run(1.0);
    EXPECT_EQ(controller->wins, 1);
    Tap(1, 2); // not playing any more
    EXPECT_EQ(group->stepCount, 1);
}

TEST_F(Rotation, TapTakenHigherInTheInputChainDoesNothing)
{
    MakeSettledBoard(OPEN);
    struct Cover final : Engine::IInputHandler
    {
        bool OnPointer(const Engine::PointerEvent&) override { return true; }
    } cover;
    Engine::App::Current()->Inputs().Add(cover, Engine::InputOrder::Canvas);
    Tap(1, 2);
    EXPECT_FALSE(Cell(1, 2)->Turn().IsRotating());
    EXPECT_EQ(group->stepCount, 0);
    Engine::App::Current()->Inputs().Remove(cover);
    Tap(1, 2);
    EXPECT_TRUE(Cell(1, 2)->Turn().IsRotating());
}

TEST_F(Rotation, EmptyCellsAndWallsTakeNoTaps)
{
    MakeSettledBoard(OPEN);
    Tap(2, 1);
    Tap(0, 2);
    EXPECT_EQ(group->stepCount, 0);
}

TEST_F(Rotation, ResetFinishesARunningTurn)
{
    MakeSettledBoard(OPEN);
    Tap(1, 2);
    int checks = controller->checks;
    BaseComponent* cell = Cell(1, 2);
    group->OnResetAll();
    EXPECT_FALSE(cell->Turn().IsRotating());
    EXPECT_FALSE(cell->IsRotated);         // cleared after the completed turn's end steps
    EXPECT_EQ(controller->checks, checks); // no check on a board being cleared
    EXPECT_FALSE(cell->Turn().RotationTween().IsActive());
}

TEST(PointerDown, CountsOnlyOneFreshTouch)
{
    using Engine::TouchPhase;
    struct Case
    {
        int touches;
        TouchPhase phase;
        bool counts;
    };
    const Case cases[] = {
        {1, TouchPhase::Began, true},  {2, TouchPhase::Began, false},      {0, TouchPhase::Began, false},
        {1, TouchPhase::Moved, false}, {1, TouchPhase::Stationary, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(InputUtils::PointerDown(c.touches, c.phase), c.counts)
            << c.touches << " touches, phase " << static_cast<int>(c.phase);
    }
}

} // namespace
} // namespace Korvel::Testing
