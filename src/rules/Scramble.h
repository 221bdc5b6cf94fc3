// The scramble: the rotation each rotatable cell starts a level at. Tutorial levels (1, 7, 15,
// and 8 in blank mode) start every cell that is not a target solved, and level 7 also the target
// at row 1, column 3; every other cell takes the next seeded draw in [0, 4).
#pragma once

namespace Korvel::Rules
{

constexpr bool StartsSolved(int playerLevel, bool isBlankMode, int row, int col, bool isTarget)
{
    bool tutorial =
        playerLevel == 1 || playerLevel == 7 || playerLevel == 15 || (playerLevel == 8 && isBlankMode);
    if (!tutorial)
    {
        return false;
    }
    if (!isTarget)
    {
        return true;
    }
    return playerLevel == 7 && row == 1 && col == 3;
}

// The starting rotation of one cell. `draw(seed)` is the seeded draw in [0, 4); `nextSeed` is the
// seed of the next draw and moves on only when a draw is taken.
template <typename Draw>
int ScrambleRotation(int playerLevel, bool isBlankMode, int row, int col, bool isTarget, int trueRot,
                     int& nextSeed, Draw&& draw)
{
    if (StartsSolved(playerLevel, isBlankMode, row, col, isTarget))
    {
        return trueRot;
    }
    return draw(nextSeed++);
}

} // namespace Korvel::Rules
