/*
 * Builds a rule board from a level record and works out which colours reach each cell for given
 * rotations. The board is a flat grid including the surrounding walls, and cells, rotations and
 * results share the index row * width + column. FromParsed fills the cells first and then links
 * neighbours and pipe walls, and SpreadFromSources follows those links. Check runs that walk to
 * judge a position, while OneWayInlines runs it on the solved position to record entry sides,
 * which Check can take as its `inlineOrigin`.
 */
#include "authoring/RuleBoard.h"

#include "board/GridHelper.h"
#include "levels/LevelHelper.h"

#include <algorithm>
#include <span>

namespace Korvel::Authoring
{

namespace
{

// Line ends of each shape before it is turned; Ends applies the rotation.
constexpr SideMask STRAIGHT_MASK = SIDE_LEFT | SIDE_RIGHT;
constexpr SideMask CURVE_MASK = SIDE_LEFT | SIDE_BOT;
constexpr SideMask CROSS_MASK = SIDE_LEFT | SIDE_RIGHT | SIDE_BOT;
constexpr SideMask END_MASK = SIDE_LEFT;
constexpr int MAX_COLORS = 10;
// Indexed by side number: 0 is up, 1 right, 2 down and 3 left. The neighbour table uses the same
// numbering.
constexpr std::array<int, 4> ROW_STEP = {-1, 0, 1, 0};
constexpr std::array<int, 4> COL_STEP = {0, 1, 0, -1};

// Sources and targets take their shape from the style number. Any value other than 1, 2 or 3 gives
// a single line end.
SideMask StyleMask(int style)
{
    switch (style)
    {
    case 1:
        return STRAIGHT_MASK;
    case 2:
        return CURVE_MASK;
    case 3:
        return CROSS_MASK;
    default:
        return END_MASK;
    }
}

ColorMask Bit(int color)
{
    return static_cast<ColorMask>(1u << static_cast<unsigned>(color));
}

// Per-position colour lists in arrival order, as the game's cells keep them.
struct ColorLists
{
    // Each position owns MAX_COLORS consecutive slots, so the third colour to reach position 12 is
    // stored in slot 122. The mask rejects repeats, so a list cannot outgrow its slots as long as
    // colours stay within 0 to 9.
    std::vector<int8_t> order;
    std::vector<int8_t> count;
    std::vector<ColorMask> mask;

