// Choose-block play in the assembled game: choosers, palette and placed blocks on level 18.
#include "board/ChooseBlock.h"
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/TapArea.h"
#include "engine/ui/Button.h"
#include "frame/Game.h"
#include "game/GameScene.h"
#include "game/ShowLevel.h"
#include "levels/ChooseBlockMode.h"
#include "levels/GameConfig.h"

#include <gtest/gtest.h>

namespace Korvel
{
namespace
{

// Runs the assembled game on level 18 and holds the level tools' report beside it, so the board
// can be compared with a description worked out separately.
class ChooseBlockPlay : public ::testing::Test, protected Testing::GameHarness
{
protected:
    ChooseBlockPlay() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    // Start returns before the level has spawned, which leaves time to switch the mode on;
    // choosers are laid out during the spawn. If no spawn comes within 120 steps, ASSERT leaves
    // only this helper and the report stays empty, which each calling test then catches with an
    // ASSERT of its own.
    void StartLevel18()
    {
        Start(18);
        Pool::Get<Game>()->isChooseBlockMode = true;
        ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > 0; }, 120));
        // Built from the same Game record, so the report sees the mode switched on as well.
        report = ShowLevel::Build(18, *Pool::Get<Game>(), *scene.gameConfig);
    }
    ChooseBlockMode& Mode() { return *scene.chooseBlock; }
    // Rows and columns count from 1. Gives null when no chooser stands on that cell.
    BaseGridChooseBlock* ChooserAt(int row, int col)
    {
        for (BaseGridChooseBlock* c : Mode().listGridChoose)
        {
            if (c->Row == row && c->Col == col)
            {
                return c;
            }
        }
        return nullptr;
    }
    // Press and release get a frame each, so the game sees a down and then an up rather than both
    // at once. Going through the camera exercises the real hit test.
    void Tap(Engine::Vector3 world)
    {
        Engine::Vector2 screen = scene.camera->WorldToScreenPoint(world);
        Engine::Input::PointerDown(screen);
        Step();
        Engine::Input::PointerUp(screen);
        Step();
    }
    // Clicks the palette button directly, without the pointer. Slots run from 0 to 2.
    void Choose(int slot) { Mode().listChooseBlock[static_cast<size_t>(slot)]->btnSlect->Click(); }

    LevelReport report;
};

