// Choose-block play: on a choose-block level (levels ending in 8 with the mode switched on) 30 %
// of the cells that are neither walls, sources nor targets (empty cells included) are taken off
// the board before the scramble and replaced by choosers. Tapping a chooser opens its palette of
// three blocks; one is the removed cell in its solution rotation, two are decoys. A chosen block
// is placed in its rotation and cannot be turned; the chooser can be opened again at any time.
//
// Every draw is seeded from the group's levelSeed, eight seeds per chooser (one for the cell,
// one for the answer's slot, two per slot), so a level always offers the same choosers and
// palettes and the scramble's seeds come after them. ChooseBlockRules holds the draw without a
// board, for the level tools; ChooseBlockMode plays it on the board.
//
//   level spawner  onSetupChooseBlock -> SetupDataChooseBlock()     (after the solution walk)
//   game control   onChooseBlockPopup -> ChooseBlockShowPopup(chooser)
//                  onChooseBlockSelect -> OnHandleSelectBlock(button)
//   board reset    onResetChooseBlock -> OnResetAll();  a hint -> ResetChooseBlockGroup()
#pragma once

#include "board/ChooseBlock.h"
#include "frame/BaseBehaviour_.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Korvel
{

// A cell the set-up may take off the board, in the board's cell order.
struct ChooseBlockCandidate
{
    int row = 0;
    int col = 0;
    int trueRot = 0;
    GridType type = GridType::NONE;
};

// One chooser of the draw: which candidate it replaces, the palette slot of the true block, and
// its palette.
struct ChooserDraw
{
    size_t candidate = 0;
    int answer = 0;
    GroupChooseBlockData palette;
};

class ChooseBlockRules
{
public:
    static constexpr float CHOOSER_SHARE = 0.3f;
    static constexpr int PALETTE_SIZE = 3;

    // Not a wall, source or target.
    static bool IsCandidate(GridType type);
    // candidates x 0.3 (single precision), truncated.
    static int ChooserCount(size_t candidates);
    // The whole set-up draw; levelSeed advances by eight per chooser.
    static std::vector<ChooserDraw> Draw(const std::vector<ChooseBlockCandidate>& candidates, int& levelSeed);
    // Decoy kind of a draw 0-2: cross, curve, straight.
    static GridType GetGridType(int draw);
    // The level cell code a placed block is made from: curve 20, cross 30, any other 10.
    static int GetGridCode(GridType type);
    // The indices 0 .. count-1 without `ignore`, ascending; the element at a draw from seed.
    static int GetRandomIndexIgnore(int seed, int ignore, int count);
};

class ChooseBlockMode : public BaseBehaviour_
{
public:
    // Palettes by chooser ID; emptied only by the next set-up.
    std::map<int, GroupChooseBlockData> dictGroupBlock;
    std::vector<BaseGridChooseBlock*> listGridChoose;
    BaseGridChooseBlock* groupChooseBlockSelecting = nullptr;
    GroupChooseBlockData* groupChooseBlockDataSelecting = nullptr;
    // The palette's buttons (at least three), set by the interface assembly.
    std::vector<ChooseBlockUI*> listChooseBlock;

    // Takes the choosers' cells off the board (listGrids, listHints, their slots) and spawns the
    // choosers. Runs after the solution walk and before the scramble.
    void SetupDataChooseBlock();
    BaseGridChooseBlock* SpawnGroupChooseBlock(const ChooserDraw& draw);
    // Opens the chooser's palette (a tap on the open chooser leaves it as it is).
    void ChooseBlockShowPopup(BaseGridChooseBlock* gridChoose);
    // Places the button's block at its chooser and runs the connection check.
    void OnHandleSelectBlock(ChooseBlockUI* block);
    void OnEnableGroupChooseBlock(bool isActive);
    void OnUpdateGroupChooseBlockData(const GroupChooseBlockData& data);
    // Hides the palette and the open chooser's outline, and forgets it.
    void ResetChooseBlockGroup();
    // The board reset: every chooser back to the pool, the palette hidden.
    void OnResetAll();

    // The palette of a chooser, or null.
    const GroupChooseBlockData* PaletteOf(const BaseGridChooseBlock& chooser) const;
    bool IsPaletteOpen() const { return groupChooseBlockSelecting != nullptr; }
};

} // namespace Korvel
