/*
 * Turns a board's solution into constraints on cell edges, then narrows each rotatable piece's set
 * of possible layouts, held as a bit mask, until those the solution's flow reaches have one left.
 * The constructor does the board lookups once and fills flat tables, and Filter weighs a piece
 * against its four sides from these alone. Round applies Filter to the undecided pieces in step
 * and is what Grade counts; Propagate applies it through a work list inside trial boards,
 * uncounted. When rounds stall, Grade calls TrialStep, which fixes one layout in a copy of the
 * domains and asks Contradicts, itself recursive with shallower trials. Domains only ever lose
 * bits, so the loops end.
 */
#include "authoring/Grader.h"

#include <algorithm>

namespace Korvel::Authoring
{

namespace
{

// `bits` must not be 0, as the loop stops only at a set bit. Domains meet this because a piece
// left without layouts ends the search as a contradiction first.
int LowestBit(uint8_t bits)
{
    int k = 0;
    while ((bits & (1u << k)) == 0)
    {
        ++k;
    }
    return k;
}

// Clearing the lowest set bit leaves 0 for a power of two: 4 & 3 is 0, but 6 & 5 is 4. An empty
// domain would pass that test too, hence the check against 0.
bool Single(uint8_t bits)
{
    return bits != 0 && (bits & (bits - 1)) == 0;
}

// The layouts (of the five of piece `piece` in `ends`) with a line end on side `side`.
uint8_t LayoutsWithEnd(const std::vector<SideMask>& ends, size_t piece, int side)
{
    uint8_t layouts = 0;
    for (int k = 0; k < 5; ++k)
    {
        if ((ends[piece * 5 + static_cast<size_t>(k)] & SideBit(side)) != 0)
        {
            layouts = static_cast<uint8_t>(layouts | (1u << k));
        }
    }
    return layouts;
}

} // namespace

// Keeps a reference to `board`, which must outlive the grader. The answer's rotations serve twice:
// their flow marks the pieces that must be decided, and their line ends set what each edge
// demands.
Grader::Grader(const RuleBoard& board) : m_Board(board)
{
    m_BaseRotations = board.SolutionRotations();
    const FlowResult flow = board.Check(m_BaseRotations);
    std::vector<int16_t> pieceOf(board.cells.size(), -1);
    // Pieces are numbered in a pass of their own because the edge set-up below looks up neighbours
    // that may come later. Positions without a rotatable piece keep -1 and count as fixed.
    for (int index : board.playable)
    {
        if (board.At(index).IsRotatable())
        {
            pieceOf[static_cast<size_t>(index)] = static_cast<int16_t>(m_Position.size());
            m_Position.push_back(index);
            m_Wet.push_back(flow.Wet(index) ? 1 : 0);
        }
    }
    const size_t count = m_Position.size();
    m_Layouts.assign(count, 4);
    m_Ends.assign(count * 5, 0);
    m_Need.assign(count * 4, FREE);
    m_Other.assign(count * 4, -1);
    m_CanHave.assign(count * 32, 0);
    m_CanLack.assign(count * 32, 0);
    m_WithEnd.assign(count * 4, 0);
    m_Fits.assign(count, 0x1F);
    auto answerEnds = [&](int index)
    {
        return board.Ends(index, m_BaseRotations[static_cast<size_t>(index)]);
    };
    for (size_t p = 0; p < count; ++p)
    {
        const int index = m_Position[p];
        const RuleCell& cell = board.At(index);
        // A half-turn symmetric piece gets layouts 0 and 1 only. With all four it would keep pairs
        // of equal layouts that no edge can tell apart, and could never be decided.
        m_Layouts[p] = cell.IsHalfTurnSymmetric() ? 2 : 4;
        for (int k = 0; k < m_Layouts[p]; ++k)
        {
            m_Ends[p * 5 + static_cast<size_t>(k)] = RotateMask(cell.baseMask, k);
        }
        // Each domain's sides from the one without its lowest layout.
        for (unsigned dom = 1; dom < 32; ++dom)
        {
            // dom & (dom - 1) is a smaller domain whose row is already filled: for 6 (layouts 1
            // and 2), the ends of layout 1 are merged into row 4. Row 0 stays zero and starts the
            // chain.
            const SideMask ends = m_Ends[p * 5 + static_cast<size_t>(LowestBit(static_cast<uint8_t>(dom)))];
            const size_t rest = p * 32 + (dom & (dom - 1));
            m_CanHave[p * 32 + dom] = static_cast<SideMask>(m_CanHave[rest] | ends);
            m_CanLack[p * 32 + dom] = static_cast<SideMask>(m_CanLack[rest] | (~ends & 0xFu));
        }
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            m_WithEnd[p * 4 + static_cast<size_t>(side)] = LayoutsWithEnd(m_Ends, p, side);
        }
        const SideMask mine = answerEnds(index);
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const size_t slot = p * 4 + static_cast<size_t>(side);
            const int beyond = board.neighbour[static_cast<size_t>(index * 4 + side)];
            const bool hasEnd = (mine & SideBit(side)) != 0;
            bool answered = false; // what the answer has on the far side of this edge
            if (beyond >= 0 && pieceOf[static_cast<size_t>(beyond)] >= 0)
            {
                // AGREE records only that both sides match, not whether the answer joins them, so
                // the answer is not given away.
                m_Need[slot] = AGREE;
                m_Other[slot] = pieceOf[static_cast<size_t>(beyond)];
                answered = (answerEnds(beyond) & SideBit(OppositeSide(side))) != 0;
            }
            else
            {
                // A fixed neighbour: a wall (with its pipe's ends), an empty cell, the outside.
                answered = beyond >= 0 && (board.Ends(beyond, 0) & SideBit(OppositeSide(side))) != 0;
                m_Need[slot] = answered ? HAVE : LACK;
            }
            // Must follow the choice above, since it overrides it. m_Other may still name a piece
            // here, so readers test m_Need for AGREE first.
            if (answered != hasEnd)
            {
                m_Need[slot] = FREE; // the answer itself leaves this end open
                m_Open = true;
            }
        }
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const uint8_t withEnd = m_WithEnd[p * 4 + static_cast<size_t>(side)];
            const uint8_t need = m_Need[p * 4 + static_cast<size_t>(side)];
            // Fixed sides do not depend on other domains, so they fold into one mask. With withEnd
            // 0b0011, HAVE keeps layouts 0 and 1 of these and LACK removes them.
            if (need == HAVE)
            {
                m_Fits[p] = static_cast<uint8_t>(m_Fits[p] & withEnd);
            }
            else if (need == LACK)
            {
                m_Fits[p] = static_cast<uint8_t>(m_Fits[p] & ~withEnd);
            }
        }
    }
}

