// The connection check's engine: lays the group's cells out as the rules' compact view
// (rules/Spread.h), runs the rules' spread from every source and applies each step to the cells,
// which keep their own water state, growth and effects. It remembers what the last check left
// each cell with, so that a check visits again only the cells it changes.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Math.h"
#include "rules/Spread.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Korvel
{

class BaseComponent;
class GamePlayGroup;

class BoardFlow
{
public:
    explicit BoardFlow(GamePlayGroup& group) : m_Group(group) {}

    // The board now has `count` positions: every entry fresh, the view laid out again.
    void Resize(size_t count);
    // Cells were put on or taken off the board: the view is laid out again at the next check.
    void MarkDirty() { m_FlowDirty = true; }
    // A cell's line ends changed (it turned, or a wall was set up): the view follows.
    void OnCellLineChanged(const BaseComponent& cell);
    // The check's flow: every source's spread over the cells as they stand, given to each cell
    // the check changes, then that cell's after step. True when flow started into a cell that
    // held none (not counting sources). The gift-box display refresh runs between the cells'
    // gift-box steps and the spreads.
    bool Check();
    // One source's walk; see GamePlayGroup::SpreadFrom.
    void SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit);

private:
    // What the spreads of one check or walk gave a position so far: the colours in arrival
    // order, the delay and entry side of the last step into it, and (read from the cell) whether
    // it holds grown water.
    struct FlowStep
    {
        int16_t delay = 0;
        int8_t entry = 0;
        bool isHavingWater = false;
        uint8_t count = 0;
        std::array<int8_t, Rules::MAX_COLORS> colors{};
    };

    // A cell's water state as the check found it, read while the view is readied, so that the
    // cells the check leaves as they were are visited once only. The colours and the drawn
    // colour are those the last check left the cell with.
    struct CellFlow
    {
        bool isPlain = false;    // a plain kind on its own slot (see BaseComponent::AfterCheckConnect)
        bool isRecorded = false; // a check has left the cell and recorded its colours below
        // Plain, no laser effects, colours as the last check left them, and dry in this check
        // and the one before, or wet in both.
        bool isQuietDry = false;
        bool isQuietWet = false;
        uint8_t count = 0;
        StartPoint startWater = StartPoint::CENTER;
        int delay = 0;
        int currentColor = 0;
        Engine::Color newColor;
        std::array<int8_t, Rules::MAX_COLORS> colors{};
    };

    // Lays the cells out as the rules' view again: line ends, roles and pipe partners.
    void RebuildFlowView();
    // True when the check's steps for listGrids[index] (water moved, flow applied, the after
    // step) would leave it exactly as it is.
    bool IsSettled(size_t index) const;
    // Readies the view and the steps for a check or walk in one pass over the cells: one-way
    // entries, the colours each position holds, grown water; `prepare` (the check) runs each
    // cell's gift-box step and records its water state in m_CellFlow, leaving the water to be
    // moved once the check knows which cells change.
    void PrepareFlow(bool prepare);
    // The rules' spread of `source`'s colour over the view, recorded in the steps; returns how
    // many positions it visited (m_FlowQueue holds them in order, the source first).
    int Spread(const BaseComponent& source, bool isInit);
    // Gives a cell what the spreads recorded for it (its colours, delay and entry side).
    void ApplyFlow(BaseComponent& cell, const FlowStep& step) const;

    GamePlayGroup& m_Group;
    // The rules' view of the board and the spread's working storage, one entry per position.
    std::vector<Rules::FlowCell> m_Flow;
    std::vector<Rules::ColorMask> m_FlowColors;
    std::vector<int16_t> m_FlowQueue;
    std::vector<FlowStep> m_FlowSteps;
    // Per entry of listGrids: its position in the view, or -1 when another cell holds its slot.
    std::vector<int16_t> m_FlowPositions;
    std::vector<CellFlow> m_CellFlow;
    // The cells (indices into listGrids) that the running check changes, in board order.
    std::vector<int16_t> m_Unsettled;
    // WaterColor of the colours a mask can hold (entry 0 for 0 and below) at the last check:
    // when any changes, every cell takes its colour again.
    std::array<Engine::Color, 16> m_WaterColors{};
    // The cells on the board changed since the view was laid out.
    bool m_FlowDirty = true;
    // The view holds the one-way entries of the last check that respected them.
    bool m_FlowEntriesSet = false;
};

} // namespace Korvel
