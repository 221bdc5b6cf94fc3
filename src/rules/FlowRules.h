// The flow rules of the board, in one place for the game's cells and the authoring tools alike.
// Everything here is plain values and small tables: no nodes, no events, no allocation.
//
// What the rules decide: the line ends of each cell kind at each rotation, whether two line ends
// face each other, which border walls open and where a pipe wall hands the flow on, which side a
// one-way block accepts, and the colour a cell shows from the colours that reached it. The
// per-source spread (rules/Spread.h) and the scramble (rules/Scramble.h) are built from these.
//
// Side bits: bit s is side s (TOP 0, RIGHT 1, BOT 2, LEFT 3, as StartPoint numbers them); a
// clockwise quarter turn shifts every bit one place up (TOP -> RIGHT -> BOT -> LEFT -> TOP).
#pragma once

#include <array>
#include <cstdint>

namespace Korvel
{

enum class GridType : int32_t
{
    NONE = 0,
    WALL = 1,
    GRID_SOURCE = 2,
    GRID_TARGET = 3,
    GRID_STRAIGHT = 4,
    GRID_CROSS = 5,
    GRID_CURVE = 6,
};

namespace Rules
{

using SideMask = uint8_t;
// A set of colour numbers 0-9, bit c for colour c.
using ColorMask = uint16_t;

inline constexpr int SIDE_COUNT = 4;
inline constexpr int MAX_COLORS = 10;
inline constexpr SideMask SIDE_TOP = 1;
inline constexpr SideMask SIDE_RIGHT = 2;
inline constexpr SideMask SIDE_BOT = 4;
inline constexpr SideMask SIDE_LEFT = 8;
// The order in which the spread looks at the sides of a cell: top, bottom, left, right.
inline constexpr std::array<int, 4> QUERY_ORDER = {0, 2, 3, 1};
// The step to the position beyond each side.
inline constexpr std::array<int, 4> ROW_STEP = {-1, 0, 1, 0};
inline constexpr std::array<int, 4> COL_STEP = {0, 1, 0, -1};
// The side a cell reached through a pipe wall's hop is said to be entered by.
inline constexpr int HOP_ENTRY_SIDE = 3;

// Line ends at rotation 0 of the pipe kinds, and of sources and targets by line style.
inline constexpr SideMask STRAIGHT_ENDS = SIDE_LEFT | SIDE_RIGHT;
inline constexpr SideMask CURVE_ENDS = SIDE_LEFT | SIDE_BOT;
inline constexpr SideMask CROSS_ENDS = SIDE_LEFT | SIDE_RIGHT | SIDE_BOT;
inline constexpr SideMask END_ENDS = SIDE_LEFT;

constexpr SideMask RotateMask(SideMask mask, int turns)
{
    unsigned n = static_cast<unsigned>(turns) & 3u; // quarter turns taken mod 4, negative ones too
    unsigned m = mask & 0xFu;
    return static_cast<SideMask>(((m << n) | (m >> (4u - n))) & 0xFu);
}
constexpr int OppositeSide(int side)
{
    return (side + 2) & 3;
}
constexpr SideMask SideBit(int side)
{
    return static_cast<SideMask>(1u << side);
}
constexpr ColorMask ColorBit(int color)
{
    return static_cast<ColorMask>(1u << static_cast<unsigned>(color));
}
// Bits set in a 32-bit value. Written out: on the baseline instruction set std::popcount is a
// library call, and the check and the solver count small masks in their inner loops.
constexpr int PopCount(uint32_t value)
{
    value = value - ((value >> 1) & 0x55555555u);
    value = (value & 0x33333333u) + ((value >> 2) & 0x33333333u);
    return static_cast<int>((((value + (value >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Line ends of a source or target at rotation 0 by its line style: 1 straight, 2 curve, 3 cross,
// anything else a single end.
constexpr SideMask StyleEnds(int style)
{
    switch (style)
    {
    case 1:
        return STRAIGHT_ENDS;
    case 2:
        return CURVE_ENDS;
    case 3:
        return CROSS_ENDS;
    default:
        return END_ENDS;
    }
}

// Line ends of a playable cell at rotation 0 (empty cells and walls: none).
constexpr SideMask KindEnds(GridType type, int style)
{
    switch (type)
    {
    case GridType::GRID_STRAIGHT:
        return STRAIGHT_ENDS;
    case GridType::GRID_CURVE:
        return CURVE_ENDS;
    case GridType::GRID_CROSS:
        return CROSS_ENDS;
    case GridType::GRID_SOURCE:
    case GridType::GRID_TARGET:
        return StyleEnds(style);
    default:
        return 0;
    }
}

constexpr bool IsRotatable(GridType type)
{
    return type == GridType::GRID_STRAIGHT || type == GridType::GRID_CURVE || type == GridType::GRID_CROSS ||
           type == GridType::GRID_SOURCE || type == GridType::GRID_TARGET;
}

// A border wall runs across its border: a top or bottom wall joins its top and bottom sides, a
// left or right wall its left and right. It is open only with a pipe, or with the laser effect
// (then a plain wall catches the beam).
constexpr SideMask WallEnds(bool topOrBottom, bool hasPipe, bool laserWalls)
{
    if (!hasPipe && !laserWalls)
    {
        return 0;
    }
    return topOrBottom ? static_cast<SideMask>(SIDE_TOP | SIDE_BOT)
                       : static_cast<SideMask>(SIDE_LEFT | SIDE_RIGHT);
}

// True when a cell with line ends `ends` passes flow through `side` into a neighbour whose line
// ends are `beyond`: both must have a line end on the shared edge.
constexpr bool Faces(SideMask ends, int side, SideMask beyond)
{
    return (ends & SideBit(side)) != 0 && (beyond & SideBit(OppositeSide(side))) != 0;
}

struct Position
{
    int row = 0;
    int col = 0;
};

// The wall a pipe wall hands the flow to: the same column on the other border for top and bottom
// walls, the same row for left and right walls (`height` and `width` include the border).
constexpr Position PipePartner(int row, int col, int height, int width)
{
    int lastRow = height - 1;
    int lastCol = width - 1;
    return {row == lastRow ? 0 : (row == 0 ? lastRow : row), col == lastCol ? 0 : (col == 0 ? lastCol : col)};
}

// A one-way block accepts flow through one side only: at its solution rotation the side the
// solution walk entered it by (`origin`), and that side turns with the cell.
constexpr int OneWayEntry(int origin, int rot, int trueRot)
{
    return (origin + rot - trueRot + 8) & 3;
}

// The mix of two of the primary colours 1, 2 and 3 by which of them are present: 1 + 2 give 4,
// 2 + 3 give 5, 1 + 3 give 6, anything else 0.
constexpr int MixOfPrimaries(bool has1, bool has2, bool has3)
{
    return has1 && has2 ? 4 : has2 && has3 ? 5 : has1 && has3 ? 6 : 0;
}

// The colour of a cell from the distinct colours that reached it: one colour is itself; two mix
// as primaries; three give 7 when they are 1, 2 and 3, else mix as two; four or more give the
// first to arrive. None gives 0. `set` holds the colours, `first` the first of them to arrive.
constexpr int MixColorSet(ColorMask set, int first)
{
    const int count = PopCount(set);
    if (count == 0)
    {
        return 0;
    }
    if (count == 1 || count > 3)
    {
        return first;
    }
    if (count == 3 && (set & 0xEu) == 0xEu)
    {
        return 7;
    }
    return MixOfPrimaries((set & 2u) != 0, (set & 4u) != 0, (set & 8u) != 0);
}

// The same from the distinct colours in arrival order.
template <typename Color> constexpr int MixColors(const Color* colors, int count)
{
    ColorMask set = 0;
    for (int i = 0; i < count; ++i)
    {
        set = static_cast<ColorMask>(set | ColorBit(static_cast<int>(colors[i])));
    }
    return MixColorSet(set, count > 0 ? static_cast<int>(colors[0]) : 0);
}

} // namespace Rules
} // namespace Korvel
