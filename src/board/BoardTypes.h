// The small value types of the board: the sides of a cell and the 3 x 3 line matrices the cells
// draw and query, with their clockwise rotation. Cell kinds and line ends come from the rules
// (rules/FlowRules.h); a matrix is the drawn form of a line-end mask.
//
// A line matrix is indexed [row][column] with row 0 at the cell's top: [0][1] is the top end,
// [1][2] the right end, [2][1] the bottom end, [1][0] the left end and [1][1] the centre.
#pragma once

#include "rules/FlowRules.h"

#include <array>
#include <cstdint>

namespace Korvel
{

// A side of a cell. A clockwise quarter turn is value + 1 mod 4.
enum class StartPoint : int32_t
{
    TOP = 0,
    RIGHT = 1,
    BOT = 2,
    LEFT = 3,
    CENTER = 4,
};

using LineMatrix = std::array<std::array<int, 3>, 3>;

// The drawn form of a line-end mask: the centre and one entry per line end.
constexpr LineMatrix MatrixOf(Rules::SideMask ends)
{
    auto bit = [ends](int side)
    {
        return (ends & Rules::SideBit(side)) != 0 ? 1 : 0;
    };
    return {{{0, bit(0), 0}, {bit(3), 1, bit(1)}, {0, bit(2), 0}}};
}

// The line-end mask of a matrix (its entries equal to 1 at the four sides).
constexpr Rules::SideMask MaskOf(const LineMatrix& m)
{
    return static_cast<Rules::SideMask>(
        (m[0][1] == 1 ? Rules::SIDE_TOP : 0) | (m[1][2] == 1 ? Rules::SIDE_RIGHT : 0) |
        (m[2][1] == 1 ? Rules::SIDE_BOT : 0) | (m[1][0] == 1 ? Rules::SIDE_LEFT : 0));
}

namespace Lines
{
// Rotation 0 of every kind's matrix.
inline constexpr LineMatrix ORIGIN_LINE = MatrixOf(0);
inline constexpr LineMatrix STRAIGHT_LINE = MatrixOf(Rules::STRAIGHT_ENDS);
inline constexpr LineMatrix CURVE_LINE = MatrixOf(Rules::CURVE_ENDS);
inline constexpr LineMatrix CROSS_LINE = MatrixOf(Rules::CROSS_ENDS);
inline constexpr LineMatrix END_LINE = MatrixOf(Rules::END_ENDS);
inline constexpr LineMatrix WALL_TOP_BOT = MatrixOf(Rules::WallEnds(true, true, false));
inline constexpr LineMatrix WALL_LEFT_RIGHT = MatrixOf(Rules::WallEnds(false, true, false));
} // namespace Lines

// One clockwise quarter turn: R[i][j] = M[n - 1 - j][i].
constexpr LineMatrix RotateClockwise(const LineMatrix& m)
{
    LineMatrix r{};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = m[2 - j][i];
        }
    }
    return r;
}

// The matrix turned clockwise `times` quarter turns (any integer; taken mod 4).
constexpr LineMatrix RotateClockwise(const LineMatrix& m, int times)
{
    LineMatrix r = m;
    int n = ((times % 4) + 4) % 4;
    for (int k = 0; k < n; ++k)
    {
        r = RotateClockwise(r);
    }
    return r;
}

// The matrix entry of a side's line end; CENTER names the centre.
constexpr int LineAt(const LineMatrix& m, StartPoint side)
{
    switch (side)
    {
    case StartPoint::TOP:
        return m[0][1];
    case StartPoint::RIGHT:
        return m[1][2];
    case StartPoint::BOT:
        return m[2][1];
    case StartPoint::LEFT:
        return m[1][0];
    case StartPoint::CENTER:
        return m[1][1];
    }
    return 0;
}

// A side number taken mod 4 (TOP, RIGHT, BOT, LEFT).
constexpr StartPoint SideFromIndex(int value)
{
    return static_cast<StartPoint>(((value % 4) + 4) % 4);
}
constexpr int SideIndex(StartPoint side)
{
    return static_cast<int>(side);
}

} // namespace Korvel