    explicit ColorLists(size_t n) : order(n * MAX_COLORS), count(n), mask(n) {}
    void Add(int index, int color)
    {
        auto i = static_cast<size_t>(index);
        if ((mask[i] & Bit(color)) != 0)
        {
            return;
        }
        mask[i] = static_cast<ColorMask>(mask[i] | Bit(color));
        order[i * MAX_COLORS + static_cast<size_t>(count[i])] = static_cast<int8_t>(color);
        ++count[i];
    }
};

// The game's per-source walk: from each source in spawn order, flow passes to every neighbour
// whose line end faces a wet line end, never into a source and never twice in one colour; it
// enters targets and stops there, and a pipe wall hands it to its opposite wall. `enter(nb,
// facing)` may refuse a step (one-way blocks) or note where it came from.
template <typename Enter>
void SpreadFromSources(const RuleBoard& board, const std::vector<int8_t>& rots, const RuleOptions& options,
                       ColorLists& lists, Enter&& enter)
{
    // All sources get their own colour before any flow starts, so it comes first in their lists.
    for (int s : board.sources)
    {
        lists.Add(s, board.At(s).color);
    }
    std::vector<int> queue;
    queue.reserve(board.cells.size());
    for (int s : board.sources)
    {
        const int color = board.At(s).color;
        const ColorMask bit = Bit(color);
        queue.clear();
        queue.push_back(s);
        auto accepts = [&](int index)
        {
            // The mask is shared by all walks, so a second source of the same colour does not go
            // over cells the first one has already wetted. Cells wet in other colours stay open to
            // it.
            return board.At(index).type != GridType::GRID_SOURCE &&
                   (lists.mask[static_cast<size_t>(index)] & bit) == 0;
        };
        for (size_t head = 0; head < queue.size(); ++head)
        {
            int v = queue[head];
            const RuleCell& cell = board.At(v);
            if (cell.type == GridType::GRID_TARGET)
            {
                continue; // flow enters targets and never leaves them
            }
            SideMask ends = board.Ends(v, rots[static_cast<size_t>(v)], options);
            for (int side : QUERY_ORDER)
            {
                if ((ends & (1u << side)) == 0)
                {
                    continue;
                }
                // On a board 5 wide, leaving cell 7 through side 1 reads entry 29, which is cell
                // 8; the flow then has to meet a line end on that cell's side 3.
                int nb = board.neighbour[static_cast<size_t>(v * 4 + side)];
                if (nb < 0 || !accepts(nb))
                {
                    continue;
                }
                int facing = OppositeSide(side);
                // `enter` is asked last, so whatever it records belongs to a step that is really
                // taken. A refused cell is not marked and can still be entered from another side.
                if ((board.Ends(nb, rots[static_cast<size_t>(nb)], options) & (1u << facing)) == 0 ||
                    !enter(nb, facing))
                {
                    continue;
                }
                queue.push_back(nb);
                lists.Add(nb, color);
            }
            // The jump to the opposite wall asks neither for matching line ends nor for `enter`.
            // Whether flow gets any further depends on that wall's own ends when its turn in the
            // queue comes.
            int other = board.opposite[static_cast<size_t>(v)];
            if (cell.type == GridType::WALL && other >= 0 && accepts(other))
            {
                queue.push_back(other);
                lists.Add(other, color);
            }
        }
    }
}

} // namespace

RuleBoard RuleBoard::FromRecord(std::string_view record)
{
    return FromParsed(LevelHelper::ParseLevel(record));
}

RuleBoard RuleBoard::FromParsed(const ParsedLevel& level)
{
    RuleBoard board;
    board.rows = level.rows;
    board.cols = level.cols;
    board.height = level.config.rowSize;
    board.width = level.config.colSize;
    board.isMultiColor = level.isMultiColor;
    board.isLoop = level.isLoop;
    board.mode = level.mode;
    const int h = board.height;
    const int w = board.width;
    // Corners keep `exists` false, and the linking pass below relies on that to leave them out.
    board.cells.assign(static_cast<size_t>(h * w), RuleCell{});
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
                int code = top    ? level.config.topWall[static_cast<size_t>(c)]
                           : bot  ? level.config.botWall[static_cast<size_t>(c)]
                           : left ? level.config.leftWall[static_cast<size_t>(r)]
                                  : level.config.rightWall[static_cast<size_t>(r)];
                cell.type = GridType::WALL;
                cell.isPipe = code == 2;
                // A wall's line runs across the border: up and down in the top and bottom rows,
                // left and right in the side columns.
                cell.baseMask = (top || bot) ? (SIDE_TOP | SIDE_BOT) : (SIDE_LEFT | SIDE_RIGHT);
                continue;
            }
            std::string_view token =
                LevelHelper::Trim(level.config.gridTypes[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            CellToken decoded = LevelHelper::DecodeToken(token, level.isMultiColor);
            cell.type = LevelHelper::GetType(decoded.code);
            cell.trueRot = static_cast<int8_t>(decoded.trueRot);
            cell.color = static_cast<int8_t>(decoded.color);
            cell.style = static_cast<int8_t>(decoded.lineType);
            switch (cell.type)
            {
            case GridType::GRID_STRAIGHT:
                cell.baseMask = STRAIGHT_MASK;
                break;
            case GridType::GRID_CURVE:
                cell.baseMask = CURVE_MASK;
                break;
            case GridType::GRID_CROSS:
                cell.baseMask = CROSS_MASK;
                break;
            case GridType::GRID_SOURCE:
            case GridType::GRID_TARGET:
                cell.baseMask = StyleMask(cell.style);
                break;
            default:
                cell.baseMask = 0;
                break;
            }
            // Cells are visited row by row, so the index lists are in row order. For `sources`
            // this is the order in which flow is spread, and so it affects the order of colours in
            // a cell.
            int index = r * w + c;
            board.playable.push_back(index);
            if (cell.type == GridType::GRID_SOURCE)
            {
                board.sources.push_back(index);
            }
            else if (cell.type == GridType::GRID_TARGET)
            {
                board.targets.push_back(index);
            }
            if (cell.IsRotatable())
            {
                board.rotatable.push_back(index);
            }
        }
    }
    // A second pass is needed because a link may point to a cell further on, whose `exists` must
    // already be known. Each cell has four entries, one per side, and -1 means there is nothing to
    // flow into.
    board.neighbour.assign(static_cast<size_t>(h * w * 4), -1);
    board.opposite.assign(static_cast<size_t>(h * w), -1);
    for (int r = 0; r < h; ++r)
    {
        for (int c = 0; c < w; ++c)
        {
            int index = r * w + c;
            if (!board.cells[static_cast<size_t>(index)].exists)
            {
                continue;
            }
            for (int side = 0; side < 4; ++side)
            {
                int nr = r + ROW_STEP[static_cast<size_t>(side)];
                int nc = c + COL_STEP[static_cast<size_t>(side)];
                if (nr < 0 || nc < 0 || nr >= h || nc >= w ||
                    !board.cells[static_cast<size_t>(nr * w + nc)].exists)
                {
                    continue;
                }
                board.neighbour[static_cast<size_t>(index * 4 + side)] = static_cast<int16_t>(nr * w + nc);
            }
            const RuleCell& cell = board.cells[static_cast<size_t>(index)];
            if (cell.type == GridType::WALL && cell.isPipe)
            {
                // Only the coordinate on the border is flipped. On a 5 x 5 grid the top wall in
                // column 2 (index 2) leads to row 4, index 22, and the left wall in row 2 (index
                // 10) leads to index 14.
                int orow = r == h - 1 ? 0 : (r == 0 ? h - 1 : r);
                int ocol = c == w - 1 ? 0 : (c == 0 ? w - 1 : c);
                int other = orow * w + ocol;
                // The link is set even if the far wall is not a pipe; HasUnpairedPipe looks for
                // exactly that case.
                if (board.cells[static_cast<size_t>(other)].exists)
                {
                    board.opposite[static_cast<size_t>(index)] = static_cast<int16_t>(other);
                }
            }
        }
    }
    return board;
}

