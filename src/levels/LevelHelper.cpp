/*
 * Turns the text of a level record into a bordered grid of cell strings, and turns cell codes into
 * grid types, templates and line styles. Parsing runs from ParseLevel through Split to
 * GetGridValue, which lays the tokens inside a ring of border cells; DecodeToken is a separate
 * step that reads one token's code, rotation and colour. Bad text is reported by throwing
 * LevelFormatError, which ParseCatalogueEntry rethrows as a ConfigError naming the catalogue and
 * entry. The functions here keep no state between calls. The last group works the other way,
 * building grids and record fields for authoring.
 */
#include "levels/LevelHelper.h"

#include "levels/DataTextConfig.h"
#include "levels/GameConfig.h"
#include "levels/RandomHelper.h"
#include "tools/ConfigError.h"

#include <algorithm>
#include <limits>

namespace Korvel
{

namespace
{

// Fixed set of ASCII blanks: unlike std::isspace it does not depend on the locale and accepts a
// negative char without undefined behaviour.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Keeps error messages short when a whole record is passed in: 45 characters show as the first 40
// plus "...", while exactly 40 show unchanged.
std::string Quote(std::string_view text)
{
    constexpr size_t MAX_SHOWN = 40;
    std::string shown(text.substr(0, MAX_SHOWN));
    if (text.size() > MAX_SHOWN)
    {
        shown += "...";
    }
    return "'" + shown + "'";
}

std::string TokenName(size_t index, std::string_view token)
{
    return "cell token " + std::to_string(index) + " " + Quote(token);
}

} // namespace

// ---- Text helpers -------------------------------------------------------------------------

std::string_view LevelHelper::Trim(std::string_view text)
{
    // Narrows the view from both ends without copying, so the result points into the caller's text
    // and must not outlive it. The begin < end tests stop both loops on all-blank text, which
    // gives an empty view.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
    {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1]))
    {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Empty pieces are kept, so n separators always give n + 1 parts: "a__b" split on '_' gives "a",
// "" and "b", and empty text gives one empty part. The parts are copies and do not depend on the
// source text.
std::vector<std::string> LevelHelper::Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    parts.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    size_t start = 0;
    while (true)
    {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
        {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Reads a whole number strictly: blanks around it and one leading sign are accepted, but any other
// character, or no digit at all, gives nullopt instead of a partial value.
std::optional<int32_t> LevelHelper::ParseInt32(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
    {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
    {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : text)
    {
        if (!IsDigit(c))
        {
            return std::nullopt;
        }
        // Accumulates in 64 bits and checks after each digit, so a very long digit string is
        // turned down before the accumulator itself could overflow.
        value = value * 10 + (c - '0');
        // The limit is one above the int32 maximum because the sign is applied later: 2147483648
        // must get through here so that "-2147483648" can parse. Without the minus, the same
        // digits are rejected by the range check below.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
        {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// ---- The grammar --------------------------------------------------------------------------

bool LevelHelper::IsMultiColor(std::string_view mode)
{
    // A case-sensitive search anywhere in the mode text. It is independent of the Loop test, so
    // one mode can switch on both.
    return mode.find("colors") != std::string_view::npos;
}

bool LevelHelper::IsLoopLevel(std::string_view mode)
{
    return mode.find("Loop") != std::string_view::npos;
}

ParsedLevel LevelHelper::ParseLevel(std::string_view record)
{
    // Fields are counted with empty ones included, so "h:m:t:" passes this check and fails later
    // for want of tokens. The third field is not read, and fields after the fourth are ignored.
    std::vector<std::string> fields = Split(Trim(record), ':');
    if (fields.size() < 4)
    {
        throw LevelFormatError("the record has " + std::to_string(fields.size()) +
                               " field(s) separated by ':', four are needed (header:mode:tag:cells)");
    }
    const std::string& header = fields[0];
    // The length check must come first, since positions 5 and 8 are indexed next.
    if (header.size() < 9)
    {
        throw LevelFormatError("header " + Quote(header) +
                               " is shorter than nine characters (e.g. Size04x04)");
    }
    if (!IsDigit(header[5]) || !IsDigit(header[8]))
    {
        throw LevelFormatError("header " + Quote(header) + " needs decimal digits at positions 5 and 8");
    }
    ParsedLevel level;
    // Each dimension is a single digit, 0 to 9. In "Size04x06" position 5 holds '4' and position 8
    // holds '6', giving 4 rows and 6 columns; the other header characters are not checked.
    level.rows = header[5] - '0';
    level.cols = header[8] - '0';
    level.mode = fields[1];
    level.isMultiColor = IsMultiColor(level.mode);
    level.isLoop = IsLoopLevel(level.mode);
    level.tokens = Split(Trim(fields[3]), '_');
    // Two more per direction for the border ring: a 4 x 4 level becomes a 6 x 6 grid with the
    // playable cells at indices 1 to 4. level.rows and level.cols keep the size without the ring.
    int rowSize = level.rows + 2;
    int colSize = level.cols + 2;
    // level.tokens keeps the text as written, including a loop token's parentheses, while the grid
    // stored in config holds only the cell part.
    StringGrid grid = GetGridValue(level.tokens, rowSize, colSize, level.isLoop);
    level.config = LevelConfig(rowSize, colSize, std::move(grid));
    return level;
}

ParsedLevel LevelHelper::ParseCatalogueEntry(const DataTextConfig& catalogue, std::string_view catalogueName,
                                             int index)
{
    std::string field = "entry " + std::to_string(index);
    // Negative indices are refused before the cast to size_t below, which would turn -1 into a
    // huge position.
    if (index < 0 || index >= catalogue.totalItem())
    {
        throw ConfigError(std::string(catalogueName), field,
                          "no such entry (the catalogue has " + std::to_string(catalogue.totalItem()) + ")");
    }
    // Adds the catalogue name and entry number, which ParseLevel does not know, to the message.
    // Only format errors are translated; other exceptions pass through unchanged.
    try
    {
        return ParseLevel(catalogue.listText[static_cast<size_t>(index)]);
    }
    catch (const LevelFormatError& error)
    {
        throw ConfigError(std::string(catalogueName), field, error.what());
    }
}

namespace
{

// A loop level's token: its cell text and the opening list in its parentheses (-1 closed, any
// other value open), in the order top, left, bottom, right.
struct LoopToken
{
    // The text before '(', moved into the grid as the cell's token once the borders are marked.
    std::string cell;
    std::vector<std::string> opens;
};

void CheckGridSize(size_t tokenCount, int rowSize, int colSize)
{
    // Must precede the multiplication: a size below 2 would go negative and wrap when cast to
    // size_t. It also guarantees that the grid has a first row, which OpenBorders reads for its
    // width.
    if (rowSize < 2 || colSize < 2)
    {
        throw LevelFormatError("board size " + std::to_string(rowSize) + " x " + std::to_string(colSize) +
                               " has no room for the border ring");
    }
    size_t needed = static_cast<size_t>(rowSize - 2) * static_cast<size_t>(colSize - 2);
    // Surplus tokens are accepted and never read; only a shortage is an error, because
    // GetGridValue indexes the list without further checks.
    if (tokenCount < needed)
    {
        throw LevelFormatError("the cells field holds " + std::to_string(tokenCount) + " token(s), " +
                               std::to_string(rowSize - 2) + " x " + std::to_string(colSize - 2) + " = " +
                               std::to_string(needed) + " are needed");
    }
}

LoopToken SplitLoopToken(size_t index, const std::string& token)
{
    size_t open = token.find('(');
    if (open == std::string::npos)
    {
        throw LevelFormatError(TokenName(index, token) + " of a loop level has no '(' opening list");
    }
    // Finds the first ')' in the token, so one standing before '(' is an error even if another
    // follows. Text after the closing parenthesis is dropped.
    size_t close = token.find(')');
    if (close == std::string::npos || close < open)
    {
        throw LevelFormatError(TokenName(index, token) + " of a loop level has no ')' after its '('");
    }
    return {token.substr(0, open),
            LevelHelper::Split(LevelHelper::Trim(std::string_view(token).substr(open + 1, close - open - 1)),
                               ',')};
}

// Whether side `side` of a loop token opens onto the border beside it.
bool OpensSide(const LoopToken& loop, size_t side, size_t index, const std::string& token)
{
    // Checked only when a side is actually needed, so a cell away from the ring may carry a short
    // list, while one on the right edge must have four values.
    if (side >= loop.opens.size())
    {
        throw LevelFormatError(TokenName(index, token) + " of a loop level has " +
                               std::to_string(loop.opens.size()) + " opening value(s), value " +
                               std::to_string(side) + " is needed here");
    }
    return loop.opens[side] != "-1";
}

// Marks "2" on the border cells the playable cell (row, col) opens onto; only a cell next to the
// ring reads the opening value of the side that faces it.
void OpenBorders(StringGrid& grid, int row, int col, const LoopToken& loop, size_t index,
                 const std::string& token)
{
    auto rowSize = static_cast<int>(grid.size());
    auto colSize = static_cast<int>(grid[0].size());
    auto mark = [&](int r, int c)
    {
        grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = "2";
    };
    // The four tests are independent, not a chain, because a corner cell faces two sides and the
    // cell of a one-column board faces both left and right. The ring's own corners face no
    // playable cell and stay "1".
    if (row == 1 && OpensSide(loop, 0, index, token))
    {
        mark(0, col);
    }
    if (col == 1 && OpensSide(loop, 1, index, token))
    {
        mark(row, 0);
    }
    if (row == rowSize - 2 && OpensSide(loop, 2, index, token))
    {
        mark(rowSize - 1, col);
    }
    if (col == colSize - 2 && OpensSide(loop, 3, index, token))
    {
        mark(row, colSize - 1);
    }
}

} // namespace

StringGrid LevelHelper::GetGridValue(const std::vector<std::string>& tokens, int rowSize, int colSize,
                                     bool isLoop)
{
    CheckGridSize(tokens.size(), rowSize, colSize);
    // The border ring is walls ("1") but where a loop cell opens onto it.
    StringGrid grid(static_cast<size_t>(rowSize),
                    std::vector<std::string>(static_cast<size_t>(colSize), "1"));
    for (int i = 1; i < rowSize - 1; ++i)
    {
        for (int j = 1; j < colSize - 1; ++j)
        {
            // Tokens are row-major over the playable cells only, so the ring is subtracted from
            // both indices. With colSize 6, grid cell (2, 3) reads token (2 - 1) * 4 + (3 - 1) =
            // 6.
            size_t index = static_cast<size_t>((i - 1) * (colSize - 2) + (j - 1));
            const std::string& token = tokens[index];
            std::string& cell = grid[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (!isLoop)
            {
                cell = token;
                continue;
            }
            // Every token of a loop level needs its parentheses, even an inner one whose openings
            // are not used.
            LoopToken loop = SplitLoopToken(index, token);
            OpenBorders(grid, i, j, loop, index, token);
            cell = std::move(loop.cell);
        }
    }
    return grid;
}

CellToken LevelHelper::DecodeToken(std::string_view token, bool isMultiColor)
{
    // Guards the fixed positions read below: two characters of code, then one of rotation. The
    // caller is expected to have trimmed the token, since a leading blank would shift them.
    if (token.size() < 3)
    {
        throw LevelFormatError("cell token " + Quote(token) + " is shorter than three characters");
    }
    std::optional<int32_t> code = ParseInt32(token.substr(0, 2));
    if (!code)
    {
        throw LevelFormatError("cell token " + Quote(token) + " does not start with a two-digit cell code");
    }
    // The digit test rejects characters below '0', which the comparison with '3' alone would let
    // through.
    if (!IsDigit(token[2]) || token[2] > '3')
    {
        throw LevelFormatError("cell token " + Quote(token) + " has solution rotation '" +
                               std::string(1, token[2]) + "', 0-3 expected");
    }
    CellToken cell;
    cell.code = *code;
    cell.trueRot = token[2] - '0';
    cell.lineType = GetLineType(cell.code);
    // Colour is optional: it is read only for a source or target on a multi-colour level, and only
    // if a fourth character exists. Otherwise cell.color keeps its default. For such a cell, "23"
    // after the code means rotation 2 and colour 3.
    if ((IsSourceGird(cell.code) || IsTargetGrid(cell.code)) && isMultiColor && token.size() >= 4)
    {
        if (!IsDigit(token[3]))
        {
            throw LevelFormatError("cell token " + Quote(token) + " has colour '" + std::string(1, token[3]) +
                                   "', a digit 0-9 expected");
        }
        cell.color = token[3] - '0';
    }
    return cell;
}

// ---- Cell codes ---------------------------------------------------------------------------

GridType LevelHelper::GetType(int gridType)
{
    // The plain shapes are matched directly; the source and target families each fold four codes
    // into one type. An unknown code gives NONE rather than an error, and so ends up with noneObj
    // in GetGridObj.
    switch (gridType)
    {
    case CellCode::STRAIGHT:
        return GridType::GRID_STRAIGHT;
    case CellCode::CURVE:
        return GridType::GRID_CURVE;
    case CellCode::CROSS:
        return GridType::GRID_CROSS;
    default:
        break;
    }
    if (IsSourceGird(gridType))
    {
        return GridType::GRID_SOURCE;
    }
    if (IsTargetGrid(gridType))
    {
        return GridType::GRID_TARGET;
    }
    return GridType::NONE;
}

const Engine::NodeTemplate& LevelHelper::GetGridObj(const GameConfig& config, int gridType)
{
    return GetGridObj(config, GetType(gridType));
}

const Engine::NodeTemplate& LevelHelper::GetGridObj(const GameConfig& config, GridType type)
{
    switch (type)
    {
    case GridType::GRID_STRAIGHT:
        return config.straightObj;
    case GridType::GRID_CURVE:
        return config.curveObj;
    case GridType::GRID_CROSS:
        return config.crossObj;
    case GridType::GRID_SOURCE:
        return config.sourceObj;
    case GridType::GRID_TARGET:
        return config.targetObj;
    default:
        return config.noneObj;
    }
}

bool LevelHelper::IsSourceGird(int gridType)
{
    return gridType == CellCode::SOURCE_STRAIGHT || gridType == CellCode::SOURCE_CURVE ||
           gridType == CellCode::SOURCE_CROSS || gridType == CellCode::SOURCE_END;
}

bool LevelHelper::IsTargetGrid(int gridType)
{
    return gridType == CellCode::TARGET_STRAIGHT || gridType == CellCode::TARGET_CURVE ||
           gridType == CellCode::TARGET_CROSS || gridType == CellCode::TARGET_END;
}

int LevelHelper::GetSourceStyle(int code)
{
    switch (code)
    {
    case CellCode::SOURCE_STRAIGHT:
        return 1;
    case CellCode::SOURCE_CURVE:
        return 2;
    case CellCode::SOURCE_CROSS:
        return 3;
    // SOURCE_END lands here along with every code that is not a source, so 0 alone does not tell
    // them apart.
    default:
        return 0;
    }
}

int LevelHelper::GetTargetStyle(int code)
{
    switch (code)
    {
    case CellCode::TARGET_STRAIGHT:
        return 1;
    case CellCode::TARGET_CURVE:
        return 2;
    case CellCode::TARGET_CROSS:
        return 3;
    default:
        return 0;
    }
}

// Sources and targets share the numbering 1 straight, 2 curve, 3 cross. Plain cells also return 0,
// the same value as the END codes, so test the cell's kind first if the difference matters.
int LevelHelper::GetLineType(int code)
{
    if (IsSourceGird(code))
    {
        return GetSourceStyle(code);
    }
    if (IsTargetGrid(code))
    {
        return GetTargetStyle(code);
    }
    return 0;
}

// ---- Catalogue indices --------------------------------------------------------------------

int LevelHelper::GetLevelSpawn(int matrix, int seed)
{
    // The seed is a by-value copy, so this call does not advance the caller's own seed; repeated
    // draws need a new seed passed in.
    SpawnRange range = LevelSpawnRange(matrix);
    return RandomHelper::RangeWithSeed(seed, range.first, range.end);
}

int LevelHelper::GetMixLevelSpawn(int matrix, int seed)
{
    SpawnRange range = MixLevelSpawnRange(matrix);
    return RandomHelper::RangeWithSeed(seed, range.first, range.end);
}

// ---- Authoring helpers --------------------------------------------------------------------

StringGrid LevelHelper::SplitLevel(const std::vector<std::string>& flat, int size)
{
    // The sign is tested first so that the casts only see non-negative sizes. Elements beyond size
    // * size are ignored, and size 0 gives an empty grid.
    if (size < 0 || flat.size() < static_cast<size_t>(size) * static_cast<size_t>(size))
    {
        throw LevelFormatError("SplitLevel: " + std::to_string(flat.size()) + " element(s) cannot fill a " +
                               std::to_string(size) + " x " + std::to_string(size) + " grid");
    }
    StringGrid grid(static_cast<size_t>(size), std::vector<std::string>(static_cast<size_t>(size)));
    for (int i = 0; i < size; ++i)
    {
        for (int j = 0; j < size; ++j)
        {
            grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = flat[static_cast<size_t>(i * size + j)];
        }
    }
    return grid;
}

// Joins four grids into one square, in the order top-left, top-right, bottom-left, bottom-right.
StringGrid LevelHelper::MergeLevel(const std::vector<StringGrid>& quadrants, int size)
{
    if (quadrants.size() < 4 || size < 0)
    {
        throw LevelFormatError("MergeLevel needs four quadrant grids");
    }
    // Rounds down, so for an odd size the right and bottom quadrants must be larger: with size 5,
    // h is 2 and quadrant 3 has to supply 3 x 3 cells.
    int h = size / 2;
    auto cell = [&](size_t q, int row, int col) -> const std::string&
    {
        const StringGrid& grid = quadrants[q];
        // The row is tested before the column, since the column test reads that row. Quadrants may
        // be larger than needed, but a missing cell throws.
        if (row >= static_cast<int>(grid.size()) ||
            col >= static_cast<int>(grid[static_cast<size_t>(row)].size()))
        {
            throw LevelFormatError("MergeLevel: quadrant " + std::to_string(q) + " has no cell [" +
                                   std::to_string(row) + ", " + std::to_string(col) + "]");
        }
        return grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
    };
    StringGrid merged(static_cast<size_t>(size), std::vector<std::string>(static_cast<size_t>(size)));
    for (int i = 0; i < size; ++i)
    {
        for (int j = 0; j < size; ++j)
        {
            std::string& out = merged[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (i < h && j < h)
            {
                out = cell(0, i, j);
            }
            else if (i < h)
            {
                out = cell(1, i, j - h);
            }
            else if (j < h)
            {
                out = cell(2, i - h, j);
            }
            else
            {
                out = cell(3, i - h, j - h);
            }
        }
    }
    return merged;
}

// Returns the four fields in the order ParseLevel expects, without the ':' between them. The mode
// "colors" makes the level multi-colour when read back.
std::array<std::string, 4> LevelHelper::GetNewlevel(int size, const StringGrid& grid)
{
    std::string cells;
    for (const auto& row : grid)
    {
        for (const auto& token : row)
        {
            if (!cells.empty())
            {
                cells += '_';
            }
            cells += token;
        }
    }
    // The "0" is fixed text, so size must be a single digit for the header to keep its digits at
    // positions 5 and 8: 4 gives "Size04x04". The size is not compared with the grid, so the
    // caller must pass matching values.
    std::string n = std::to_string(size);
    return {"Size0" + n + "x0" + n, "colors", "01", cells};
}

} // namespace Korvel
