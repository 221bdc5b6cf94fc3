// A parsed level record: the board size with its border ring, the four border wall arrays
// (1 plain, 2 pipe) and the grid of cell tokens. A value record, copied rather than shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Korvel
{

using StringGrid = std::vector<std::vector<std::string>>;

struct LevelConfig
{
    int32_t rowSize = 0; // rows of the full board, border rows included (R + 2)
    int32_t colSize = 0; // columns of the full board, border columns included (C + 2)
    std::vector<int32_t> topWall;
    std::vector<int32_t> botWall;
    std::vector<int32_t> leftWall;
    std::vector<int32_t> rightWall;
    StringGrid gridTypes; // [row][column]; row 0 is the top row

    LevelConfig() = default;
    // Every position of the grid must hold a whole number (trimmed); the border values are kept
    // in the wall arrays. Throws LevelFormatError naming the position otherwise.
    LevelConfig(int32_t rowSize, int32_t colSize, StringGrid gridTypes);
};

} // namespace Korvel
