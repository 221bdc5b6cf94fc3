/*
 * Searches for cell rotations that bring an accepted set of colours to the targets, depth first
 * with backtracking. The constructor turns board and rules into lookup tables; Solve resets the
 * working state, wets the sources and starts Search. Search prunes with Reachable, picks an
 * undecided cell beside a live line end, and tries its classes through Decide, which spreads
 * colour with Propagate and AddWet before the search goes deeper. A class is a rotation with
 * equivalent half turns merged. Changes to class, domain and wet colours are logged in m_Trail, so
 * Undo can return to an earlier mark.
 */
#include "authoring/Solver.h"

#include <algorithm>
#include <array>

namespace Korvel::Authoring
{

namespace
{

int ColorCount(ColorMask mask)
{
    return PopCount(mask);
}

} // namespace

// The tables are flat, with four slots per cell for classes and sixteen for domains: class 2 of
// cell 5 sits at 5 * 4 + 2 = 22. The search state is left to Solve, so one Solver can run several
// searches on the same tables.
Solver::Solver(const RuleBoard& board, const RuleOptions& rules) : m_Board(board), m_Rules(rules)
{
    const size_t n = board.cells.size();
    m_Count = static_cast<int>(n);
    m_ClassCount.assign(n, 0);
    m_ClassEnds.assign(n * 4, 0);
    m_ClassAccept.assign(n * 4, 0);
    m_PossibleEnds.assign(n * 16, 0);
    m_PossibleAccept.assign(n * 16, 0);
    m_FixedEnds.assign(n, 0);
    m_TargetSlot.assign(n, -1);
    if (rules.oneWay)
    {
        m_Inline = board.OneWayInlines(rules);
    }
    for (size_t i = 0; i < n; ++i)
    {
        const RuleCell& cell = board.cells[i];
        int index = static_cast<int>(i);
        if (!cell.exists)
        {
            continue;
        }
        // A cell that cannot turn keeps class count 0, which the other methods read as "use
        // m_FixedEnds". The same ends then serve for sending and for accepting.
        if (!cell.IsRotatable())
        {
            m_FixedEnds[i] = board.Ends(index, 0, rules);
            continue;
        }
        bool oneWayBlock = !m_Inline.empty() && m_Inline[i] >= 0;
        // A half-turn symmetric piece looks the same at rotations k and k + 2, so two classes
        // cover it. As a one-way block it needs all four, because a half turn moves the side where
        // flow may enter.
        int classes = (cell.IsHalfTurnSymmetric() && !oneWayBlock) ? 2 : 4;
        m_ClassCount[i] = static_cast<uint8_t>(classes);
        for (int k = 0; k < classes; ++k)
        {
            SideMask ends = board.Ends(index, k, rules);
            SideMask accept = ends;
            if (cell.type == GridType::GRID_SOURCE)
            {
                accept = 0; // flow never enters a source
            }
            else if (oneWayBlock)
            {
                // Only the inline side takes flow in, while m_ClassEnds keeps the full set of ends
                // for sending it out.
                accept = static_cast<SideMask>(ends & (1u << board.InlineAt(index, k, m_Inline[i])));
            }
            m_ClassEnds[i * 4 + static_cast<size_t>(k)] = ends;
            m_ClassAccept[i * 4 + static_cast<size_t>(k)] = accept;
        }
        // A domain is a bit set of classes still open. The union over each of the 16 possible
        // domains is stored ahead, so domain 0b0101 gives the ends of classes 0 and 2 together in
        // one lookup.
        for (unsigned dom = 0; dom < 16; ++dom)
        {
            SideMask ends = 0;
            SideMask accept = 0;
            for (int k = 0; k < classes; ++k)
            {
                if ((dom & (1u << k)) != 0)
                {
                    ends = static_cast<SideMask>(ends | m_ClassEnds[i * 4 + static_cast<size_t>(k)]);
                    accept = static_cast<SideMask>(accept | m_ClassAccept[i * 4 + static_cast<size_t>(k)]);
                }
            }
            m_PossibleEnds[i * 16 + dom] = ends;
            m_PossibleAccept[i * 16 + dom] = accept;
        }
    }
    ColorMask universe = 0;
    for (int s : board.sources)
    {
        universe = static_cast<ColorMask>(universe | (1u << board.At(s).color));
    }
    for (size_t t = 0; t < board.targets.size(); ++t)
    {
        int index = board.targets[t];
        m_TargetSlot[static_cast<size_t>(index)] = static_cast<int8_t>(t);
        std::vector<ColorMask> allowed;
        int want = board.At(index).color;
        // Walks the non-empty subsets of the source colours from largest to smallest: for universe
        // 0b101 that is 101, 100, 001. The empty set is left out, so a dry target can never match
        // an allowed set.
        for (unsigned sub = universe; sub != 0; sub = (sub - 1) & universe)
        {
            std::array<int8_t, 10> list{};
            int count = 0;
            for (int c = 0; c < 10; ++c)
            {
                if ((sub & (1u << c)) != 0)
                {
                    list[static_cast<size_t>(count++)] = static_cast<int8_t>(c);
                }
            }
            bool ok = false;
            if (count >= 4)
            {
                // The first colour to arrive decides: allow it here, the leaf checks exactly.
                ok = (sub & (1u << want)) != 0;
                // Once a set of four or more colours is allowed, set membership no longer proves a
                // win, and Leaf must run the full board check.
                m_NeedsExact = m_NeedsExact || ok;
            }
            else
            {
                ok = RuleBoard::GetColorIndex(list.data(), count) == want;
            }
            if (ok)
            {
                allowed.push_back(static_cast<ColorMask>(sub));
                // Collects the colours that occur in some allowed set; Reachable follows no
                // others.
                m_Needed = static_cast<ColorMask>(m_Needed | sub);
            }
        }
        m_Allowed.push_back(std::move(allowed));
    }
}

// Quarter turns in the one direction a tap turns, so going back wraps round: from 3 to 1 is (1 - 3
// + 8) & 3 = 2. With two classes the target may equally be to + 2, which makes the same move cost
// 0. The + 8 keeps the sum positive for rotations 0 to 3.
int Solver::CellTaps(int index, int from, int to) const
{
    int direct = (to - from + 8) & 3;
    if (m_ClassCount[static_cast<size_t>(index)] == 2)
    {
        return std::min(direct, (to + 2 - from + 8) & 3);
    }
    return direct;
}

// An empty `from` stands for a board with all rotations at 0; `to` must have an entry for each
// rotatable cell.
int Solver::Taps(const std::vector<int8_t>& from, const std::vector<int8_t>& to) const
{
    int taps = 0;
    for (int index : m_Board.rotatable)
    {
        auto i = static_cast<size_t>(index);
        taps += CellTaps(index, from.empty() ? 0 : from[i], to[i]);
    }
    return taps;
}

int Solver::ClassCost(int index, int cls) const
{
    return CellTaps(index, m_Start[static_cast<size_t>(index)], cls);
}

// The ends through which a cell sends colour now. An undecided cell sends nothing, and neither
// does a rotatable target, so flow stops there.
SideMask Solver::Emit(int index) const
{
    auto i = static_cast<size_t>(index);
    if (m_ClassCount[i] == 0)
    {
        return m_FixedEnds[i];
    }
    if (m_Class[i] < 0 || m_Board.cells[i].type == GridType::GRID_TARGET)
    {
        return 0;
    }
    return m_ClassEnds[i * 4 + static_cast<size_t>(m_Class[i])];
}

// The ends through which a cell takes colour now. An undecided cell returns 0, so Propagate passes
// it by and Decide has to fetch the waiting colours later.
SideMask Solver::AcceptNow(int index) const
{
    auto i = static_cast<size_t>(index);
    if (m_ClassCount[i] == 0)
    {
        return m_FixedEnds[i];
    }
    if (m_Class[i] < 0)
    {
        return 0;
    }
    return m_ClassAccept[i * 4 + static_cast<size_t>(m_Class[i])];
}

// The old class goes through uint8_t, so -1 (undecided) is logged as 255 and Undo's casts turn it
// back into -1.
void Solver::SetClass(int index, int cls)
{
    auto i = static_cast<size_t>(index);
    m_Trail.push_back({static_cast<int16_t>(index), 0, static_cast<uint16_t>(static_cast<uint8_t>(m_Class[i]))});
    m_Class[i] = static_cast<int8_t>(cls);
}

// Narrowing a domain wets nothing, so no propagation follows; the effect shows in Reachable and in
// the next choice of Search.
void Solver::SetDomain(int index, uint8_t dom)
{
    auto i = static_cast<size_t>(index);
    m_Trail.push_back({static_cast<int16_t>(index), 1, m_Domain[i]});
    m_Domain[i] = dom;
}

// Looks for an allowed set that contains all definite colours and lies within the possible ones.
// With definite 001 and possible 011, the allowed set 011 passes, but 101 fails because 100 can no
// longer arrive.
bool Solver::TargetAllows(int slot, ColorMask definite, ColorMask possible) const
{
    for (ColorMask set : m_Allowed[static_cast<size_t>(slot)])
    {
        if ((definite & ~set) == 0 && (set & ~possible) == 0)
        {
            return true;
        }
    }
    return false;
}

// Adds colours to a cell and logs the old set. False means a target now holds a mix that fits no
// allowed set; the change is already logged by then, so the caller must still undo it.
bool Solver::AddWet(int index, ColorMask colors)
{
    auto i = static_cast<size_t>(index);
    ColorMask old = m_Wet[i];
    ColorMask now = static_cast<ColorMask>(old | colors);
    if (now == old)
    {
        return true;
    }
    m_Trail.push_back({static_cast<int16_t>(index), 2, old});
    if (old == 0)
    {
        m_WetList.push_back(static_cast<int16_t>(index));
    }
    m_Wet[i] = now;
    int slot = m_TargetSlot[i];
    if (slot >= 0)
    {
        // With 0xFFFF as the possible set, this asks only whether the present colours can still
        // grow into an allowed set. Returning here also keeps the target out of the queue, so
        // colour does not flow on from it.
        return TargetAllows(slot, now, 0xFFFF);
    }
    m_Queue.push_back(static_cast<int16_t>(index));
    return true;
}

// Spreads colour from the queued cells until nothing changes. A cell is queued again only when it
// gains a colour, so closed rings of pipe come to an end.
bool Solver::Propagate()
{
    while (!m_Queue.empty())
    {
        int v = m_Queue.back();
        m_Queue.pop_back();
        auto vi = static_cast<size_t>(v);
        SideMask ends = Emit(v);
        ColorMask colors = m_Wet[vi];
        for (int side = 0; side < 4; ++side)
        {
            if ((ends & (1u << side)) == 0)
            {
                continue;
            }
            int nb = m_Board.neighbour[vi * 4 + static_cast<size_t>(side)];
            if (nb < 0 || (AcceptNow(nb) & (1u << OppositeSide(side))) == 0)
            {
                continue;
            }
            ColorMask fresh = static_cast<ColorMask>(colors & ~m_Wet[static_cast<size_t>(nb)]);
            if (fresh != 0 && !AddWet(nb, fresh))
            {
                // Leftover entries belong to the failed branch and would otherwise be spread in
                // the next one.
                m_Queue.clear();
                return false;
            }
        }
        // A cell linked through `opposite` gets the colours directly, without a test of either
        // cell's ends.
        int other = m_Board.opposite[vi];
        if (other >= 0)
        {
            ColorMask fresh = static_cast<ColorMask>(colors & ~m_Wet[static_cast<size_t>(other)]);
            if (fresh != 0 && !AddWet(other, fresh))
            {
                m_Queue.clear();
                return false;
            }
        }
    }
    return true;
}

// Fixes a cell's class and spreads the consequences. On false the class and some wet colours
// remain set, so callers take a trail mark first and call Undo.
bool Solver::Decide(int index, int cls)
{
    SetClass(index, cls);
    auto i = static_cast<size_t>(index);
    if (m_Board.cells[i].type == GridType::GRID_SOURCE)
    {
        // Solve has already wetted the source, so it only needs to be queued to send its colour
        // out.
        m_Queue.push_back(static_cast<int16_t>(index));
        return Propagate();
    }
    SideMask accept = m_ClassAccept[i * 4 + static_cast<size_t>(cls)];
    // Neighbours that became wet while this cell was undecided are not queued again, so their
    // colours are pulled in here through each side that accepts.
    ColorMask incoming = 0;
    for (int side = 0; side < 4; ++side)
    {
        if ((accept & (1u << side)) == 0)
        {
            continue;
        }
        int nb = m_Board.neighbour[i * 4 + static_cast<size_t>(side)];
        if (nb >= 0 && (Emit(nb) & (1u << OppositeSide(side))) != 0)
        {
            incoming = static_cast<ColorMask>(incoming | m_Wet[static_cast<size_t>(nb)]);
        }
    }
    if (incoming != 0 && !AddWet(index, incoming))
    {
        m_Queue.clear();
        return false;
    }
    return Propagate();
}

void Solver::Undo(size_t mark)
{
    while (m_Trail.size() > mark)
    {
        TrailEntry e = m_Trail.back();
        m_Trail.pop_back();
        auto i = static_cast<size_t>(e.index);
        switch (e.what)
        {
        case 0:
            m_Class[i] = static_cast<int8_t>(static_cast<uint8_t>(e.old));
            break;
        case 1:
            m_Domain[i] = static_cast<uint8_t>(e.old);
            break;
        default:
            // An old value of 0 means this entry had put the cell on m_WetList. Entries are undone
            // newest first, so that cell is the last one in the list.
            if (e.old == 0)
            {
                m_WetList.pop_back();
            }
            m_Wet[i] = e.old;
            break;
        }
    }
}

// The colours that could still reach each target, walking through undecided cells as if they
// could join any two of their possible line ends.
bool Solver::Reachable()
{
    const size_t n = m_Board.cells.size();
    m_Possible.assign(n, 0);
    // The queue is borrowed as a work list for this walk; it ends up empty, as Decide expects it.
    m_Queue.clear();
    for (int16_t v : m_WetList)
    {
        auto i = static_cast<size_t>(v);
        m_Possible[i] = m_Wet[i];
        if (m_TargetSlot[i] < 0)
        {
            m_Queue.push_back(v);
        }
    }
    while (!m_Queue.empty())
    {
        int v = m_Queue.back();
        m_Queue.pop_back();
        auto vi = static_cast<size_t>(v);
        SideMask ends = m_ClassCount[vi] == 0 ? m_FixedEnds[vi]
                        : m_Class[vi] >= 0    ? m_ClassEnds[vi * 4 + static_cast<size_t>(m_Class[vi])]
                                              : m_PossibleEnds[vi * 16 + m_Domain[vi]];
        // Dropping colours that no target can use shortens the walk without changing the answer,
        // since TargetAllows only asks for colours from allowed sets.
        ColorMask colors = static_cast<ColorMask>(m_Possible[vi] & m_Needed);
        if (colors == 0)
        {
            continue;
        }
        for (int side = 0; side < 4; ++side)
        {
            if ((ends & (1u << side)) == 0)
            {
                continue;
            }
            int nb = m_Board.neighbour[vi * 4 + static_cast<size_t>(side)];
            if (nb < 0)
            {
                continue;
            }
            auto ni = static_cast<size_t>(nb);
            SideMask accept = m_ClassCount[ni] == 0 ? m_FixedEnds[ni]
                              : m_Class[ni] >= 0    ? m_ClassAccept[ni * 4 + static_cast<size_t>(m_Class[ni])]
                                                    : m_PossibleAccept[ni * 16 + m_Domain[ni]];
            if ((accept & (1u << OppositeSide(side))) == 0)
            {
                continue;
            }
            ColorMask fresh = static_cast<ColorMask>(colors & ~m_Possible[ni]);
            if (fresh != 0)
            {
                m_Possible[ni] = static_cast<ColorMask>(m_Possible[ni] | fresh);
                if (m_TargetSlot[ni] < 0)
                {
                    m_Queue.push_back(static_cast<int16_t>(nb));
                }
            }
        }
        int other = m_Board.opposite[vi];
        if (other >= 0)
        {
            auto oi = static_cast<size_t>(other);
            ColorMask fresh = static_cast<ColorMask>(colors & ~m_Possible[oi]);
            if (fresh != 0)
            {
                m_Possible[oi] = static_cast<ColorMask>(m_Possible[oi] | fresh);
                m_Queue.push_back(static_cast<int16_t>(other));
            }
        }
    }
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        auto i = static_cast<size_t>(m_Board.targets[t]);
        if (!TargetAllows(static_cast<int>(t), m_Wet[i], static_cast<ColorMask>(m_Possible[i] | m_Wet[i])))
        {
            return false;
        }
    }
    return true;
}

