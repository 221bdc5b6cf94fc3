// The level record grammar and the static helpers that interpret cell codes and rotations.
//
// A record is   header : mode : tag : cells
//   header  "Size0" R "x0" C — only the digits at positions 5 (R) and 8 (C) are read
//   mode    free text; "colors" makes a multi-colour level, "Loop" a loop level
//   tag     free text, never read
//   cells   R × C cell tokens joined with "_", row-major; further tokens are ignored
// A cell token is TT r [c]: a two-digit cell code, the solution rotation and, for sources and
// targets of multi-colour levels, a colour digit. In a loop level every token is followed by
// "(top,left,bottom,right)"; a value other than exactly "-1" opens the border cell beside it.
//
// Every operation is static and keeps no state. Malformed input throws LevelFormatError (the
// problem, naming the token or field); ParseCatalogueEntry turns that into a ConfigError naming
// the catalogue and the entry index. No parse reads outside its input.
#pragma once

#include "board/BoardTypes.h"
#include "engine/ObjectPool.h"
#include "levels/LevelConfig.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel
{

class DataTextConfig;
class GameConfig;

// A record that does not follow the grammar.
class LevelFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Cell codes of the level text.
struct CellCode
{
    static constexpr int STRAIGHT = 10;
    static constexpr int CURVE = 20;
    static constexpr int CROSS = 30;
    static constexpr int SOURCE_STRAIGHT = 11;
    static constexpr int SOURCE_CURVE = 21;
    static constexpr int SOURCE_CROSS = 31;
    static constexpr int SOURCE_END = 51;
    static constexpr int TARGET_STRAIGHT = 12;
    static constexpr int TARGET_CURVE = 22;
    static constexpr int TARGET_CROSS = 32;
    static constexpr int TARGET_END = 52;
};

// One decoded cell token.
struct CellToken
{
    int code = 0;     // the two-digit cell code
    int trueRot = 0;  // solution rotation, 0-3
    int color = 0;    // colour digit (sources and targets of multi-colour levels), else 0
    int lineType = 0; // outlet layout of a source or target (0 end, 1 straight, 2 curve, 3 cross)
};

// Catalogue indices [first, end) that a size class draws its records from.
struct SpawnRange
{
    int first = 0;
    int end = 0;
    constexpr bool Contains(int index) const { return index >= first && index < end; }
    constexpr int Count() const { return end - first; }
};

// A record split into its parts and parsed.
struct ParsedLevel
{
    int rows = 0; // R, playable rows
    int cols = 0; // C, playable columns
    std::string mode;
    bool isMultiColor = false;
    bool isLoop = false;
    std::vector<std::string> tokens; // the cells field split on "_"
    LevelConfig config;
};

class LevelHelper
{
public:
    // ---- The grammar ----
    static bool IsMultiColor(std::string_view mode);
    static bool IsLoopLevel(std::string_view mode);
    // Parses one record (trimmed first).
    static ParsedLevel ParseLevel(std::string_view record);
    // Entry `index` of a catalogue, parsed; errors name the catalogue and the entry.
    static ParsedLevel ParseCatalogueEntry(const DataTextConfig& catalogue, std::string_view catalogueName,
                                           int index);
    // The full board grid, rowSize × colSize with the border ring, from the playable tokens.
    static StringGrid GetGridValue(const std::vector<std::string>& tokens, int rowSize, int colSize,
                                   bool isLoop);
    // Code, solution rotation, colour and line type of a (trimmed) cell token.
    static CellToken DecodeToken(std::string_view token, bool isMultiColor);

    // ---- Cell codes ----
    // The kind of a cell code (NONE for any code outside the table).
    static GridType GetType(int gridType);
    // The template a cell code is spawned from.
    static const Engine::NodeTemplate& GetGridObj(const GameConfig& config, int gridType);
    // The same by kind; walls and unknown kinds give the empty cell's template.
    static const Engine::NodeTemplate& GetGridObj(const GameConfig& config, GridType type);
    static bool IsSourceGird(int gridType);
    static bool IsTargetGrid(int gridType);
    static int GetSourceStyle(int code);
    static int GetTargetStyle(int code);
    // Line type passed to the cell: the source or target style, 0 for every other code.
    static int GetLineType(int code);

    // ---- Rotations ----
    // Quarter turns still needed to go from rotCurrent to rotTrue.
    static int CalculatorMissingRot(int rotCurrent, int rotTrue)
    {
        return ((rotTrue - rotCurrent + 4) % 4 + 4) % 4;
    }
    // The rotation before numberAdd quarter turns were applied.
    static int CalculatorUndoRot(int rotCurrent, int numberAdd)
    {
        return ((rotCurrent - numberAdd + 4) % 4 + 4) % 4;
    }

    // ---- Catalogue indices by size class ----
    // The classic records of size classes 3-8; any other class draws from the records past them.
    static constexpr SpawnRange LevelSpawnRange(int matrix)
    {
        switch (matrix)
        {
        case 3:
            return {2, 13};
        case 4:
            return {13, 24};
        case 5:
            return {24, 39};
        case 6:
            return {39, 68};
        case 7:
            return {68, 97};
        case 8:
            return {97, 115};
        default:
            return {115, 1134};
        }
    }
    // The mix-colour records of size classes 4-8; any other class draws from the records past them.
    static constexpr SpawnRange MixLevelSpawnRange(int matrix)
    {
        switch (matrix)
        {
        case 4:
            return {0, 2};
        case 5:
            return {2, 12};
        case 6:
            return {12, 18};
        case 7:
            return {18, 34};
        case 8:
            return {34, 41};
        default:
            return {41, 658};
        }
    }
    // A record of the class's range, drawn with the seed.
    static int GetLevelSpawn(int matrix, int seed);
    static int GetMixLevelSpawn(int matrix, int seed);

    // ---- Authoring helpers (assemble larger square levels from quadrants) ----
    static StringGrid SplitLevel(const std::vector<std::string>& flat, int size);
    static StringGrid MergeLevel(const std::vector<StringGrid>& quadrants, int size);
    static std::array<std::string, 4> GetNewlevel(int size, const StringGrid& grid);

    // ---- Text helpers shared by the parsers ----
    static std::string_view Trim(std::string_view text);
    static std::vector<std::string> Split(std::string_view text, char separator);
    // A whole decimal number (surrounding white space and one sign allowed), or nothing.
    static std::optional<int32_t> ParseInt32(std::string_view text);
};

} // namespace Korvel
