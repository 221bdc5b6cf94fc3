/*
 * Validates the grid of a level record and copies its outer ring into the four wall arrays,
 * leaving the cell tokens as text for later decoding.
 */
#include "levels/LevelConfig.h"

#include "levels/LevelHelper.h"

namespace Korvel
{

LevelConfig::LevelConfig(int32_t aRowSize, int32_t aColSize, StringGrid aGridTypes)
    : rowSize(aRowSize), colSize(aColSize), topWall(static_cast<size_t>(aColSize)),
      botWall(static_cast<size_t>(aColSize)), leftWall(static_cast<size_t>(aRowSize)),
      rightWall(static_cast<size_t>(aRowSize)), gridTypes(std::move(aGridTypes))
{
    // The row count is checked before the loop, and each row's length before its columns are read,
    // so the indexing below stays in range.
    if (gridTypes.size() != static_cast<size_t>(rowSize))
    {
        throw LevelFormatError("the grid has " + std::to_string(gridTypes.size()) + " rows, " +
                               std::to_string(rowSize) + " expected");
    }
    for (int i = 0; i < rowSize; ++i)
    {
        const auto& row = gridTypes[static_cast<size_t>(i)];
        if (row.size() != static_cast<size_t>(colSize))
        {
            throw LevelFormatError("grid row " + std::to_string(i) + " has " + std::to_string(row.size()) +
                                   " columns, " + std::to_string(colSize) + " expected");
        }
        for (int j = 0; j < colSize; ++j)
        {
            // Inner tokens are only proved to be numbers here; the parsed value is kept for border
            // positions alone.
            std::optional<int32_t> value = LevelHelper::ParseInt32(row[static_cast<size_t>(j)]);
            if (!value)
            {
                throw LevelFormatError("the token '" + row[static_cast<size_t>(j)] + "' at row " +
                                       std::to_string(i) + ", column " + std::to_string(j) +
                                       " is not a whole number");
            }
            // The four tests are independent because a corner belongs to two sides: the value at
            // row 0, column 0 goes to both topWall[0] and leftWall[0].
            if (i == 0)
            {
                topWall[static_cast<size_t>(j)] = *value;
            }
            if (i == rowSize - 1)
            {
                botWall[static_cast<size_t>(j)] = *value;
            }
            if (j == 0)
            {
                leftWall[static_cast<size_t>(i)] = *value;
            }
            if (j == colSize - 1)
            {
                rightWall[static_cast<size_t>(i)] = *value;
            }
        }
    }
}

} // namespace Korvel