// Turns classes into rotations 0 to 3, choosing between the two equivalent rotations of a
// two-class piece by the fewer taps from the start.
std::vector<int8_t> Solver::Rotations() const
{
    std::vector<int8_t> rots(m_Board.cells.size(), 0);
    for (int index : m_Board.rotatable)
    {
        auto i = static_cast<size_t>(index);
        int start = m_Start[i];
        int classes = m_ClassCount[i];
        if (m_Class[i] >= 0)
        {
            int k = m_Class[i];
            int rot = k;
            // When the cheaper way is not the direct one, the twin rotation is meant. From start 2
            // to class 1 takes 3 taps directly but 1 tap to rotation 3, so the result is 1 + 2 =
            // 3.
            if (classes == 2 && CellTaps(index, start, k) != ((k - start + 8) & 3))
            {
                rot = k + 2;
            }
            rots[i] = static_cast<int8_t>(rot & 3);
            continue;
        }
        // Undecided: out of reach, so it stays where it starts when its choices allow.
        int startClass = classes == 2 ? (start & 1) : start;
        // The start class can be missing because Search removed the classes that would join a live
        // end. Turning back to it would open a connection this branch has ruled out.
        if ((m_Domain[i] & (1u << startClass)) != 0)
        {
            rots[i] = static_cast<int8_t>(start);
            continue;
        }
        int best = -1;
        for (int k = 0; k < classes; ++k)
        {
            if ((m_Domain[i] & (1u << k)) != 0 && (best < 0 || ClassCost(index, k) < ClassCost(index, best)))
            {
                best = k;
            }
        }
        int rot = best;
        if (classes == 2 && CellTaps(index, start, best) != ((best - start + 8) & 3))
        {
            rot = best + 2;
        }
        rots[i] = static_cast<int8_t>(rot & 3);
    }
    return rots;
}