uint8_t Grader::Filter(int piece, const Domains& dom) const
{
    // The fixed sides first, then per agreeing side the layouts the piece across still answers:
    // those with an end there when it can have one, those without when it can lack one.
    const auto p = static_cast<size_t>(piece);
    uint8_t kept = static_cast<uint8_t>(dom[p] & m_Fits[p]);
    for (int side = 0; side < SIDE_COUNT && kept != 0; ++side)
    {
        if (m_Need[p * 4 + static_cast<size_t>(side)] != AGREE)
        {
            continue;
        }
        const auto other = static_cast<size_t>(m_Other[p * 4 + static_cast<size_t>(side)]);
        const size_t key = other * 32 + dom[other];
        const SideMask facing = SideBit(OppositeSide(side));
        const uint8_t withEnd = m_WithEnd[p * 4 + static_cast<size_t>(side)];
        uint8_t answered = 0;
        // If the piece across can both have and lack the end, both branches apply and nothing is
        // dropped. If it can only lack it, withEnd 0b0011 gives 0b11100, and a domain of 0b1111
        // shrinks to 0b1100.
        if ((m_CanHave[key] & facing) != 0)
        {
            answered = withEnd;
        }
        if ((m_CanLack[key] & facing) != 0)
        {
            answered = static_cast<uint8_t>(answered | (~withEnd & 0x1Fu));
        }
        kept = static_cast<uint8_t>(kept & answered);
    }
    return kept;
}

bool Grader::Round(Domains& dom, bool& changed) const
{
    // Results go to a copy, so the order of pieces cannot affect the round count; narrowing in
    // place would let news cross the board within one round. On a contradiction `dom` stays as it
    // was.
    Domains next = dom;
    changed = false;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        if (Single(dom[p]))
        {
            continue;
        }
        next[p] = Filter(static_cast<int>(p), dom);
        if (next[p] == 0)
        {
            return false;
        }
        changed = changed || next[p] != dom[p];
    }
    dom = std::move(next);
    return true;
}

// Works in place and empties `queue` on success; on a contradiction both are left half processed.
// The scratch flags are shared by all calls on this grader, which nested trials allow because
// Propagate never calls itself, but simultaneous calls from several threads would not.
bool Grader::Propagate(Domains& dom, std::vector<int>& queue) const
{
    std::vector<uint8_t>& queued = m_Queued;
    queued.assign(dom.size(), 0);
    for (int p : queue)
    {
        queued[static_cast<size_t>(p)] = 1;
    }
    while (!queue.empty())
    {
        const int piece = queue.back();
        queue.pop_back();
        const auto p = static_cast<size_t>(piece);
        // Cleared before filtering, so a later change next door can queue this piece again.
        queued[p] = 0;
        const uint8_t kept = Filter(piece, dom);
        if (kept == dom[p])
        {
            continue;
        }
        if (kept == 0)
        {
            return false;
        }
        dom[p] = kept;
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const int other = m_Other[p * 4 + static_cast<size_t>(side)];
            if (m_Need[p * 4 + static_cast<size_t>(side)] == AGREE && queued[static_cast<size_t>(other)] == 0)
            {
                queued[static_cast<size_t>(other)] = 1;
                queue.push_back(other);
            }
        }
    }
    return true;
}

