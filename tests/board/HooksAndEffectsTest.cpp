// The calls left for later features (gift box, hint button, skins, scramble), the hint reaction
// of a cell, and the laser line look.
#include "BoardFixture.h"

#include "board/CellSkin.h"
#include "board/GameShaderValue.h"

namespace Korvel::Testing
{
namespace
{

using Hooks = BoardTest;

// Raises the connection check directly, without a tap. The tests read its results straight after
// the call, with no frame run in between.
void Check()
{
    EventController::RaiseEvent(EventList::GamePlay::GAME_CHECK_CONNECT);
}

TEST_F(Hooks, GiftPointOncePerTurnedSolvedCell)
{
    GameFlags().isHaveProgressReward = true;
    std::vector<BaseComponent*> given;
    int displays = 0;
    group->onGiveProgressPoint.AddListener([&](BaseComponent& cell) { given.push_back(&cell); });
    group->onUpdateProgressReward.AddListener([&] { ++displays; });
    // The empty cell before the target keeps it out of reach. Were it lit, the board would lock
    // and the taps below would be ignored.
    MakeSettledBoard({"S02 L0 I0 . B00"});
    EXPECT_TRUE(given.empty()); // solved from the start, never turned
    EXPECT_EQ(displays, 1);
    BaseComponent* curve = Cell(1, 2);
    for (int tap = 0; tap < 4; ++tap) // away and back
    {
        Tap(1, 2);
        // Must outlast the 0.15 s turn, because a tap on a cell that is still turning is dropped
        // and the four taps would no longer add up to a full circle.
        Run(0.2);
    }
    // One update while the board settled plus one for the check that ends each turn: 1 + 4 = 5.
    EXPECT_EQ(displays, 5);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], curve);
    EXPECT_TRUE(curve->IsAddValue);
    for (int tap = 0; tap < 4; ++tap)
    {
        Tap(1, 2);
        Run(0.2);
    }
    EXPECT_EQ(given.size(), 1u); // once per level
    // While the gift can be collected the point is only marked.
    group->isCanGetReward = true;
    BaseComponent* straight = Cell(1, 3);
    // Two taps are enough here: a straight at rotation 2 has the same line ends as at 0, so it
    // already counts as solved again.
    Tap(1, 3);
    Run(0.2);
    Tap(1, 3);
    Run(0.2);
    EXPECT_TRUE(straight->IsAddValue);
    EXPECT_EQ(given.size(), 1u);
}

// The same four taps that earn a point with the feature on must raise no event and leave the cell
// unmarked.
TEST_F(Hooks, NothingCountedWithTheFeatureOff)
{
    int calls = 0;
    group->onGiveProgressPoint.AddListener([&](BaseComponent&) { ++calls; });
    MakeSettledBoard({"S02 L0 . B00"});
    for (int tap = 0; tap < 4; ++tap)
    {
        Tap(1, 2);
        Run(0.2);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Cell(1, 2)->IsAddValue);
}

// The listener is in place before the board is made, so the exact list at the end also proves that
// making the board raises nothing and that each check raises one value.
TEST_F(Hooks, HintButtonFollowsTheCandidates)
{
    std::vector<bool> enabled;
    group->onEnableHint.AddListener([&](bool on) { enabled.push_back(on); });
    MakeBoard({"S02 L0 . B00"});
    group->listHints = {Cell(1, 1), Cell(1, 2)};
    Check();
    // Both candidates were solved at the first check. One quarter turn leaves the curve unsolved,
    // which is enough to enable the button.
    Cell(1, 2)->SetDataRot(1);
    Check();
    // The curve is still unsolved, but it is no longer a candidate, so the next check must disable
    // the button.
    group->listHints.clear();
    Check();
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
}

TEST_F(Hooks, CountdownShakesTheGiftButtonWhilePlaying)
{
    int shakes = 0;
    group->onShakeRewardButton.AddListener(
        [&]
        {
            ++shakes;
            // The listener refills the countdown itself. Left at zero, it could ask for another
            // shake on a following frame.
            group->timeCountdownReward = 20.0f;
        });
    MakeBoard({"S02 . B00"});
    group->isCanGetReward = true;
    group->timeCountdownReward = 0.5f;
    // The extra frame makes sure the 0.5 s countdown has really run out despite frame steps; the
    // tolerance below covers what is then taken off the refilled 20.
    Run(0.5 + FRAME);
    EXPECT_EQ(shakes, 1);
    EXPECT_NEAR(group->timeCountdownReward, 20.0f, 0.05f);
    group->isPlaying = false;
    // An expired countdown would be due at once, so only the cleared playing flag holds the shake
    // back.
    group->timeCountdownReward = 0.0f;
    Run(0.5);
    EXPECT_EQ(shakes, 1);
}