// Judges a position with no choices left. Undecided cells do not multiply the count: however many
// ways they could be turned, the leaf counts as one solution.
Solver::Step Solver::Leaf()
{
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        auto i = static_cast<size_t>(m_Board.targets[t]);
        // The wet set must now equal an allowed set exactly; fitting inside one was enough only
        // while colours could still arrive.
        if (std::find(m_Allowed[t].begin(), m_Allowed[t].end(), m_Wet[i]) == m_Allowed[t].end())
        {
            return Step::GO_ON;
        }
    }
    if (m_Board.targets.empty())
    {
        return Step::GO_ON;
    }
    std::vector<int8_t> rots;
    // Building rotations costs a pass over the board, so it is done for the first solution, which
    // is stored, or when the exact check needs them.
    if (m_NeedsExact || m_Result.solutions == 0)
    {
        rots = Rotations();
    }
    if (m_NeedsExact && !m_Board.Check(rots, m_Rules, m_Inline).won)
    {
        return Step::GO_ON;
    }
    if (m_Result.solutions == 0)
    {
        m_Result.rotations = std::move(rots);
    }
    ++m_Result.solutions;
    return m_Result.solutions >= m_CountLimit ? Step::STOP : Step::GO_ON;
}

// One node of the search. STOP means the solution count or node limit is reached and ends the
// whole recursion; GO_ON means this branch is used up. STOP returns skip Undo, which is fine
// because Solve resets the state.
Solver::Step Solver::Search()
{
    if (++m_Result.nodes > m_NodeLimit)
    {
        m_LimitHit = true;
        return Step::STOP;
    }
    if (!Reachable())
    {
        return Step::GO_ON;
    }
    // The live line end with the fewest branches, newest wet cell first.
    int best = -1;
    int bestSide = 0;
    uint8_t bestConnect = 0;
    int bestOptions = 99;
    // Stops scanning at one option, since a forced move cannot be beaten.
    for (size_t k = m_WetList.size(); k-- > 0 && bestOptions > 1;)
    {
        int v = m_WetList[k];
        SideMask ends = Emit(v);
        for (int side = 0; side < 4 && ends != 0; ++side)
        {
            if ((ends & (1u << side)) == 0)
            {
                continue;
            }
            int nb = m_Board.neighbour[static_cast<size_t>(v) * 4 + static_cast<size_t>(side)];
            if (nb < 0)
            {
                continue;
            }
            auto ni = static_cast<size_t>(nb);
            if (m_ClassCount[ni] == 0 || m_Class[ni] >= 0 || m_Board.cells[ni].type == GridType::GRID_SOURCE)
            {
                continue;
            }
            int facing = OppositeSide(side);
            uint8_t connect = 0;
            for (int c = 0; c < m_ClassCount[ni]; ++c)
            {
                if ((m_Domain[ni] & (1u << c)) != 0 && (m_ClassAccept[ni * 4 + static_cast<size_t>(c)] & (1u << facing)) != 0)
                {
                    connect = static_cast<uint8_t>(connect | (1u << c));
                }
            }
            // The remaining classes all turn away from this end, so there is nothing to decide
            // about it.
            if (connect == 0)
            {
                continue;
            }
            // Counts the connecting classes, plus one branch for "none of these" if other classes
            // remain. Domain 1111 with connect 0011 gives 2 + 1 = 3.
            int options = PopCount(connect) + ((m_Domain[ni] & ~connect) != 0 ? 1 : 0);
            if (options < bestOptions)
            {
                bestOptions = options;
                best = nb;
                bestSide = side;
                bestConnect = connect;
            }
        }
    }
    (void)bestSide;
    // No live end is left, so the next undecided source is opened. One source is handled per node;
    // deeper nodes take the others, and Leaf runs when none remains.
    if (best < 0)
    {
        for (int s : m_Board.sources)
        {
            auto si = static_cast<size_t>(s);
            if (m_Class[si] >= 0)
            {
                continue;
            }
            std::array<int, 4> order{};
            int count = 0;
            for (int c = 0; c < m_ClassCount[si]; ++c)
            {
                if ((m_Domain[si] & (1u << c)) != 0)
                {
                    order[static_cast<size_t>(count++)] = c;
                }
            }
            std::stable_sort(order.begin(), order.begin() + count,
                             [&](int a, int b) { return ClassCost(s, a) < ClassCost(s, b); });
            for (int i = 0; i < count; ++i)
            {
                size_t mark = m_Trail.size();
                if (Decide(s, order[static_cast<size_t>(i)]) && Search() == Step::STOP)
                {
                    return Step::STOP;
                }
                // Reached after a failed Decide as well as after a finished subtree, so the next
                // class starts from the same state.
                Undo(mark);
            }
            return Step::GO_ON;
        }
        return Leaf();
    }
    auto bi = static_cast<size_t>(best);
    std::array<int, 4> order{};
    int count = 0;
    for (int c = 0; c < m_ClassCount[bi]; ++c)
    {
        if ((bestConnect & (1u << c)) != 0)
        {
            order[static_cast<size_t>(count++)] = c;
        }
    }
    // Cheapest turns from the start come first, which steers the first solution towards few taps
    // but does not prove it has the fewest. Ties keep the lower class number.
    std::stable_sort(order.begin(), order.begin() + count,
                     [&](int a, int b) { return ClassCost(best, a) < ClassCost(best, b); });
    for (int i = 0; i < count; ++i)
    {
        size_t mark = m_Trail.size();
        if (Decide(best, order[static_cast<size_t>(i)]) && Search() == Step::STOP)
        {
            return Step::STOP;
        }
        Undo(mark);
    }
    // The last branch keeps the classes that do not join this end. It shares no class with the
    // branches above, so no configuration is counted twice, and the end has no connecting class
    // left there, so the search moves on.
    auto rest = static_cast<uint8_t>(m_Domain[bi] & ~bestConnect);
    if (rest != 0)
    {
        size_t mark = m_Trail.size();
        SetDomain(best, rest);
        Step step = Search();
        Undo(mark);
        if (step == Step::STOP)
        {
            return Step::STOP;
        }
    }
    return Step::GO_ON;
}

