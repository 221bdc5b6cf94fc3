/*
 * Runs the connection check and the single-source walk in two stages: colours are first spread
 * over a compact array view of the board, then the results are written to the cells. Both start in
 * PrepareFlow, which rebuilds the view if the board changed and resets the steps that Spread
 * fills. Check spreads all listed sources before it moves any cell's water, and can then skip
 * plain cells whose recorded state already matches their step. SpreadFrom applies one source's
 * steps directly. Both share the view, steps and queue, so results must be used before the next
 * run overwrites them.
 */
#include "board/BoardFlow.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "board/GridSourceComponent.h"
#include "frame/Game.h"

#include <type_traits>

namespace Korvel
{

// Positions are numbered row by row: with 6 columns, entry 15 is row 2, column 3. Only inBoard is
// worked out here, as it depends on the board's size alone, so TotalRow and TotalCol must be set
// first. Line ends, roles and pipe hops wait for the rebuild that m_FlowDirty forces.
void BoardFlow::Resize(size_t count)
{
    const int totalCol = m_Group.TotalCol;
    const int totalRow = m_Group.TotalRow;
    m_Flow.assign(count, Rules::FlowCell{});
    for (size_t i = 0; i < count; ++i)
    {
        const int index = static_cast<int>(i);
        m_Flow[i].inBoard =
            Rules::FlowView::SidesInBoard(index / totalCol, index % totalCol, totalRow, totalCol);
    }
    m_FlowColors.assign(count, 0);
    m_FlowQueue.assign(count, 0);
    m_FlowSteps.assign(count, FlowStep{});
    m_FlowDirty = true;
}

// A dirty view is left alone because its rebuild reads the line ends anyway. The tile test keeps a
// cell that does not hold its slot from overwriting the ends of the one that does.
void BoardFlow::OnCellLineChanged(const BaseComponent& cell)
{
    if (!m_FlowDirty && m_Group.BoardTile(cell.Row, cell.Col) == &cell)
    {
        m_Flow[static_cast<size_t>(cell.Row * m_Group.TotalCol + cell.Col)].ends = MaskOf(cell.CurrentLine);
    }
}

inline bool BoardFlow::IsSettled(size_t index) const
{
    const CellFlow& state = m_CellFlow[index];
    // A quiet flag also guarantees a position: it needs isRecorded, which is set only for plain
    // cells, and those have an entry of 0 or more in m_FlowPositions. The lookup below relies on
    // this return.
    if (!state.isQuietDry && !state.isQuietWet)
    {
        return false;
    }
    const FlowStep& step = m_FlowSteps[static_cast<size_t>(m_FlowPositions[index])];
    // No colour arrived: a dry cell stays dry, but a wet one must be visited to drain.
    if (step.count == 0)
    {
        return state.isQuietDry;
    }
    // Wet as before, with the same colours, delay and entry side.
    if (!state.isQuietWet || state.delay != step.delay ||
        (m_Group.isPlaying && state.startWater != SideFromIndex(step.entry)) || state.count != step.count)
    {
        return false;
    }
    // Arrival order counts too: colours 1, 2 held against 2, 1 arriving leave the cell unsettled.
    for (size_t c = 0; c < state.count; ++c)
    {
        if (state.colors[c] != step.colors[c])
        {
            return false;
        }
    }
    // Its colour was mixed from those colours by the last check and has not been changed since.
    return true;
}

bool BoardFlow::Check()
{
    PrepareFlow(true);
    m_Group.Hooks().onUpdateProgressReward.Invoke();
    for (GridSourceComponent* source : m_Group.listSource)
    {
        Spread(*source, false);
    }
    // Only the cells this check changes are visited again (with laser effects every wet cell
    // respawns its line ends, so each one is): first each one's water moves to the previous
    // check's, then each one takes its flow and its after step, in board order.
    bool maySettle = !m_Group.GameFlags().isHaveLaserEffect;
    // There is no early exit: each slot has to store its current colour even after a difference is
    // found, or the next check would compare with an outdated one.
    for (size_t slot = 0; slot < m_WaterColors.size(); ++slot)
    {
        const Engine::Color water = m_Group.WaterColor(static_cast<int>(slot));
        maySettle = maySettle && water == m_WaterColors[slot];
        m_WaterColors[slot] = water;
    }
    m_Unsettled.clear();
    for (size_t i = 0; i < m_Group.listGrids.size(); ++i)
    {
        if (!maySettle || !IsSettled(i))
        {
            m_Unsettled.push_back(static_cast<int16_t>(i));
            m_Group.listGrids[i]->StoreOldWater();
        }
    }
    bool flowStarted = false;
    for (const int16_t unsettled : m_Unsettled)
    {
        const auto i = static_cast<size_t>(unsettled);
        BaseComponent* cell = m_Group.listGrids[i];
        // A cell whose slot is held by another has position -1: it receives no flow but still gets
        // its after step.
        const int16_t at = m_FlowPositions[i];
        const FlowStep* step = at >= 0 ? &m_FlowSteps[static_cast<size_t>(at)] : nullptr;
        if (step && step->count > 0)
        {
            ApplyFlow(*cell, *step);
        }
        cell->AfterCheckConnect();
        // Skipped cells cannot change this result: a settled cell was either dry and stays dry, or
        // was already wet before.
        flowStarted = flowStarted ||
                      (cell->m_Water.IsHaveWater() && !cell->m_Water.IsOldHaveWater() && !cell->IsSource());
        CellFlow& state = m_CellFlow[i];
        // Other kinds are never recorded, so they never become quiet and are visited by every
        // check. A plain cell has a position, so step is not null here.
        if (state.isPlain)
        {
            // What the check left: the colours it gave (the water moved away first) and the
            // colour they make.
            state.isRecorded = true;
            state.count = step->count;
            state.colors = step->colors;
            state.currentColor = cell->CurrentColor;
            state.newColor = cell->m_Water.NewColor();
        }
    }
    return flowStarted;
}

void BoardFlow::SpreadFrom(BaseComponent& source, std::vector<BaseComponent*>& list, bool isInit)
{
    PrepareFlow(false);
    list.clear();
    list.push_back(&source);
    const int visited = Spread(source, isInit);
    // Entry 0 of the queue is the source, which is already in the list and keeps its own water. A
    // source outside the board gives 0 visits, leaving the list with the source alone.
    for (int i = 1; i < visited; ++i)
    {
        const auto at = static_cast<size_t>(m_FlowQueue[static_cast<size_t>(i)]);
        BaseComponent* cell = m_Group.BoardTile(static_cast<int>(at) / m_Group.TotalCol,
                                                static_cast<int>(at) % m_Group.TotalCol);
        const FlowStep& step = m_FlowSteps[at];
        if (isInit)
        {
            cell->SetupArrow(SideFromIndex(step.entry));
        }
        if (m_Group.isPlaying)
        {
            cell->m_Water.SetStartWater(SideFromIndex(step.entry));
        }
        cell->m_Water.SetConnect(source.CurrentColor, step.delay);
        list.push_back(cell);
    }
}

// Recreating m_CellFlow drops what the last check recorded, so the check after a rebuild visits
// all cells. inBoard is kept because only Resize changes it, and one-way entries are filled in
// afterwards by PrepareFlow.
void BoardFlow::RebuildFlowView()
{
    m_FlowDirty = false;
    for (Rules::FlowCell& flow : m_Flow)
    {
        flow.ends = 0;
        flow.role = 0;
        flow.entry = -1;
        flow.hop = -1;
    }
    m_FlowPositions.assign(m_Group.listGrids.size(), -1);
    m_CellFlow.assign(m_Group.listGrids.size(), CellFlow{});
    m_Unsettled.reserve(m_Group.listGrids.size());
    for (size_t i = 0; i < m_Group.listGrids.size(); ++i)
    {
        const BaseComponent* cell = m_Group.listGrids[i];
        if (m_Group.BoardTile(cell->Row, cell->Col) != cell)
        {
            continue;
        }
        // Only these kinds may be skipped by a check once their water has settled.
        switch (cell->GridType)
        {
        case GridType::NONE:
        case GridType::WALL:
        case GridType::GRID_STRAIGHT:
        case GridType::GRID_CURVE:
        case GridType::GRID_CROSS:
            m_CellFlow[i].isPlain = true;
            break;
        default:
            break;
        }
        m_FlowPositions[i] = static_cast<int16_t>(cell->Row * m_Group.TotalCol + cell->Col);
        Rules::FlowCell& flow = m_Flow[static_cast<size_t>(cell->Row * m_Group.TotalCol + cell->Col)];
        flow.ends = MaskOf(cell->CurrentLine);
        flow.role = cell->IsSource()   ? Rules::FlowCell::SOURCE
                    : cell->IsTarget() ? Rules::FlowCell::TARGET
                                       : uint8_t{0};
        if (cell->IsWall() && cell->IsHavePipe())
        {
            Rules::Position partner =
                Rules::PipePartner(cell->Row, cell->Col, m_Group.TotalRow, m_Group.TotalCol);
            // Without a cell at the partner position, hop stays -1 and the pipe leads nowhere.
            if (m_Group.BoardTile(partner.row, partner.col))
            {
                flow.hop = static_cast<int16_t>(partner.row * m_Group.TotalCol + partner.col);
            }
        }
    }
}

void BoardFlow::PrepareFlow(bool prepare)
{
    // The size test also catches a listGrids that grew or shrank without MarkDirty, as the
    // per-cell arrays are indexed in step with it.
    if (m_FlowDirty || m_FlowPositions.size() != m_Group.listGrids.size())
    {
        RebuildFlowView();
    }
    // One-way entries are laid out while one-way blocks count; otherwise every entry is -1.
    const bool oneWay = m_Group.isOneWayBlock;
    // Entries left from a time when one-way blocks counted are cleared once, not on each run.
    if (!oneWay && m_FlowEntriesSet)
    {
        for (Rules::FlowCell& flow : m_Flow)
        {
            flow.entry = -1;
        }
    }
    m_FlowEntriesSet = oneWay;
    // The check's pass and the walk's are laid out apart, so neither tests which it is per cell.
    auto readyCells = [&](auto isCheck)
    {
        constexpr bool PREPARE = decltype(isCheck)::value;
        for (size_t i = 0; i < m_Group.listGrids.size(); ++i)
        {
            BaseComponent* cell = m_Group.listGrids[i];
            if constexpr (PREPARE)
            {
                cell->GiveProgressPoint();
                CellFlow& state = m_CellFlow[i];
                const CellWater& water = cell->m_Water;
                const std::vector<int>& held = water.ListWaterColor();
                const bool isHaveWater = water.IsHaveWater();
                const bool isOldHaveWater = water.IsOldHaveWater();
                const bool isHavingWater = water.IsHavingWater();
                const StartPoint startWater = water.StartWater();
                const int delay = water.DelayStartSteps();
                // Bit for bit: unchanged is what matters here, not equal in value.
                bool isQuiet = state.isRecorded && cell->m_LaserEffects.empty() &&
                               held.size() == state.count && cell->CurrentColor == state.currentColor &&
                               water.NewColor() == state.newColor;
                for (size_t c = 0; isQuiet && c < state.count; ++c)
                {
                    isQuiet = held[c] == state.colors[c];
                }
                // Settled dry: nothing to drain, no list to empty. Settled wet: wet in this check
                // and the two before it (the rest is compared with the spread's step).
                state.isQuietDry =
                    isQuiet && !isHaveWater && !isOldHaveWater && !isHavingWater && state.count == 0;
                state.isQuietWet = isQuiet && isHaveWater && isOldHaveWater;
                state.startWater = startWater;
                state.delay = delay;
            }
            // This comes after the check's branch, so a cell without a position has still run its
            // gift-box step and had its state read.
            if (m_FlowPositions[i] < 0)
            {
                continue;
            }
            const auto index = static_cast<size_t>(m_FlowPositions[i]);
            if (oneWay)
            {
                m_Flow[index].entry = static_cast<int8_t>(cell->IsOneWayBlock ? SideIndex(cell->Inline) : -1);
            }
            // The check moves a cell's water away before the spread; sources keep theirs.
            Rules::ColorMask held = 0;
            if (!PREPARE || cell->IsSource())
            {
                for (int color : cell->m_Water.ListWaterColor())
                {
                    held = static_cast<Rules::ColorMask>(held | Rules::ColorBit(color));
                }
            }
            m_FlowColors[index] = held;
            FlowStep& step = m_FlowSteps[index];
            // Resetting the count is enough to forget the old colours, since entries at or beyond
            // it are not read. The delay and grown-water flag come from the cell, giving the
            // spread its starting values at the source.
            step.count = 0;
            step.delay = static_cast<int16_t>(cell->m_Water.DelayStartSteps());
            step.isHavingWater = cell->m_Water.IsHavingWater();
        }
    };
    if (prepare)
    {
        readyCells(std::true_type{});
    }
    else
    {
        readyCells(std::false_type{});
    }
}

int BoardFlow::Spread(const BaseComponent& source, bool isInit)
{
    if (source.Row < 0 || source.Col < 0 || source.Row >= m_Group.TotalRow || source.Col >= m_Group.TotalCol)
    {
        return 0;
    }
    const Rules::FlowView view{m_Group.TotalCol, m_Flow};
    const int color = source.CurrentColor;
    FlowStep* steps = m_FlowSteps.data();
    return Rules::SpreadFrom(
        view, source.Row * m_Group.TotalCol + source.Col, color, !isInit, m_FlowColors, m_FlowQueue,
        [&](int next, int from, int entry)
        {
            FlowStep& step = steps[next];
            const FlowStep& before = steps[from];
            // The first cell to reach a colour decides its delay; a cell that
            // already holds grown water hands on a fresh start.
            step.delay = static_cast<int16_t>(isInit || before.isHavingWater ? 0 : before.delay + 1);
            step.entry = static_cast<int8_t>(entry);
            step.colors[step.count++] = static_cast<int8_t>(color);
        });
}

// Check calls this after StoreOldWater, so the colours added are this check's own, in arrival
// order. The start side is written only while playing, which is why IsSettled compares it only
// then.
void BoardFlow::ApplyFlow(BaseComponent& cell, const FlowStep& step) const
{
    CellWater& water = cell.m_Water;
    water.SetReached(step.delay);
    if (m_Group.isPlaying)
    {
        water.SetStartWater(SideFromIndex(step.entry));
    }
    for (int i = 0; i < step.count; ++i)
    {
        water.AddColor(step.colors[static_cast<size_t>(i)]);
    }
}

} // namespace Korvel
