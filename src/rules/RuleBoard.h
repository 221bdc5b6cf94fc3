// A compact model of a level board for the authoring tools (generator, solver, validator,
// stats): a grid of small cells with 4-bit line-end masks, checked with the board's own spread
// (rules/Spread.h). No nodes, no events.
//
// Sections: the cell and board records, the flow check, the solution walk of one-way levels.
// A board is filled cell by cell (the tools build one from a level record, which this module
// does not parse) and then finished with Finish().
#pragma once

#include "rules/FlowRules.h"
#include "rules/Spread.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvel
{

namespace Rules
{

// One position of the board, border ring included.
struct RuleCell
{
    GridType type = GridType::NONE;
    bool exists = false; // false for the four corners (no cell is spawned there)
    bool isPipe = false; // a border wall with a pipe opening
    int8_t style = 0;    // line type of a source or target: 0 end, 1 straight, 2 curve, 3 cross
    int8_t trueRot = 0;
    int8_t color = 0;
    SideMask baseMask = 0; // line ends at rotation 0 (walls: their fixed ends with a pipe)
    bool isFixed = false;  // a block placed from a choose-block palette: it never turns

    bool IsRotatable() const { return !isFixed && Rules::IsRotatable(type); }
    // Rotations r and r + 2 give the same line ends (straights and style-1 sources and targets).
    bool IsHalfTurnSymmetric() const { return baseMask == (SIDE_LEFT | SIDE_RIGHT); }
};

// Rules that depend on the level number and the feature switches, not on the record.
struct RuleOptions
{
    // One-way level: straights and curves reached by the solution walk accept flow only
    // through the side the walk entered them.
    bool oneWay = false;
    // Laser effect: plain walls get line ends too (they catch the beam; nothing passes them).
    bool laserWalls = false;
};

// The outcome of one flow check.
struct FlowResult
{
    // Per position: the distinct colours that reached it, as a set, and the colour of the cell
    // after mixing (-1 when dry).
    std::vector<ColorMask> colors;
    std::vector<int8_t> mixed;
    int litTargets = 0;
    bool won = false; // every target reached by exactly its own colour (and at least one target)
    bool Wet(int index) const { return colors[static_cast<size_t>(index)] != 0; }
};

class RuleBoard
{
public:
    int rows = 0; // playable rows and columns
    int cols = 0;
    int height = 0; // with the border ring: rows + 2, cols + 2
    int width = 0;
    bool isMultiColor = false;
    bool isLoop = false;
    std::string mode;
    std::vector<RuleCell> cells;    // height * width, row-major
    std::vector<int> playable;      // playable positions, row-major
    std::vector<int> sources;       // in spawn order
    std::vector<int> targets;       // in spawn order
    std::vector<int> rotatable;     // playable positions that turn, row-major
    std::vector<int16_t> neighbour; // [index * 4 + side]: the position beyond that side, or -1
    std::vector<int16_t> opposite;  // per position: the wall a pipe wall leads to, or -1

    // Sizes the board (border ring included) with every position empty and absent.
    void Resize(int playableRows, int playableCols);
    // Fills the position lists and the neighbour and pipe tables from `cells`.
    void Finish();

    int Index(int row, int col) const { return row * width + col; }
    int Row(int index) const { return index / width; }
    int Col(int index) const { return index % width; }
    const RuleCell& At(int index) const { return cells[static_cast<size_t>(index)]; }

    // Line ends of a position at a rotation (walls and empty cells ignore the rotation).
    SideMask Ends(int index, int rot, const RuleOptions& options = {}) const
    {
        const RuleCell& cell = At(index);
        if (cell.type == GridType::WALL)
        {
            return (cell.isPipe || options.laserWalls) ? cell.baseMask : SideMask{0};
        }
        return RotateMask(cell.baseMask, rot);
    }
    // The rotations of every position at the solution (walls and empty cells 0).
    std::vector<int8_t> SolutionRotations() const;
    // Rotations of the playable rotatable cells in row-major order, spread onto positions.
    std::vector<int8_t> FromPlayableRotations(const std::vector<int>& playableRots) const;

    // The game's connection check at the given rotations (one per position). `inlineOrigin`
    // (one-way levels, from OneWayInlines) holds per position the side a one-way block accepts at
    // its solution rotation, -1 for cells that are not one-way blocks; empty means none.
    FlowResult Check(const std::vector<int8_t>& rots, const RuleOptions& options = {},
                     const std::vector<int8_t>& inlineOrigin = {}) const;
    // The solution walk of a one-way level: per position the entry side the walk recorded for a
    // straight or curve (the side it accepts at its solution rotation), -1 for every other cell.
    std::vector<int8_t> OneWayInlines(const RuleOptions& options = {}) const;
    // The side a one-way block accepts at rotation `rot`, given the side it accepts at its
    // solution rotation.
    int InlineAt(int index, int rot, int origin) const { return OneWayEntry(origin, rot, At(index).trueRot); }
    // True when some pipe wall leads to a wall without a pipe: only then does the laser switch
    // change where flow goes (a plain wall with laser ends passes flow into its playable cell).
    bool HasUnpairedPipe() const;

private:
    // The spread's view with every rotatable cell's line ends left out: walls with their pipe
    // openings, roles, sides in the board, pipe partners (filled by Finish).
    std::vector<FlowCell> m_FixedView;
    // The spread's view of the board at `rots` (one-way entries only when the options ask).
    std::vector<FlowCell> View(const std::vector<int8_t>& rots, const RuleOptions& options,
                               const std::vector<int8_t>& inlineOrigin) const;
};

} // namespace Rules
} // namespace Korvel