// A start that is empty or too short is filled with 0, and a count limit below 1 becomes 1. The
// rotations and taps returned belong to the first solution found, even when more are counted.
SolveResult Solver::Solve(const std::vector<int8_t>& start, int countLimit, int64_t nodeLimit)
{
    const size_t n = m_Board.cells.size();
    m_Start = start.empty() ? std::vector<int8_t>(n, 0) : start;
    m_Start.resize(n, 0);
    m_CountLimit = std::max(1, countLimit);
    m_NodeLimit = nodeLimit;
    m_LimitHit = false;
    m_Result = SolveResult{};
    m_Class.assign(n, -1);
    m_Domain.assign(n, 0);
    m_Wet.assign(n, 0);
    m_WetList.clear();
    m_Trail.clear();
    m_Queue.clear();
    for (size_t i = 0; i < n; ++i)
    {
        // Sets one bit per class: 4 classes give 15, 2 give 3, and a fixed cell gets 0.
        m_Domain[i] = static_cast<uint8_t>((1u << m_ClassCount[i]) - 1);
    }
    for (int s : m_Board.sources)
    {
        AddWet(s, static_cast<ColorMask>(1u << m_Board.At(s).color));
    }
    // Sources have no class yet and could send nothing; Decide queues each one when its class is
    // set.
    m_Queue.clear();
    (void)ColorCount;
    Search();
    // Reaching the count limit also leaves the search unfinished, so with a limit of 2 a result of
    // 2 means "at least 2", while 1 with exhausted set is exact.
    m_Result.exhausted = !m_LimitHit && m_Result.solutions < m_CountLimit;
    if (m_Result.solutions > 0)
    {
        m_Result.status = SolveStatus::SOLVED;
        m_Result.taps = Taps(m_Start, m_Result.rotations);
    }
    else
    {
        // Only a search that ran to its end shows that there is no solution.
        m_Result.status = m_LimitHit ? SolveStatus::LIMIT : SolveStatus::UNSOLVABLE;
    }
    return m_Result;
}

} // namespace Korvel::Authoring