TEST_F(ChooseBlockPlay, TheBoardOffersTheChoosersTheLevelToolsList)
{
    StartLevel18();
    ASSERT_FALSE(report.choosers.empty());
    // Equal counts, together with each reported chooser being found below, rule out extra choosers
    // on the board.
    EXPECT_EQ(Mode().listGridChoose.size(), report.choosers.size());
    for (const ChooserDraw& d : report.choosers)
    {
        BaseGridChooseBlock* chooser = ChooserAt(d.palette.row, d.palette.col);
        ASSERT_NE(chooser, nullptr);
        // Until a block is chosen the cell has no tile, so code that walks the board has to expect
        // null here.
        EXPECT_EQ(Board().BoardTile(d.palette.row, d.palette.col), nullptr);
        EXPECT_TRUE(chooser->plusObj->ActiveSelf());
        EXPECT_EQ(Mode().PaletteOf(*chooser)->listBlock, d.palette.listBlock);
        for (BaseComponent* hint : Board().listHints)
        {
            EXPECT_FALSE(hint->Row == d.palette.row && hint->Col == d.palette.col)
                << "removed from the hints";
        }
    }
    // The scramble took the seeds after the choosers': the shown start rotations are the board's.
    for (size_t r = 0; r < report.cells.size(); ++r)
    {
        for (size_t c = 0; c < report.cells[r].size(); ++c)
        {
            const ShownCell& shown = report.cells[r][c];
            // The report counts from 0 and the board from 1: cells[0][2] is row 1, column 3.
            BaseComponent* cell = Board().BoardTile(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
            // Cells without a start rotation and cells still held by a chooser have nothing to
            // compare.
            if (shown.start && cell)
            {
                EXPECT_EQ(cell->CurrentRot, *shown.start) << "row " << r + 1 << ", col " << c + 1;
            }
        }
    }
}

TEST_F(ChooseBlockPlay, LevelEighteensChoosersAndPalettesArePinned)
{
    // Worked out from the level's seeds: per chooser the cell's index, the answer's slot, then
    // for each slot its kind before its rotation. Any change to the draw order moves these.
    using enum GridType;
    // One chooser as expected: its cell, the slot of the right answer and the three blocks on
    // offer.
    struct Pinned
    {
        int row;
        int col;
        int answer;
        std::vector<BaseChooseBlockData> palette;
    };
    // In the first entry slot 1 is the answer, a straight at rotation 0, while slots 0 and 2 hold
    // the same cross. A palette may therefore repeat a block, and the answer is known by slot and
    // not by value.
    const std::vector<Pinned> pinned = {
        {1, 3, 1, {{GRID_CROSS, 3}, {GRID_STRAIGHT, 0}, {GRID_CROSS, 3}}},
        {2, 2, 2, {{GRID_CURVE, 3}, {GRID_CURVE, 3}, {GRID_STRAIGHT, 0}}},
        {2, 4, 0, {{GRID_CURVE, 1}, {GRID_CURVE, 0}, {GRID_CURVE, 0}}},
    };
    StartLevel18();
    ASSERT_EQ(Mode().listGridChoose.size(), pinned.size());
    ASSERT_EQ(report.choosers.size(), pinned.size());
    for (size_t i = 0; i < pinned.size(); ++i)
    {
        const Pinned& p = pinned[i];
        // Looked up by cell, so the order of the mode's own list is not pinned; the order of the
        // report's choosers is, through index i.
        BaseGridChooseBlock* chooser = ChooserAt(p.row, p.col);
        ASSERT_NE(chooser, nullptr) << "row " << p.row << ", col " << p.col;
        EXPECT_EQ(Mode().PaletteOf(*chooser)->listBlock, p.palette) << "row " << p.row << ", col " << p.col;
        EXPECT_EQ(report.choosers[i].answer, p.answer) << "row " << p.row << ", col " << p.col;
    }
}

TEST_F(ChooseBlockPlay, AWrongBlockCanBeReplacedAndAPlacedBlockNeverTurns)
{
    StartLevel18();
    // The first chooser whose true cell is a pipe.
    const ChooserDraw* draw = nullptr;
    for (const ChooserDraw& d : report.choosers)
    {
        // An answer of NONE means the true cell holds no pipe, so there would be no placed block
        // to examine.
        if (d.palette.listBlock[static_cast<size_t>(d.answer)].gridType != GridType::NONE)
        {
            draw = &d;
            break;
        }
    }
    ASSERT_NE(draw, nullptr);
    BaseGridChooseBlock* chooser = ChooserAt(draw->palette.row, draw->palette.col);
    Tap(chooser->GetNode().Position());
    ASSERT_TRUE(Mode().IsPaletteOpen());
    EXPECT_TRUE(chooser->outlineObj->ActiveSelf());
    // Tapping the open chooser again leaves the palette open.
    Tap(chooser->GetNode().Position());
    EXPECT_TRUE(Mode().IsPaletteOpen());
    EXPECT_TRUE(chooser->outlineObj->ActiveSelf());

    // The next slot, wrapping around the three. The first pinned chooser has answer 1, so slot 2
    // is taken, a cross where a straight belongs; an answer of 2 would wrap to 0.
    const int wrong = (draw->answer + 1) % 3;
    // Read before choosing, because placing a block counts as one step.
    const int steps = Board().stepCount;
    Choose(wrong);
    EXPECT_FALSE(Mode().IsPaletteOpen());
    EXPECT_FALSE(Mode().listChooseBlock[0]->GetNode().ActiveSelf());
    EXPECT_FALSE(chooser->plusObj->ActiveSelf());
    EXPECT_EQ(Board().stepCount, steps + 1);
    BaseComponent* placed = Board().BoardTile(draw->palette.row, draw->palette.col);
    ASSERT_NE(placed, nullptr);
    const BaseChooseBlockData& wrongBlock = draw->palette.listBlock[static_cast<size_t>(wrong)];
    EXPECT_EQ(placed->CurrentRot, wrongBlock.Rot);
    EXPECT_TRUE(placed->IsTrueRot()) << "a placed block counts as solved";
    // With its tap area off, the placed block cannot be turned; a tap on the cell reaches the
    // chooser and reopens the palette.
    EXPECT_FALSE(placed->GetNode().GetComponent<Engine::TapArea>()->IsEnabled());

    // Reopening marks the earlier choice; a new choice replaces the block.
    Tap(chooser->GetNode().Position());
    EXPECT_TRUE(Mode().listChooseBlock[static_cast<size_t>(wrong)]->selectObj->ActiveSelf());
    EXPECT_FALSE(Mode().listChooseBlock[static_cast<size_t>(draw->answer)]->selectObj->ActiveSelf());
    Choose(draw->answer);
    BaseComponent* replaced = Board().BoardTile(draw->palette.row, draw->palette.col);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->CurrentRot, draw->palette.listBlock[static_cast<size_t>(draw->answer)].Rot);
    // A replacement must be listed once: a leftover or doubled entry would make the board count
    // the cell twice.
    EXPECT_EQ(std::count(Board().listGrids.begin(), Board().listGrids.end(), replaced), 1);
    // Components can be recycled, so the new block may be the very object just removed. Then it is
    // listed once as the replacement; otherwise the old one must be gone from the list.
    EXPECT_EQ(std::count(Board().listGrids.begin(), Board().listGrids.end(), placed),
              placed == replaced ? 1 : 0);
    // The palette remembers the slot of the latest choice, which is what the mark shows when it is
    // opened again.
    EXPECT_EQ(Mode().PaletteOf(*chooser)->selecting, draw->answer);
}

TEST_F(ChooseBlockPlay, TheModeStaysOffUnlessSwitchedOn)
{
    Start(18);
    // Waiting for the spawn matters: before it, the list would be empty whatever the mode.
    ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > 0; }, 120));
    EXPECT_TRUE(Mode().listGridChoose.empty());
}

} // namespace
} // namespace Korvel
