/*
 * Turns a parsed level record into a rule board, cell by cell. The border ring becomes wall cells
 * read from the four wall arrays, the inside is decoded from the grid tokens, and the corners stay
 * non-existent. The board is finished once all cells are filled in.
 */
#include "levels/LevelBoard.h"

#include "levels/LevelHelper.h"

namespace Korvel
{

using namespace Rules;

RuleBoard LevelBoard::FromRecord(std::string_view record)
{
    return FromParsed(LevelHelper::ParseLevel(record));
}

RuleBoard LevelBoard::FromParsed(const ParsedLevel& level)
{
    RuleBoard board;
    // Resize is given the inner size, while the height and width read back below span the border
    // ring too: row 0 and row h - 1 are walls.
    board.Resize(level.config.rowSize - 2, level.config.colSize - 2);
    board.rows = level.rows;
    board.cols = level.cols;
    board.isMultiColor = level.isMultiColor;
    board.isLoop = level.isLoop;
    board.mode = level.mode;
    const int h = board.height;
    const int w = board.width;
    for (int r = 0; r < h; ++r)
    {
        for (int c = 0; c < w; ++c)
        {
            RuleCell& cell = board.cells[static_cast<size_t>(r * w + c)];
            bool top = r == 0;
            bool bot = r == h - 1;
            bool left = c == 0;
            bool right = c == w - 1;
            if ((top || bot) && (left || right))
            {
                continue; // a corner: nothing is spawned there
            }
            cell.exists = true;
            if (top || bot || left || right)
            {
                // The wall arrays are indexed by full board position, corners included, so r and c
                // need no offset.
                int code = top    ? level.config.topWall[static_cast<size_t>(c)]
                           : bot  ? level.config.botWall[static_cast<size_t>(c)]
                           : left ? level.config.leftWall[static_cast<size_t>(r)]
                                  : level.config.rightWall[static_cast<size_t>(r)];
                cell.type = GridType::WALL;
                cell.isPipe = code == 2;
                cell.baseMask = WallEnds(top || bot, true, false);
                continue;
            }
            std::string_view token =
                LevelHelper::Trim(level.config.gridTypes[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            CellToken decoded = LevelHelper::DecodeToken(token, level.isMultiColor);
            cell.type = LevelHelper::GetType(decoded.code);
            cell.trueRot = static_cast<int8_t>(decoded.trueRot);
            cell.color = static_cast<int8_t>(decoded.color);
            cell.style = static_cast<int8_t>(decoded.lineType);
            // Derived from the type and style, so both must be set first.
            cell.baseMask = KindEnds(cell.type, cell.style);
        }
    }
    board.Finish();
    return board;
}

} // namespace Korvel