bool Grader::Decided(const Domains& dom) const
{
    for (size_t p = 0; p < dom.size(); ++p)
    {
        if (m_Wet[p] != 0 && !Single(dom[p]))
        {
            return false;
        }
    }
    return true;
}

// Expects a decided board. Pieces the flow does not reach keep the answer's rotation, whatever
// their domains say.
bool Grader::Wins(const Domains& dom) const
{
    std::vector<int8_t> rots = m_BaseRotations;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        const int layout = LowestBit(dom[p]);
        if (m_Wet[p] != 0 && layout < 4)
        {
            rots[static_cast<size_t>(m_Position[p])] = static_cast<int8_t>(layout);
        }
    }
    return m_Board.Check(rots).won;
}

// True means a contradiction was proved; false only means none was found at this depth. Narrows
// `dom` as it goes, so callers pass a copy.
bool Grader::Contradicts(Domains& dom, int depth) const
{
    std::vector<int> queue;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        queue.push_back(static_cast<int>(p));
    }
    if (!Propagate(dom, queue))
    {
        return true;
    }
    for (;;)
    {
        if (Decided(dom))
        {
            // Edges that all match do not prove a win, so the full rules judge the finished board.
            return !Wins(dom);
        }
        if (depth == 0)
        {
            return false;
        }
        bool dropped = false;
        for (size_t p = 0; p < dom.size(); ++p)
        {
            for (int k = 0; k < m_Layouts[p] && !Single(dom[p]); ++k)
            {
                if ((dom[p] & (1u << k)) == 0)
                {
                    continue;
                }
                Domains tried = dom;
                tried[p] = static_cast<uint8_t>(1u << k);
                if (!Contradicts(tried, depth - 1))
                {
                    continue;
                }
                dom[p] = static_cast<uint8_t>(dom[p] & ~(1u << k));
                if (dom[p] == 0)
                {
                    return true;
                }
                dropped = true;
                // The drop was made outside Propagate, which queues neighbours only for changes of
                // its own. They must be seeded here or they would not learn of it.
                std::vector<int> from = {static_cast<int>(p)};
                for (int side = 0; side < SIDE_COUNT; ++side)
                {
                    if (m_Need[p * 4 + static_cast<size_t>(side)] == AGREE)
                    {
                        from.push_back(m_Other[p * 4 + static_cast<size_t>(side)]);
                    }
                }
                if (!Propagate(dom, from))
                {
                    return true;
                }
            }
        }
        // Another pass is worthwhile only after a drop, which may expose contradictions for pieces
        // already tried.
        if (!dropped)
        {
            return false;
        }
    }
}

// `depth` must be at least 1. Drops show at once to later trials in the pass, but their effect on
// neighbours is left to Round, so that it is counted. A piece down to one layout is not tried, so
// no domain is emptied.
bool Grader::TrialStep(Domains& dom, int depth) const
{
    bool dropped = false;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        for (int k = 0; k < m_Layouts[p] && !Single(dom[p]); ++k)
        {
            if ((dom[p] & (1u << k)) == 0)
            {
                continue;
            }
            Domains tried = dom;
            tried[p] = static_cast<uint8_t>(1u << k);
            if (Contradicts(tried, depth - 1))
            {
                dom[p] = static_cast<uint8_t>(dom[p] & ~(1u << k));
                dropped = true;
            }
        }
    }
    return dropped;
}

GradeResult Grader::Grade(int maxDepth)
{
    GradeResult result;
    for (uint8_t wet : m_Wet)
    {
        result.pieces += wet;
    }
    result.open = m_Open;
    Domains dom(m_Position.size(), 0);
    for (size_t p = 0; p < dom.size(); ++p)
    {
        // One bit per layout: 2 layouts give 3, 4 give 15.
        dom[p] = static_cast<uint8_t>((1u << m_Layouts[p]) - 1u);
    }
    for (;;)
    {
        bool changed = true;
        while (changed)
        {
            if (!Round(dom, changed))
            {
                return result; // cannot happen while the answer satisfies every constraint
            }
            // The last, quiet round of each run is not counted.
            if (changed)
            {
                ++result.rounds;
                if (result.rounds == 1)
                {
                    for (size_t p = 0; p < dom.size(); ++p)
                    {
                        result.firstRound += m_Wet[p] != 0 && Single(dom[p]) ? 1 : 0;
                    }
                }
            }
        }
        if (Decided(dom))
        {
            result.finished = true;
            return result;
        }
        bool moved = false;
        // Restarts at depth 1 after every stall, so a deeper trial is used only where shallower
        // ones drop nothing. A whole pass counts as one trial, however many layouts it drops.
        for (int depth = 1; depth <= maxDepth && !moved; ++depth)
        {
            if (TrialStep(dom, depth))
            {
                moved = true;
                ++result.trials;
                result.depth = std::max(result.depth, depth);
            }
        }
        if (!moved)
        {
            // With maxDepth 0 the trial loop does not run, and a stalled board reports depth 1
            // with `finished` false.
            result.depth = maxDepth + 1;
            return result;
        }
    }
}

} // namespace Korvel::Authoring