// Walls ignore `rot`. A wall that is not a pipe has no line ends unless the laserWalls option is
// on, so flow cannot enter it.
SideMask RuleBoard::Ends(int index, int rot, const RuleOptions& options) const
{
    const RuleCell& cell = At(index);
    if (cell.type == GridType::WALL)
    {
        return (cell.isPipe || options.laserWalls) ? cell.baseMask : SideMask{0};
    }
    return RotateMask(cell.baseMask, rot);
}

// The result has one entry per grid position, walls and corners included. Positions that cannot be
// turned stay at 0.
std::vector<int8_t> RuleBoard::SolutionRotations() const
{
    std::vector<int8_t> rots(cells.size(), 0);
    for (int index : rotatable)
    {
        rots[static_cast<size_t>(index)] = At(index).trueRot;
    }
    return rots;
}

// Takes one number per playable cell in row order. Entries for fixed cells are passed over but
// still count, which keeps the two lists in step; cells beyond a short list stay at 0.
std::vector<int8_t> RuleBoard::FromPlayableRotations(const std::vector<int>& playableRots) const
{
    std::vector<int8_t> rots(cells.size(), 0);
    for (size_t i = 0; i < playable.size() && i < playableRots.size(); ++i)
    {
        if (At(playable[i]).IsRotatable())
        {
            // Folds any number of quarter turns into 0 to 3: 5 becomes 1 and -1 becomes 3.
            rots[static_cast<size_t>(playable[i])] = static_cast<int8_t>(playableRots[i] & 3);
        }
    }
    return rots;
}

bool RuleBoard::HasUnpairedPipe() const
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        int other = opposite[i];
        // Only pipe walls have an opposite entry, so a value of 0 or more already says that this
        // side is a pipe.
        if (other >= 0 && !At(other).isPipe)
        {
            return true;
        }
    }
    return false;
}

// An empty `inlineOrigin` switches the one-way rule off even if the option is set; otherwise it
// needs an entry for every grid position. `rots` is indexed by grid position too.
FlowResult RuleBoard::Check(const std::vector<int8_t>& rots, const RuleOptions& options,
                            const std::vector<int8_t>& inlineOrigin) const
{
    const size_t n = cells.size();
    ColorLists lists(n);
    const bool oneWay = options.oneWay && !inlineOrigin.empty();
    SpreadFromSources(*this, rots, options, lists,
                      [&](int nb, int facing)
                      {
                          auto at = static_cast<size_t>(nb);
                          // A negative origin means the cell may be entered from any side.
                          // Otherwise the recorded side is adjusted by InlineAt to the cell's
                          // present rotation, and flow has to come in there.
                          return !oneWay || inlineOrigin[at] < 0 ||
                                 InlineAt(nb, rots[at], inlineOrigin[at]) == facing;
                      });
    FlowResult result;
    // Only the mask is moved out; the colour order and counts are still read below.
    result.colors = std::move(lists.mask);
    result.mixed.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        if (lists.count[i] > 0)
        {
            result.mixed[i] =
                static_cast<int8_t>(GetColorIndex(&lists.order[i * MAX_COLORS], lists.count[i]));
        }
    }
    for (int t : targets)
    {
        // The comparison is with the mix of everything that arrived, so being reached by the right
        // colour is not enough if another one changes the mix.
        if (result.mixed[static_cast<size_t>(t)] == At(t).color)
        {
            ++result.litTargets;
        }
    }
    // A board without targets never counts as won.
    result.won = !targets.empty() && result.litTargets == static_cast<int>(targets.size());
    return result;
}

// Cells the solved flow does not reach, and all shapes other than straights and curves, keep -1.
// If several colours enter a cell from different sides, the last entry recorded stands. Sides are
// those of the solved rotation, so Check has to convert them.
std::vector<int8_t> RuleBoard::OneWayInlines(const RuleOptions& options) const
{
    const size_t n = cells.size();
    std::vector<int8_t> origin(n, -1);
    std::vector<int8_t> rots = SolutionRotations();
    ColorLists lists(n);
    SpreadFromSources(*this, rots, options, lists,
                      [&](int nb, int facing)
                      {
                          GridType type = At(nb).type;
                          if (type == GridType::GRID_STRAIGHT || type == GridType::GRID_CURVE)
                          {
                              origin[static_cast<size_t>(nb)] = static_cast<int8_t>(facing);
                          }
                          return true;
                      });
    return origin;
}

int RuleBoard::GetColorIndex(const int8_t* colors, int count)
{
    return GridHelper::GetColorIndex(
        std::span<const int8_t>(colors, static_cast<size_t>(std::max(0, count))));
}

} // namespace Korvel::Authoring
