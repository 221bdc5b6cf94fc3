/*
 * Replaces part of a level's cells by choosers and puts the block picked from a chooser's palette
 * onto the board. ChooseBlockRules makes the draw from plain cell data and a running seed;
 * SetupDataChooseBlock collects that data from the group's cells and applies the result. A tap
 * goes through ChooseBlockShowPopup, which points groupChooseBlockSelecting and
 * groupChooseBlockDataSelecting at the open chooser and its palette, to OnHandleSelectBlock, which
 * swaps the cell and closes the palette. The data pointer aims into dictGroupBlock, so the palette
 * has to be closed before that map is emptied.
 */
#include "levels/ChooseBlockMode.h"

#include "board/BaseComponent.h"
#include "board/BoardBuilder.h"
#include "board/GamePlayGroup.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"
#include "levels/RandomHelper.h"

#include <algorithm>
#include <string>

namespace Korvel
{

// ---- the draw -------------------------------------------------------------------------------

bool ChooseBlockRules::IsCandidate(GridType type)
{
    return type != GridType::WALL && type != GridType::GRID_SOURCE && type != GridType::GRID_TARGET;
}

int ChooseBlockRules::ChooserCount(size_t candidates)
{
    // Three candidates give 0.9, so no chooser; four give 1.2, so one; nine give 2.7, so two. The
    // share being below one, Draw can't run out of cells to pick.
    return static_cast<int>(static_cast<float>(candidates) * CHOOSER_SHARE);
}

GridType ChooseBlockRules::GetGridType(int draw)
{
    switch (draw)
    {
    case 0:
        return GridType::GRID_CROSS;
    case 1:
        return GridType::GRID_CURVE;
    default:
        return GridType::GRID_STRAIGHT;
    }
}

int ChooseBlockRules::GetGridCode(GridType type)
{
    switch (type)
    {
    case GridType::GRID_CURVE:
        return 20;
    case GridType::GRID_CROSS:
        return 30;
    // Straight blocks and the NONE of an empty cell both end up here.
    default:
        return 10;
    }
}

// Lists the permitted indices first, so a single draw is enough. With ignore 2 and count 4 the
// list is 0, 1, 3, and a draw of 2 gives 3. At least one index has to be left, since the element
// is read without a check.
int ChooseBlockRules::GetRandomIndexIgnore(int seed, int ignore, int count)
{
    std::vector<int> open;
    for (int i = 0; i < count; ++i)
    {
        if (i != ignore)
        {
            open.push_back(i);
        }
    }
    return open[static_cast<size_t>(RandomHelper::RangeWithSeed(seed, 0, static_cast<int>(open.size())))];
}

std::vector<ChooserDraw> ChooseBlockRules::Draw(const std::vector<ChooseBlockCandidate>& candidates,
                                                int& levelSeed)
{
    std::vector<ChooserDraw> draws;
    std::vector<int> used;
    const int count = ChooserCount(candidates.size());
    // From a levelSeed of 18 the first round uses 18 for the cell, 19 for the answer's slot and 20
    // to 25 for the three slots, so the second round begins at 26. Adding, dropping or reordering
    // a draw changes the choosers and palettes of existing levels and the seeds left for their
    // scramble.
    for (int round = 0; round < count; ++round)
    {
        // Rebuilt each round without the cells already taken, so no cell gets two choosers. The
        // draw picks a place in this list, not a candidate index: with candidate 1 used out of 0
        // to 3, place 1 means candidate 2.
        std::vector<int> open;
        for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        {
            if (std::find(used.begin(), used.end(), i) == used.end())
            {
                open.push_back(i);
            }
        }
        int index = open[static_cast<size_t>(
            RandomHelper::RangeWithSeed(levelSeed++, 0, static_cast<int>(open.size())))];
        used.push_back(index);
        const ChooseBlockCandidate& cell = candidates[static_cast<size_t>(index)];

        ChooserDraw draw;
        draw.candidate = static_cast<size_t>(index);
        draw.answer = RandomHelper::RangeWithSeed(levelSeed++, 0, PALETTE_SIZE);
        draw.palette.row = cell.row;
        draw.palette.col = cell.col;
        for (int slot = 0; slot < PALETTE_SIZE; ++slot)
        {
            // Both values are drawn for every slot, the answer's included.
            int kind = RandomHelper::RangeWithSeed(levelSeed++, 0, 3);
            // Leaving out the solution rotation means a decoy differs from the true block even
            // when its drawn kind is the same.
            int rot = GetRandomIndexIgnore(levelSeed++, cell.trueRot, 4);
            draw.palette.listBlock.push_back(slot == draw.answer
                                                 ? BaseChooseBlockData{cell.type, cell.trueRot}
                                                 : BaseChooseBlockData{GetGridType(kind), rot});
        }
        draws.push_back(std::move(draw));
    }
    return draws;
}

// ---- the mode on the board ------------------------------------------------------------------

void ChooseBlockMode::SetupDataChooseBlock()
{
    GamePlayGroup* group = GamePlay();
    if (!group)
    {
        Engine::Debug::LogError("ChooseBlockMode::SetupDataChooseBlock: no game-play group is registered");
        return;
    }
    dictGroupBlock.clear();
    std::vector<BaseComponent*> cells;
    std::vector<ChooseBlockCandidate> candidates;
    // cells and candidates are filled side by side, so draw.candidate picks the same cell in both.
    // Collecting the pointers first also lets the next loop erase from listGrids without
    // disturbing an iteration over it.
    for (BaseComponent* cell : group->listGrids)
    {
        if (ChooseBlockRules::IsCandidate(cell->GridType))
        {
            cells.push_back(cell);
            candidates.push_back({cell->Row, cell->Col, cell->TrueRot, cell->GridType});
        }
    }
    for (const ChooserDraw& draw : ChooseBlockRules::Draw(candidates, group->levelSeed))
    {
        BaseComponent* cell = cells[draw.candidate];
        std::erase(group->listGrids, cell);
        std::erase(group->listHints, cell);
        SpawnGroupChooseBlock(draw);
        group->SetBoardTile(cell->Row, cell->Col, nullptr);
        // Comes last because the row and column are still read from the cell above.
        cell->OnDestroyMe();
    }
}

BaseGridChooseBlock* ChooseBlockMode::SpawnGroupChooseBlock(const ChooserDraw& draw)
{
    GamePlayGroup* group = GamePlay();
    const GameConfig* config = Config();
    const int row = draw.palette.row;
    const int col = draw.palette.col;
    Engine::Node* node = group->Pools().CellPool().Spawn(config->gridChooseObj, group->transGridParent);
    auto* chooser = node ? node->GetComponent<BaseGridChooseBlock>() : nullptr;
    if (!chooser)
    {
        Engine::Debug::LogError("ChooseBlockMode: template '" + config->gridChooseObj.name +
                                "' builds no chooser; the cell at (" + std::to_string(row) + ", " +
                                std::to_string(col) + ") stays empty");
        // The pool has already handed the node out, so it goes back before the method gives up.
        if (node)
        {
            group->Pools().CellPool().Recycle(node);
        }
        return nullptr;
    }
    node->SetName("Row: " + std::to_string(row) + " | Col: " + std::to_string(col));
    Engine::Vector2 pos = group->GridPos(row, col);
    node->SetLocalPosition({pos.x, pos.y, 0.0f});
    chooser->OnInit(row, col);
    listGridChoose.push_back(chooser);
    dictGroupBlock[chooser->ID()] = draw.palette;
    return chooser;
}

void ChooseBlockMode::ChooseBlockShowPopup(BaseGridChooseBlock* gridChoose)
{
    if (!gridChoose)
    {
        return;
    }
    if (groupChooseBlockSelecting)
    {
        groupChooseBlockSelecting->SetActiveOutline(false);
        if (groupChooseBlockSelecting->ID() == gridChoose->ID())
        {
            return;
        }
    }
    auto found = dictGroupBlock.find(gridChoose->ID());
    if (found == dictGroupBlock.end() || listChooseBlock.size() < ChooseBlockRules::PALETTE_SIZE)
    {
        Engine::Debug::LogError("ChooseBlockMode: no palette for the chooser at (" +
                                std::to_string(gridChoose->Row) + ", " + std::to_string(gridChoose->Col) +
                                ")");
        return;
    }
    groupChooseBlockSelecting = gridChoose;
    // A std::map entry keeps its address while others are added, so the pointer holds until the
    // entry itself is removed. Through it OnHandleSelectBlock stores the choice in the map, which
    // is how the palette shows it when reopened.
    groupChooseBlockDataSelecting = &found->second;
    for (size_t i = 0; i < ChooseBlockRules::PALETTE_SIZE; ++i)
    {
        const BaseChooseBlockData& entry = found->second.listBlock[i];
        listChooseBlock[i]->OnInit(entry.gridType, static_cast<int>(i), gridChoose->Row, gridChoose->Col,
                                   entry.Rot);
    }
    OnUpdateGroupChooseBlockData(found->second);
    OnEnableGroupChooseBlock(true);
}

void ChooseBlockMode::OnHandleSelectBlock(ChooseBlockUI* block)
{
    GamePlayGroup* group = GamePlay();
    if (!block || !group)
    {
        return;
    }
    group->stepCount += 1;
    const int row = block->Row;
    const int col = block->Col;
    // The set-up left this slot null, so the first choice normally finds nothing to remove; a
    // later choice at the same chooser finds the block placed before.
    if (BaseComponent* old = group->BoardTile(row, col))
    {
        std::erase(group->listGrids, old);
        group->SetBoardTile(row, col, nullptr);
        old->OnDestroyMe();
    }
    const GameConfig* config = Config();
    BaseComponent* cell = BoardBuilder::SpawnCell(
        *group, LevelHelper::GetGridObj(*config, ChooseBlockRules::GetGridCode(block->gridType)), row, col,
        block->Rot, 0, 0, group->GridPos(row, col), group->transGridParent);
    if (cell)
    {
        cell->SetDataRot(block->Rot);
        cell->SetAllowTouch(false);
    }
    if (groupChooseBlockSelecting)
    {
        groupChooseBlockSelecting->SetActiveSelected(false);
        groupChooseBlockSelecting->SetActiveOutline(false);
    }
    if (groupChooseBlockDataSelecting)
    {
        // Has to happen before ResetChooseBlockGroup, which drops the pointer to this data.
        groupChooseBlockDataSelecting->selecting = block->Index;
        OnUpdateGroupChooseBlockData(*groupChooseBlockDataSelecting);
    }
    ResetChooseBlockGroup();
    group->CheckConnect();
}

void ChooseBlockMode::OnEnableGroupChooseBlock(bool isActive)
{
    for (ChooseBlockUI* button : listChooseBlock)
    {
        BaseBehaviour_::SetActive(button, isActive);
    }
}

void ChooseBlockMode::OnUpdateGroupChooseBlockData(const GroupChooseBlockData& data)
{
    for (ChooseBlockUI* button : listChooseBlock)
    {
        button->SetSelected(button->Index == data.selecting);
    }
}

void ChooseBlockMode::ResetChooseBlockGroup()
{
    OnEnableGroupChooseBlock(false);
    if (groupChooseBlockSelecting)
    {
        groupChooseBlockSelecting->SetActiveOutline(false);
    }
    groupChooseBlockSelecting = nullptr;
    groupChooseBlockDataSelecting = nullptr;
}

void ChooseBlockMode::OnResetAll()
{
    // Goes first, while the open chooser has not been destroyed by the loop below, because it
    // switches off that chooser's outline.
    ResetChooseBlockGroup();
    if (GamePlayGroup* group = GamePlay())
    {
        for (BaseGridChooseBlock* chooser : listGridChoose)
        {
            if (chooser && chooser->IsAlive())
            {
                chooser->OnDestroyMe(*group);
            }
        }
    }
    // Emptied even without a group, so no pointer to a chooser of the old board is carried into
    // the next set-up.
    listGridChoose.clear();
}

const GroupChooseBlockData* ChooseBlockMode::PaletteOf(const BaseGridChooseBlock& chooser) const
{
    auto found = dictGroupBlock.find(chooser.ID());
    return found == dictGroupBlock.end() ? nullptr : &found->second;
}

} // namespace Korvel
