// The per-source spread over a compact view of the board.
//
// A view holds one small record per position (border ring included, row-major): its line ends at
// the current rotation, the sides that have a position beyond them, whether it is a source or a
// target, the one side a one-way block accepts, and where a pipe wall hands the flow on. The
// caller owns the storage, so a spread allocates nothing.
//
// From a source, flow passes breadth first to every neighbour whose line end faces a line end
// of the cell it is in: never into a source and never twice in one colour; it enters targets and
// stops there; a pipe wall also hands it to its partner wall; a one-way block (when the walk
// respects them) takes it only through its accepted side. Every step is reported, in order, to
// `reach(position, from, entrySide)`, so the game and the tools can each keep what they need.
#pragma once

#include "rules/FlowRules.h"

#include <cstdint>
#include <span>

namespace Korvel::Rules
{

struct FlowCell
{
    static constexpr uint8_t SOURCE = 1;
    static constexpr uint8_t TARGET = 2;

    SideMask ends = 0;    // line ends at the current rotation
    SideMask inBoard = 0; // sides with a position of the board beyond them
    uint8_t role = 0;     // SOURCE, TARGET or 0
    int8_t entry = -1;    // a one-way block's accepted side, -1 for every other cell
    int16_t hop = -1;     // a pipe wall's partner position, -1 for every other cell
};

struct FlowView
{
    int width = 0; // border ring included
    std::span<FlowCell> cells;

    // The sides of the position at `row`, `col` with a position beyond them, on a board
    // `height` x `width`.
    static constexpr SideMask SidesInBoard(int row, int col, int height, int width)
    {
        return static_cast<SideMask>((row > 0 ? SIDE_TOP : 0) | (col < width - 1 ? SIDE_RIGHT : 0) |
                                     (row < height - 1 ? SIDE_BOT : 0) | (col > 0 ? SIDE_LEFT : 0));
    }
};

// One source's spread of `color`. `held` (one set per position) holds the colours each position
// has received so far and is updated; `queue` needs room for every position. Returns the number
// of positions the walk visited, the source included (queue[0, count) in visiting order).
template <typename Reach>
int SpreadFrom(const FlowView& view, int source, int color, bool oneWay, std::span<ColorMask> held,
               std::span<int16_t> queue, Reach&& reach)
{
    const ColorMask bit = ColorBit(color);
    const FlowCell* cells = view.cells.data();
    const int offset[SIDE_COUNT] = {-view.width, 1, view.width, -1}; // to the position beyond each side
    ColorMask* colors = held.data();
    int16_t* order = queue.data();
    int tail = 0;
    order[tail++] = static_cast<int16_t>(source);
    for (int head = 0; head < tail; ++head)
    {
        const int at = order[head];
        const FlowCell& cell = cells[at];
        if ((cell.role & FlowCell::TARGET) != 0)
        {
            continue; // flow enters targets and never leaves them
        }
        const SideMask open = static_cast<SideMask>(cell.ends & cell.inBoard);
        if (open != 0)
        {
            for (int side : QUERY_ORDER)
            {
                if ((open & SideBit(side)) == 0)
                {
                    continue;
                }
                const int next = at + offset[side];
                const FlowCell& beyond = cells[next];
                const int facing = OppositeSide(side);
                if ((colors[next] & bit) != 0 || (beyond.ends & SideBit(facing)) == 0 ||
                    (beyond.role & FlowCell::SOURCE) != 0 ||
                    (oneWay && beyond.entry >= 0 && beyond.entry != facing))
                {
                    continue;
                }
                colors[next] = static_cast<ColorMask>(colors[next] | bit);
                order[tail++] = static_cast<int16_t>(next);
                reach(next, at, facing);
            }
        }
        const int partner = cell.hop;
        if (partner >= 0 && (cells[partner].role & FlowCell::SOURCE) == 0 && (colors[partner] & bit) == 0)
        {
            colors[partner] = static_cast<ColorMask>(colors[partner] | bit);
            order[tail++] = static_cast<int16_t>(partner);
            reach(partner, at, HOP_ENTRY_SIDE);
        }
    }
    return tail;
}

} // namespace Korvel::Rules
