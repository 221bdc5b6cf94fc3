// The connection check, growth and drain timing, colour mixing at sources and targets, the
// target light, and the win test.
#include "BoardFixture.h"

namespace Korvel::Testing
{
namespace
{

using Flow = BoardTest;

void Check()
{
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
}

// Source, five straights, target: the classic straight path.
const std::vector<std::string> PATH = {"S02 I0 I0 I0 I0 I0 B00"};

TEST_F(Flow, FiveCellPathFillsCellByCellAndWinsWhenTheTargetIsFull)
{
    MakeBoard(PATH);
    Check();
    double checkedAt = Now();
    for (int col = 2; col <= 6; ++col)
    {
        EXPECT_EQ(Cell(1, col)->Water().DelayStartSteps(), col - 2) << "column " << col;
        EXPECT_TRUE(Cell(1, col)->Water().IsScale());
        EXPECT_EQ(Cell(1, col)->Water().StartWater(), StartPoint::LEFT);
    }
    // Every target is reached: touch is locked at once, but the level is not won yet.
    EXPECT_FALSE(group->isAllowTouch);
    EXPECT_TRUE(group->isPlaying);
    EXPECT_EQ(controller->wins, 0);

    double lastStarts = -1.0;
    double won = -1.0;
    while (Now() - checkedAt < 2.0)
    {
        Step(FRAME);
        if (lastStarts < 0.0 && Cell(1, 6)->Lines().Amount() > 0.0f)
        {
            lastStarts = Now() - checkedAt;
        }
        if (won < 0.0 && controller->wins > 0)
        {
            won = Now() - checkedAt;
            // The win comes in the frame the target's growth reaches 1.3.
            EXPECT_GE(Cell(1, 7)->Lines().Amount(), CellWater::MAX_AMOUNT);
            EXPECT_TRUE(CellAs<GridTargetComponent>(1, 7)->IsComplete());
        }
    }
    EXPECT_NEAR(lastStarts, 0.8667, FRAME);
    // The target has delay 5: it starts at 1.083 s and is full 0.325 s later.
    EXPECT_NEAR(won, 1.4083, FRAME);
    EXPECT_EQ(controller->wins, 1);
    EXPECT_FALSE(group->isPlaying);
}

TEST_F(Flow, DrawnStateFreezesAfterTheWin)
{
    MakeSettledBoard(PATH);
    ASSERT_EQ(controller->wins, 1);
    Cell(1, 2)->SetDataRot(1);
    Check();
    float amount = Cell(1, 4)->Lines().Amount();
    Run(0.5);
    EXPECT_EQ(Cell(1, 4)->Lines().Amount(), amount);
}

TEST_F(Flow, BrokenPathDrainsEveryCellFromItsCurrentAmount)
{
    MakeBoard(PATH);
    Check();
    Run(0.6); // the first cells are full, the later ones still growing
    float amounts[8] = {};
    for (int col = 2; col <= 7; ++col)
    {
        amounts[col] = Cell(1, col)->Lines().Amount();
    }
    ASSERT_GE(amounts[2], CellWater::MAX_AMOUNT);
    ASSERT_LT(amounts[4], CellWater::MAX_AMOUNT);
    Cell(1, 2)->SetDataRot(1);
    Check();
    EXPECT_TRUE(group->isAllowTouch == false); // touch stays as the earlier check left it
    for (int col = 2; col <= 7; ++col)
    {
        EXPECT_FALSE(Cell(1, col)->Water().IsHaveWater());
        EXPECT_FALSE(Cell(1, col)->Water().IsGrowUp());
        EXPECT_EQ(Cell(1, col)->Lines().Amount(), amounts[col])
            << "drains from where it stood, column " << col;
    }
    Step(FRAME);
    EXPECT_NEAR(Cell(1, 2)->Lines().Amount(), amounts[2] - FRAME / CellWater::RATIO_TIME_DOWN, 1e-5);
    // A full cell (1.3 and a little) is empty within 0.13 s, to the frame.
    double drainedAfter = FRAME;
    auto draining = [&]
    {
        for (int col = 2; col <= 7; ++col)
        {
            if (Cell(1, col)->Water().IsScale())
            {
                return true;
            }
        }
        return false;
    };
    while (draining() && drainedAfter < 1.0)
    {
        Step(FRAME);
        drainedAfter += FRAME;
    }
    EXPECT_LE(drainedAfter, 0.13 + FRAME);
    for (int col = 2; col <= 7; ++col)
    {
        EXPECT_LE(Cell(1, col)->Lines().Amount(), 0.0f) << "column " << col;
    }
    EXPECT_EQ(controller->wins, 0);
}

TEST_F(Flow, RegainedWaterRestartsGrowthFromTheDelay)
{
    MakeBoard(PATH);
    Check();
    Run(0.5);
    BaseComponent* fourth = Cell(1, 5); // delay 3: started at 0.65 s, still waiting
    BaseComponent* second = Cell(1, 3); // delay 1: growing
    ASSERT_GT(second->Lines().Amount(), 0.0f);
    ASSERT_LT(second->Lines().Amount(), CellWater::MAX_AMOUNT);
    Cell(1, 2)->SetDataRot(1);
    Check();
    Run(2 * FRAME);
    float drained = second->Lines().Amount();
    EXPECT_FALSE(second->Water().IsGrowUp());
    Cell(1, 2)->SetDataRot(0);
    Check();
    // The first cell was wet before the break and has no finished growth: delays count again.
    EXPECT_TRUE(second->Water().IsGrowUp());
    EXPECT_EQ(second->Water().DelayStartSteps(), 1);
    EXPECT_NEAR(second->Lines().Amount(), -CellWater::MAX_AMOUNT / 1.5f, 1e-6);
    EXPECT_LT(second->Lines().Amount(), drained);
    EXPECT_NEAR(fourth->Lines().Amount(), -3 * CellWater::MAX_AMOUNT / 1.5f, 1e-6);
}

// The fourth straight stands across the path: the flow stops in front of it, nothing is won.
const std::vector<std::string> BROKEN = {"S02 I0 I0 I1 I0 B00"};

TEST_F(Flow, ACellThatStaysWetAcrossACheckKeepsItsFill)
{
    MakeSettledBoard(BROKEN);
    ASSERT_EQ(controller->wins, 0);
    BaseComponent* wet = Cell(1, 3);
    ASSERT_TRUE(wet->Water().IsHavingWater());
    const float full = wet->Lines().Amount();
    ASSERT_GE(full, CellWater::MAX_AMOUNT);

    Cell(1, 6)->SetDataRot(1); // a turn elsewhere on the board: a new check
    Check();
    EXPECT_TRUE(wet->Water().IsHaveWater());
    EXPECT_FALSE(wet->Water().IsScale()) << "a cell full before the check does not grow again";
    EXPECT_EQ(wet->Lines().Amount(), full);
    Run(0.5);
    EXPECT_EQ(wet->Lines().Amount(), full);
    EXPECT_TRUE(wet->Water().IsHavingWater());
}

// A check passes over cells whose flow it leaves as it was; what changed besides the flow must
// still reach them.
TEST_F(Flow, ACellWhoseFlowStaysTheSameStillTakesWhatChangedAroundIt)
{
    MakeBoard(BROKEN);
    Check();
    Check(); // wet in two checks running: the next one changes nothing by itself
    BaseComponent* first = Cell(1, 2);
    BaseComponent* second = Cell(1, 3);
    ASSERT_EQ(second->Water().DelayStartSteps(), 1);

    // The first straight fills while the second still grows: the second's delay starts afresh.
    Run(0.4);
    ASSERT_TRUE(first->Water().IsHavingWater());
    ASSERT_FALSE(second->Water().IsHavingWater());
    const Engine::Color lit = first->Water().NewColor();
    first->SetColorDefault();
    ASSERT_NE(first->Water().NewColor(), lit);
    Check();
    EXPECT_EQ(second->Water().DelayStartSteps(), 0);
    EXPECT_TRUE(second->Water().IsGrowUp()) << "it keeps growing from where it is";
    EXPECT_EQ(first->Water().NewColor(), lit) << "the drawn colour aims at the water again";
    EXPECT_EQ(first->Water().ListWaterColor(), Cell(1, 1)->Water().ListWaterColor());

    // The level's classic colour changes: every cell of that colour takes the new one.
    ASSERT_EQ(first->CurrentColor, 0);
    group->classicColor += 1;
    Check();
    EXPECT_EQ(second->Water().NewColor(),
              Pool::Get<ColorConfig>()->GetWaterClassicColor(group->classicColor));
    EXPECT_NE(second->Water().NewColor(), lit);
}

TEST_F(Flow, ACellBeyondOneThatHasFinishedGrowingStartsAtOnce)
{
    MakeSettledBoard(BROKEN);
    ASSERT_TRUE(Cell(1, 3)->Water().IsHavingWater());
    Cell(1, 4)->SetDataRot(0); // the path closes
    Check();
    // The first new cell follows a full one: delay 0, and every cell after it one more.
    for (int col = 4; col <= 6; ++col)
    {
        EXPECT_EQ(Cell(1, col)->Water().DelayStartSteps(), col - 4) << "column " << col;
        EXPECT_TRUE(Cell(1, col)->Water().IsGrowUp()) << "column " << col;
    }
    EXPECT_NEAR(Cell(1, 4)->Lines().Amount(), 0.0f, 1e-6);
    Step(FRAME);
    EXPECT_GT(Cell(1, 4)->Lines().Amount(), 0.0f);
}

TEST_F(Flow, LevelWithoutTargetsIsWonByTheFirstCheck)
{
    MakeBoard({"S02 I0"});
    Check();
    EXPECT_EQ(controller->wins, 1);
    EXPECT_FALSE(group->isAllowTouch);
    EXPECT_FALSE(group->isPlaying);
    Check(); // not again
    EXPECT_EQ(controller->wins, 1);
}

TEST_F(Flow, SourcesOfOneColourDoNotCrossEachOther)
{
    MakeBoard({"S021 I0 I0 S001"});
    Check();
    EXPECT_EQ(Cell(1, 3)->Water().DelayStartSteps(), 1); // from the left source, not overwritten
    EXPECT_EQ(Cell(1, 3)->Water().ListWaterColor(), std::vector<int>{1});
    EXPECT_EQ(Cell(1, 2)->Water().ListWaterColor(), std::vector<int>{1});
}

TEST_F(Flow, TwoColoursMeetAndMixBeyondTheMeetingPoint)
{
    MakeBoard({"S021 T0 S002", ". I1 .", ". B014 ."}, BoardOptions().WithMultiColor());
    Check();
    for (auto [row, col] : {std::pair{1, 2}, {2, 2}, {3, 2}})
    {
        EXPECT_EQ(Cell(row, col)->Water().ListWaterColor(), (std::vector<int>{1, 2})) << row << "," << col;
        EXPECT_EQ(Cell(row, col)->CurrentColor, 4) << row << "," << col;
        EXPECT_EQ(Cell(row, col)->Water().NewColor(), Pool::Get<ColorConfig>()->GetWaterColor(4));
    }
    // The second walk overwrote the delays it reached.
    EXPECT_EQ(Cell(1, 2)->Water().DelayStartSteps(), 0);
    EXPECT_TRUE(CellAs<GridTargetComponent>(3, 2)->IsDone());
    EXPECT_FALSE(group->isAllowTouch);
    // Sources never take another colour.
    EXPECT_EQ(Cell(1, 1)->Water().ListWaterColor(), std::vector<int>{1});
    EXPECT_EQ(Cell(1, 3)->Water().ListWaterColor(), std::vector<int>{2});
    EXPECT_EQ(Cell(1, 3)->CurrentColor, 2);
}

TEST_F(Flow, TargetLightsOnlyForItsOwnMix)
{
    struct Case
    {
        const char* a;    // source left of the top cross
        const char* b;    // source right of it
        const char* c;    // source left of the second cross
        const char* bulb; // the target
        int color;        // the colour it ends with
        bool lit;
    };
    const Case cases[] = {
        {"S021", "S002", ".", "B014", 4, true},     // 1 + 2 = 4
        {"S021", "S002", "S023", "B014", 7, false}, // 1 + 2 + 3 = 7
        {"S021", "S003", ".", "B011", 6, false},    // 1 + 3 = 6
        {"S021", "S004", ".", "B011", 0, false},    // 1 with 4 mixes to nothing: the classic colour
        {"S020", ".", ".", "B010", 0, true},        // classic level: every reached target lights
        {"S021", ".", ".", "B012", 1, false},       // another colour
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c.c + " -> " + c.bulb);
        MakeBoard(
            {std::string(c.a) + " T0 " + c.b, std::string(c.c) + " T1 .", std::string(". ") + c.bulb + " ."},
            BoardOptions().WithMultiColor());
        Check();
        auto* target = CellAs<GridTargetComponent>(3, 2);
        EXPECT_TRUE(target->Water().IsHaveWater());
        EXPECT_EQ(target->CurrentColor, c.color);
        EXPECT_EQ(target->IsDone(), c.lit);
        EXPECT_EQ(group->isAllowTouch, !c.lit);
        if (c.color == 0)
        {
            EXPECT_EQ(Cell(2, 2)->Water().NewColor(),
                      Pool::Get<ColorConfig>()->GetWaterClassicColor(group->classicColor));
        }
        Run(0.5 + FRAME);
        Engine::Color own = target->TrueWaterColor();
        EXPECT_EQ(target->SprGlow()->color.a, c.lit ? 1.0f : 0.0f);
        EXPECT_TRUE(ColorNear(target->SprMain()->color, c.lit ? Engine::Color::White() : own));
    }
}

TEST_F(Flow, BrokenLitTargetFadesAndDrains)
{
    MakeSettledBoard({"S02 I0 B00", ". . ."});
    // Keep playing after the win so the drain can be watched.
    group->isPlaying = true;
    auto* target = CellAs<GridTargetComponent>(1, 3);
    ASSERT_EQ(target->SprGlow()->color.a, 1.0f);
    Cell(1, 2)->SetDataRot(1);
    Check();
    EXPECT_FALSE(target->Water().IsHaveWater());
    EXPECT_FALSE(target->Water().IsHavingWater());
    Run(0.5 + FRAME);
    EXPECT_EQ(target->SprGlow()->color.a, 0.0f);
    EXPECT_TRUE(ColorNear(target->SprMain()->color, target->TrueWaterColor()));
    EXPECT_LE(target->Lines().Amount(), 0.0f);
    EXPECT_EQ(target->Lines().ColorStartPos(), target->CenterPos()); // drained from the centre
}

TEST_F(Flow, RotatingASourceMovesOnlyWhereItsFlowGoes)
{
    MakeBoard({"I1 .", "S021 I0", "I1 ."}, BoardOptions().WithMultiColor());
    Check();
    EXPECT_TRUE(Cell(2, 2)->Water().IsHaveWater());
    EXPECT_FALSE(Cell(1, 1)->Water().IsHaveWater());
    Cell(2, 1)->SetDataRot(1); // end now points up
    Check();
    EXPECT_FALSE(Cell(2, 2)->Water().IsHaveWater());
    EXPECT_TRUE(Cell(1, 1)->Water().IsHaveWater());
    EXPECT_EQ(Cell(2, 1)->Water().ListWaterColor(), std::vector<int>{1});
    EXPECT_EQ(Cell(2, 1)->CurrentColor, 1);
}

} // namespace
} // namespace Korvel::Testing
