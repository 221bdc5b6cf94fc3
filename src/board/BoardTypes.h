// The small value types of the board: cell kinds, the sides of a cell, and the 3 x 3 line
// matrices with their clockwise rotation.
//
// A line matrix is indexed [row][column] with row 0 at the cell's top: [0][1] is the top end,
// [1][2] the right end, [2][1] the bottom end, [1][0] the left end and [1][1] the centre.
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

namespace Lines
{
// Rotation 0 of every kind's matrix.
inline constexpr LineMatrix ORIGIN_LINE = {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
inline constexpr LineMatrix STRAIGHT_LINE = {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}};
inline constexpr LineMatrix CURVE_LINE = {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
inline constexpr LineMatrix CROSS_LINE = {{{0, 0, 0}, {1, 1, 1}, {0, 1, 0}}};
inline constexpr LineMatrix END_LINE = {{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}};
inline constexpr LineMatrix WALL_TOP_BOT = {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
inline constexpr LineMatrix WALL_LEFT_RIGHT = {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}};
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

// The side a neighbour shows back: BOT for TOP, LEFT for RIGHT, and so on.
constexpr StartPoint Opposite(StartPoint side)
{
    switch (side)
    {
    case StartPoint::TOP:
        return StartPoint::BOT;
    case StartPoint::BOT:
        return StartPoint::TOP;
    case StartPoint::LEFT:
        return StartPoint::RIGHT;
    case StartPoint::RIGHT:
        return StartPoint::LEFT;
    case StartPoint::CENTER:
        return StartPoint::CENTER;
    }
    return StartPoint::CENTER;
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