TEST_F(Hooks, IsWinComparesTheStateWithTheWinScreen)
{
    Engine::Node* screens = group->GetNode().CreateChild("Screens");
    auto* inGame = screens->CreateChild("InGame")->AddComponent<Engine::SpriteRenderer>();
    auto* win = screens->CreateChild("Win")->AddComponent<Engine::SpriteRenderer>();
    group->SetWinScreen(win);
    // A win screen is known but no state is set yet, and that must not count as a match.
    EXPECT_FALSE(group->IsWin());
    group->SetGameState(inGame);
    EXPECT_FALSE(group->IsWin());
    group->SetGameState(win);
    EXPECT_TRUE(group->IsWin());
}

TEST_F(Hooks, ScrambleTakesTheRotationFromTheLevelCode)
{
    // Only column 2 is scrambled; the other cells get their own TrueRot back, which is 0 for the
    // straight.
    group->SetScrambleRotation([](BaseComponent& cell) { return cell.Col == 2 ? 3 : cell.TrueRot; });
    MakeBoard({"S02 L0 I0"});
    EXPECT_EQ(Cell(1, 2)->CurrentRot, 3);
    EXPECT_EQ(Cell(1, 2)->CurrentLine, RotateClockwise(Lines::CURVE_LINE, 3));
    // Clockwise turns are negative angles: 3 * -90 = -270.
    EXPECT_FLOAT_EQ(Cell(1, 2)->TransMainRot()->LocalRotation(), -270.0f);
    EXPECT_EQ(Cell(1, 3)->CurrentRot, 0);
}

// Hands out pointers to its own strings, so it must outlive every use through the group. Each
// string is distinct, so a picture taken from the wrong list or index shows up in the test.
class FakeSkin final : public ICellSkin
{
public:
    const std::string* TileCell(int entry) const override { return Pick(cells, entry); }
    const std::string* TileSource(int style) const override { return Pick(sources, style); }
    const std::string* TileTarget(int style) const override { return Pick(targets, style); }
    const std::string* LaserGun(int style) const override { return Pick(guns, style); }
    const std::string* BulbNormal() const override { return &bulb; }
    const std::string* BulbGlow() const override { return &glow; }
    const std::string* Theme(int) const override { return nullptr; }

    // The order matters: entry 0 goes to the curve, 1 to the cross and 2 to the straight.
    std::vector<std::string> cells{"skin_curve", "skin_cross", "skin_straight"};
    std::vector<std::string> sources{"src0", "src1", "src2", "src3"};
    std::vector<std::string> targets{"tgt0", "tgt1", "tgt2", "tgt3"};
    std::vector<std::string> guns{"gun0", "gun1", "gun2", "gun3"};
    std::string bulb = "bulb_skin";
    std::string glow = "glow_skin";

private:
    // Gives null for an index outside the list. With four sources, 2 yields "src2" while 4 or -1
    // yields null.
    static const std::string* Pick(const std::vector<std::string>& list, int i)
    {
        return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
    }
};

TEST_F(Hooks, SkinsReachEveryKindsPictures)
{
    FakeSkin skin;
    group->cellSkin = &skin;
    MakeBoard({"S22 L0 T0 I0 B30"});
    group->UpdateTypeGrids();
    auto border = [&](int col)
    {
        return Cell(1, col)->TransMainRot()->Find("Border")->GetComponent<Engine::SpriteRenderer>();
    };
    EXPECT_EQ(border(2)->sprite, "skin_curve");
    EXPECT_EQ(border(3)->sprite, "skin_cross");
    EXPECT_EQ(border(4)->sprite, "skin_straight");
    // The first digit of the cell code picks the style: S22 gives source and gun 2, B30 below
    // gives target 3.
    EXPECT_EQ(CellAs<GridSourceComponent>(1, 1)->Border()->sprite, "src2");
    EXPECT_EQ(Cell(1, 1)->TransMainRot()->Find("Style2/Gun")->GetComponent<Engine::SpriteRenderer>()->sprite,
              "gun2");
    auto* target = CellAs<GridTargetComponent>(1, 5);
    EXPECT_EQ(target->Border()->sprite, "tgt3");
    EXPECT_EQ(target->SprMain()->sprite, "bulb_skin");
    EXPECT_EQ(target->SprGlow()->sprite, "glow_skin");
    // The skin is a local that dies before the fixture's group, so the pointer is cleared first.
    group->cellSkin = nullptr;
}

