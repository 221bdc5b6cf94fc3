/*
 * Derives lookup tables from a filled grid of cells and runs the flow over them at given
 * rotations. Resize comes first, the caller fills the cells, then Finish builds the position
 * lists, the neighbour and pipe tables and the fixed view. The const methods read those tables, so
 * a change to the cells calls for another Finish. View copies the fixed view and adds what
 * rotations and options decide; SpreadAll sends the source colours through it, and Check and
 * OneWayInlines differ in what they record from each arrival.
 */
#include "rules/RuleBoard.h"

namespace Korvel::Rules
{

namespace
{

// Every source's spread in spawn order at `rots`; `held` ends with the colours of each position.
template <typename Reach>
void SpreadAll(const RuleBoard& board, std::vector<FlowCell>& view, bool oneWay, std::vector<ColorMask>& held,
               Reach&& reach)
{
    // One scratch queue serves all the spreads. It holds positions as int16_t, as the neighbour
    // and pipe tables do, so a board must stay within 32768 positions.
    std::vector<int16_t> queue(board.cells.size());
    FlowView flow{board.width, view};
    // Every source holds its own colour before the first spread starts, so no spread sees a later
    // source as still dry.
    for (int s : board.sources)
    {
        held[static_cast<size_t>(s)] = ColorBit(board.At(s).color);
    }
    for (int s : board.sources)
    {
        const int color = board.At(s).color;
        SpreadFrom(flow, s, color, oneWay, held, queue,
                   [&](int next, int /*from*/, int entry) { reach(next, entry, color); });
    }
}

// The spread's view of an existing position with its rotation left out: the sides that lie in
// the board, its role, and the line ends of whatever never turns (a wall's pipe opening, a placed
// block where it was put).
FlowCell FixedFlowCell(const RuleBoard& board, int r, int c)
{
    const int index = board.Index(r, c);
    const RuleCell& cell = board.At(index);
    FlowCell fixed;
    fixed.inBoard = FlowView::SidesInBoard(r, c, board.height, board.width);
    fixed.role = cell.type == GridType::GRID_SOURCE   ? FlowCell::SOURCE
                 : cell.type == GridType::GRID_TARGET ? FlowCell::TARGET
                                                      : uint8_t{0};
    if (cell.type == GridType::WALL)
    {
        // Default options: a wall without a pipe gets no ends here, and View puts them in when the
        // laser is on.
        fixed.ends = board.Ends(index, 0);
    }
    else if (!cell.IsRotatable())
    {
        fixed.ends = cell.baseMask;
    }
    return fixed;
}

// Files a playable position under the lists it belongs to.
void ListPlayable(RuleBoard& board, int index)
{
    // A fixed source or target still joins its list; only the list of turning cells leaves it out.
    const RuleCell& cell = board.At(index);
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

// The neighbour table's row of a position: the existing position beyond each side.
void LinkNeighbours(RuleBoard& board, int r, int c)
{
    const int index = board.Index(r, c);
    for (int side = 0; side < SIDE_COUNT; ++side)
    {
        const int nr = r + ROW_STEP[static_cast<size_t>(side)];
        const int nc = c + COL_STEP[static_cast<size_t>(side)];
        // The bounds come before the lookup: a column one past the right edge would otherwise
        // index the first cell of the next row.
        if (nr < 0 || nc < 0 || nr >= board.height || nc >= board.width ||
            !board.At(board.Index(nr, nc)).exists)
        {
            continue;
        }
        board.neighbour[static_cast<size_t>(index * 4 + side)] = static_cast<int16_t>(board.Index(nr, nc));
    }
}

// The existing wall a pipe wall leads to, or -1 (not a pipe wall, or its partner is absent).
int PipeLeadsTo(const RuleBoard& board, int r, int c)
{
    const RuleCell& cell = board.At(board.Index(r, c));
    if (cell.type != GridType::WALL || !cell.isPipe)
    {
        return -1;
    }
    // With height 6 and width 5, the wall at row 0, column 2 leads to row 5, column 2, and the one
    // at row 3, column 4 to row 3, column 0.
    const Position partner = PipePartner(r, c, board.height, board.width);
    const int other = board.Index(partner.row, partner.col);
    return board.At(other).exists ? other : -1;
}

} // namespace

void RuleBoard::Resize(int playableRows, int playableCols)
{
    rows = playableRows;
    cols = playableCols;
    height = rows + 2;
    width = cols + 2;
    cells.assign(static_cast<size_t>(height * width), RuleCell{});
}

void RuleBoard::Finish()
{
    // Emptying everything derived first lets Finish run again after an edit; the lists are
    // appended to and would otherwise hold positions twice.
    playable.clear();
    sources.clear();
    targets.clear();
    rotatable.clear();
    neighbour.assign(static_cast<size_t>(height * width * 4), -1);
    opposite.assign(static_cast<size_t>(height * width), -1);
    m_FixedView.assign(static_cast<size_t>(height * width), FlowCell{});
    for (int r = 0; r < height; ++r)
    {
        for (int c = 0; c < width; ++c)
        {
            const int index = Index(r, c);
            if (!At(index).exists)
            {
                continue;
            }
            FlowCell& fixed = m_FixedView[static_cast<size_t>(index)];
            fixed = FixedFlowCell(*this, r, c);
            // The border ring stays out of the playable lists, but its walls still get neighbours
            // and pipe links below.
            if (r > 0 && c > 0 && r < height - 1 && c < width - 1)
            {
                ListPlayable(*this, index);
            }
            LinkNeighbours(*this, r, c);
            const int other = PipeLeadsTo(*this, r, c);
            if (other >= 0)
            {
                opposite[static_cast<size_t>(index)] = static_cast<int16_t>(other);
                // The same link is kept twice: in the view for the spread, and in `opposite` for
                // HasUnpairedPipe and the solver.
                fixed.hop = static_cast<int16_t>(other);
            }
        }
    }
}

std::vector<int8_t> RuleBoard::SolutionRotations() const
{
    std::vector<int8_t> rots(cells.size(), 0);
    for (int index : rotatable)
    {
        rots[static_cast<size_t>(index)] = At(index).trueRot;
    }
    return rots;
}

std::vector<int8_t> RuleBoard::FromPlayableRotations(const std::vector<int>& playableRots) const
{
    std::vector<int8_t> rots(cells.size(), 0);
    // Entry i belongs to playable[i], so a cell that does not turn still uses up an entry.
    // Positions beyond a short list stay at 0.
    for (size_t i = 0; i < playable.size() && i < playableRots.size(); ++i)
    {
        if (At(playable[i]).IsRotatable())
        {
            // The mask brings any turn count into 0-3: 5 becomes 1 and -1 becomes 3.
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
        if (other >= 0 && !At(other).isPipe)
        {
            return true;
        }
    }
    return false;
}

std::vector<FlowCell> RuleBoard::View(const std::vector<int8_t>& rots, const RuleOptions& options,
                                      const std::vector<int8_t>& inlineOrigin) const
{
    std::vector<FlowCell> view = m_FixedView;
    if (options.laserWalls)
    {
        for (size_t i = 0; i < cells.size(); ++i)
        {
            if (cells[i].type == GridType::WALL)
            {
                view[i].ends = cells[i].baseMask;
            }
        }
    }
    // Without origins there is nothing to index, so an empty list switches the one-way entries off
    // whatever the option says.
    const bool oneWay = options.oneWay && !inlineOrigin.empty();
    for (int index : rotatable)
    {
        const auto i = static_cast<size_t>(index);
        view[i].ends = RotateMask(cells[i].baseMask, rots[i]);
        if (oneWay && inlineOrigin[i] >= 0)
        {
            // Origin 3 at solution rotation 1, now turned to 2, gives (3 + 2 - 1 + 8) & 3 = 0, the
            // top side.
            view[i].entry = static_cast<int8_t>(InlineAt(index, rots[i], inlineOrigin[i]));
        }
    }
    return view;
}

FlowResult RuleBoard::Check(const std::vector<int8_t>& rots, const RuleOptions& options,
                            const std::vector<int8_t>& inlineOrigin) const
{
    const size_t n = cells.size();
    std::vector<FlowCell> view = View(rots, options, inlineOrigin);
    FlowResult result;
    result.colors.assign(n, 0);
    // The first colour to reach each position; with the set of colours it decides the mix.
    std::vector<int8_t> first(n, 0);
    for (int s : sources)
    {
        first[static_cast<size_t>(s)] = At(s).color;
    }
    SpreadAll(*this, view, options.oneWay, result.colors,
              [&](int next, int /*entry*/, int color)
              {
                  // A set of just this colour means no other colour came before it. This counts on
                  // the set being updated before the callback runs.
                  if (result.colors[static_cast<size_t>(next)] == ColorBit(color))
                  {
                      first[static_cast<size_t>(next)] = static_cast<int8_t>(color);
                  }
              });
    // Dry needs its own mark because 0 is a possible mix: colours 1 and 5 together give 0.
    result.mixed.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        if (result.colors[i] != 0)
        {
            result.mixed[i] = static_cast<int8_t>(MixColorSet(result.colors[i], first[i]));
        }
    }
    for (int t : targets)
    {
        if (result.mixed[static_cast<size_t>(t)] == At(t).color)
        {
            ++result.litTargets;
        }
    }
    // A board without targets is never won.
    result.won = !targets.empty() && result.litTargets == static_cast<int>(targets.size());
    return result;
}

std::vector<int8_t> RuleBoard::OneWayInlines(const RuleOptions& options) const
{
    const size_t n = cells.size();
    std::vector<int8_t> origin(n, -1);
    // The one-way rule is off for this walk, since the entries it would need are what the walk
    // finds out.
    RuleOptions walk = options;
    walk.oneWay = false;
    std::vector<FlowCell> view = View(SolutionRotations(), walk, {});
    std::vector<ColorMask> held(n, 0);
    SpreadAll(*this, view, false, held,
              [&](int next, int entry, int /*color*/)
              {
                  GridType type = At(next).type;
                  if (type == GridType::GRID_STRAIGHT || type == GridType::GRID_CURVE)
                  {
                      // A block reported more than once keeps its last entry. A fixed straight or
                      // curve is recorded too, but View applies origins to turning cells only.
                      origin[static_cast<size_t>(next)] = static_cast<int8_t>(entry);
                  }
              });
    return origin;
}

} // namespace Korvel::Rules