TEST_F(Hooks, HintTurnsACellOnceAndGlows)
{
    MakeSettledBoard({"S02 L0 I0 . B00"});
    auto* curve = static_cast<BaseGrid*>(Cell(1, 2));
    curve->SetDataRot(2);
    Check();
    curve->OnHint();
    EXPECT_EQ(curve->CurrentRot, 0); // at once
    EXPECT_TRUE(curve->IsRotating());
    EXPECT_EQ(curve->CurrentLine, RotateClockwise(Lines::CURVE_LINE, 2)); // ends follow at the end
    int checks = controller->checks;
    // Long enough for one 0.15 s turn, but not for two in a row (0.3 s), so this also shows that
    // both quarter turns share one tween.
    Run(0.2);
    EXPECT_FALSE(curve->IsRotating());
    EXPECT_TRUE(curve->IsRotated);
    EXPECT_EQ(curve->CurrentLine, Lines::CURVE_LINE);
    // The first -180 is from SetDataRot(2), the second from the hint's two further turns from 2
    // round to 0.
    EXPECT_NEAR(curve->TransMainRot()->LocalRotation(), -180.0f - 180.0f, 1e-3); // one tween of two turns
    EXPECT_EQ(controller->checks, checks); // a hint's turn asks for no check
    // The glow starts 0.4 s after the hint, in the cell's display colour.
    Run(0.25);
    Engine::SpriteRenderer* glow = curve->SprHint();
    EXPECT_TRUE(curve->HintTween().IsActive());
    // Alpha is levelled on both sides because the glow is fading at this moment, 0.45 s after the
    // hint.
    EXPECT_TRUE(ColorNear(glow->color.WithAlpha(1.0f), curve->NewColor().WithAlpha(1.0f)));
    Run(4.5);
    EXPECT_FALSE(curve->HintTween().IsActive());
    EXPECT_NEAR(glow->color.a, 0.0f, 1e-4);
    // A turning cell only glows.
    auto* straight = static_cast<BaseGrid*>(Cell(1, 3));
    Tap(1, 3);
    // The tap has already moved CurrentRot while the turn still runs, so a further step made by
    // the hint would show here.
    int rot = straight->CurrentRot;
    straight->OnHint();
    EXPECT_EQ(straight->CurrentRot, rot);
}

TEST_F(Hooks, LaserLineLookKeepsTheCoreWhite)
{
    GameFlags().isHaveLaserLineEffect = true;
    MakeSettledBoard({"S02 I0 . B00"});
    BaseComponent* straight = Cell(1, 2);
    EXPECT_EQ(straight->ListSprs()[0]->mainTex, "laser_line_straight");
    EXPECT_EQ(straight->ListSprs()[0]->Block().GetTexture(GameShaderValue::SHADER_MAIN_TEX),
              "laser_line_straight");
    EXPECT_TRUE(straight->glowLines[0]->ActiveSelf());
    // The first sprite is the core, which stays white; the second carries the colour of the flow.
    const auto& core = straight->ListSprs()[0]->Block();
    const auto& body = straight->ListSprs()[1]->Block();
    EXPECT_EQ(core.GetColor(GameShaderValue::SHADER_COLOR), Engine::Color::White());
    EXPECT_TRUE(ColorNear(body.GetColor(GameShaderValue::SHADER_COLOR), straight->NewColor(), 1e-3f));
    auto* target = CellAs<GridTargetComponent>(1, 4);
    EXPECT_EQ(target->ListSprs()[3]->mainTex, "laser_target_3");
    EXPECT_EQ(target->ListSprs()[4]->mainTex, "target_line_0");
}

} // namespace
} // namespace Korvel::Testing
