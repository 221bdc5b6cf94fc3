/*
 * Searches depth first for rotations that light every target, counting answers up to a limit. The
 * constructor tabulates, per cell, its distinct rotations (classes) and what each subset of them
 * could accept or emit. Solve may try ClosedSearch first, then runs Search: each node prunes with
 * Reachable, picks an undecided cell beside live flow and branches on it, while Decide floods the
 * colours at once, and Leaf judges the finished flow. Changes to classes, domains and wet colours
 * are logged on one trail, so a caller takes a mark, tries a choice and calls Undo with that mark.
 */
#include "rules/Solver.h"

#include "rules/ClosedSearch.h"

#include <algorithm>
#include <array>

namespace Korvel::Rules
{

namespace
{

// Whether the colours of `set` arriving together light a target of colour `want`. Four colours
// or more mix by which of them arrives first: such a set is let through when it holds `want`,
// and `byArrival` tells that the leaf must check it exactly.
bool SetLights(unsigned set, int want, bool& byArrival)
{
    std::array<int8_t, 10> list{};
    int count = 0;
    for (int c = 0; c < 10; ++c)
    {
        if ((set & (1u << c)) != 0)
        {
            list[static_cast<size_t>(count++)] = static_cast<int8_t>(c);
        }
    }
    // Colours 1, 2, 5 and 7 may light a target wanting 5, if 5 arrives first; they can never light
    // one wanting 4, as the result is one of the four.
    byArrival = count >= 4 && (set & (1u << want)) != 0;
    if (count >= 4)
    {
        return byArrival;
    }
    // Ascending order does for arrival order here: with up to three colours the first one matters
    // only when it is the only one.
    return MixColors(list.data(), count) == want;
}

} // namespace

Solver::Solver(const RuleBoard& board, const RuleOptions& rules) : m_Board(board), m_Rules(rules)
{
    const size_t n = board.cells.size();
    m_Count = static_cast<int>(n);
    // A class count of 0 marks a position that does not turn, and the accessors then read
    // m_FixedEnds. For turning cells a domain is a 4-bit set of classes, hence 16 table rows per
    // cell, and m_ExitFrom has one entry per side of entry in each row, hence 64.
    m_ClassCount.assign(n, 0);
    m_ClassEnds.assign(n * 4, 0);
    m_ClassAccept.assign(n * 4, 0);
    m_PossibleEnds.assign(n * 16, 0);
    m_PossibleAccept.assign(n * 16, 0);
    m_ExitFrom.assign(n * 64, 0);
    m_FixedEnds.assign(n, 0);
    m_TargetSlot.assign(n, -1);
    m_TargetGroup.assign(board.targets.size(), -1);
    m_Seen.assign(n, 0);
    m_FromOpposite.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        // The pipe links reversed, for walks against the flow. A pipe wall may lead to a plain
        // wall that has no link back, so `opposite` alone cannot answer this.
        if (board.opposite[i] >= 0)
        {
            m_FromOpposite[static_cast<size_t>(board.opposite[i])] = static_cast<int16_t>(i);
        }
    }
    // Must come before the class tables, which read the origins. Without one-way rules m_Inline
    // stays empty.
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
        if (!cell.IsRotatable())
        {
            // The rules are passed on so that plain walls get their ends under the laser effect.
            m_FixedEnds[i] = board.Ends(index, 0, rules);
            continue;
        }
        TabulateClasses(index);
        TabulateDomains(index);
    }
    TabulateTargets();
}

void Solver::TabulateClasses(int index)
{
    const auto i = static_cast<size_t>(index);
    const RuleCell& cell = m_Board.cells[i];
    const bool oneWayBlock = !m_Inline.empty() && m_Inline[i] >= 0;
    // A straight has the same ends at rotations 0 and 2, so two classes cover it and halve the
    // branching. As a one-way block it accepts through opposite sides at those rotations and needs
    // all four.
    const int classes = (cell.IsHalfTurnSymmetric() && !oneWayBlock) ? 2 : 4;
    m_ClassCount[i] = static_cast<uint8_t>(classes);
    for (int k = 0; k < classes; ++k)
    {
        SideMask ends = m_Board.Ends(index, k, m_Rules);
        SideMask accept = ends;
        if (cell.type == GridType::GRID_SOURCE)
        {
            accept = 0; // flow never enters a source
        }
        else if (oneWayBlock)
        {
            // Masking with the ends means an entry side without a line end accepts nothing.
            accept = static_cast<SideMask>(ends & (1u << m_Board.InlineAt(index, k, m_Inline[i])));
        }
        m_ClassEnds[i * 4 + static_cast<size_t>(k)] = ends;
        m_ClassAccept[i * 4 + static_cast<size_t>(k)] = accept;
    }
}

void Solver::TabulateDomains(int index)
{
    const auto i = static_cast<size_t>(index);
    // The cell's classes in local copies (none past its count): the tables below are written
    // byte by byte, and bytes could alias the members the loops would otherwise read again.
    std::array<SideMask, 4> classEnds{};
    std::array<SideMask, 4> classAccept{};
    for (size_t k = 0; k < m_ClassCount[i]; ++k)
    {
        classEnds[k] = m_ClassEnds[i * 4 + k];
        classAccept[k] = m_ClassAccept[i * 4 + k];
    }
    // Each row is the union over the classes in `dom`, so a partly narrowed cell is looked up in
    // one step. Bits beyond the class count add nothing, as the local copies are 0 there.
    for (unsigned dom = 0; dom < 16; ++dom)
    {
        SideMask ends = 0;
        SideMask accept = 0;
        std::array<SideMask, 4> exits{};
        for (size_t k = 0; k < 4; ++k)
        {
            if ((dom & (1u << k)) == 0)
            {
                continue;
            }
            ends = static_cast<SideMask>(ends | classEnds[k]);
            accept = static_cast<SideMask>(accept | classAccept[k]);
            for (size_t side = 0; side < 4; ++side)
            {
                // Entry and exit must belong to the same class. A curve limited to classes 0
                // (bottom, left) and 1 (left, top) has ends on three sides, but entered from the
                // bottom only class 0 fits, so the top is no exit.
                exits[side] = (classAccept[k] & (1u << side)) != 0
                                  ? static_cast<SideMask>(exits[side] | classEnds[k])
                                  : exits[side];
            }
        }
        m_PossibleEnds[i * 16 + dom] = ends;
        m_PossibleAccept[i * 16 + dom] = accept;
        // MayExit computes the same offset: four entry sides per row, 16 rows per cell.
        std::copy(exits.begin(), exits.end(),
                  m_ExitFrom.begin() + static_cast<std::ptrdiff_t>((i * 16 + dom) * 4));
    }
}

void Solver::TabulateTargets()
{
    // Only colours some source emits can arrive anywhere, which keeps the subset loop below small.
    ColorMask universe = 0;
    for (int s : m_Board.sources)
    {
        universe = static_cast<ColorMask>(universe | (1u << m_Board.At(s).color));
    }
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        int index = m_Board.targets[t];
        m_TargetSlot[static_cast<size_t>(index)] = static_cast<int8_t>(t);
        std::vector<ColorMask> allowed;
        ColorMask wanted = 0;
        const int want = m_Board.At(index).color;
        // Steps down through every non-empty subset: a universe of binary 0110 gives 0110, 0100,
        // 0010 and then stops.
        for (unsigned sub = universe; sub != 0; sub = (sub - 1) & universe)
        {
            bool byArrival = false;
            if (SetLights(sub, want, byArrival))
            {
                allowed.push_back(static_cast<ColorMask>(sub));
                m_Needed = static_cast<ColorMask>(m_Needed | sub);
                // The union of all lighting sets. A colour outside it can never be part of a lit
                // state of this target, which is what the pruning walks rely on.
                wanted = static_cast<ColorMask>(wanted | sub);
            }
            // One set that depends on arrival order is enough to make every leaf run the board's
            // own check.
            m_NeedsExact = m_NeedsExact || byArrival;
        }
        m_Wanted.push_back(wanted);
        m_Allowed.push_back(std::move(allowed));
    }
}

int Solver::CellTaps(int index, int from, int to) const
{
    // Taps are clockwise quarter turns, so going from 3 to 1 takes 2. A two-class cell may stop at
    // the equivalent rotation instead: from 3, class 1 is already shown and costs 0.
    int direct = (to - from + 8) & 3;
    if (m_ClassCount[static_cast<size_t>(index)] == 2)
    {
        return std::min(direct, (to + 2 - from + 8) & 3);
    }
    return direct;
}

int Solver::Taps(const std::vector<int8_t>& from, const std::vector<int8_t>& to) const
{
    int taps = 0;
    for (int index : m_Board.rotatable)
    {
        auto i = static_cast<size_t>(index);
        // An empty `from` stands for all zeros, while `to` needs an entry for every position.
        taps += CellTaps(index, from.empty() ? 0 : from[i], to[i]);
    }
    return taps;
}

int Solver::ClassCost(int index, int cls) const
{
    return CellTaps(index, m_Start[static_cast<size_t>(index)], cls);
}

// The ends flow certainly leaves by. An undecided cell gives none, and neither does a target,
// because flow stops there.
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

// The sides flow certainly enters by. Unlike Emit this includes decided targets, which take flow
// without passing it on.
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

// The hopeful counterpart of AcceptNow: an undecided cell answers for every class left in its
// domain. Pruning needs this, since a side ruled out too early would lose answers.
SideMask Solver::MayAccept(size_t cell) const
{
    if (m_ClassCount[cell] == 0)
    {
        return m_FixedEnds[cell];
    }
    return m_Class[cell] >= 0 ? m_ClassAccept[cell * 4 + static_cast<size_t>(m_Class[cell])]
                              : m_PossibleAccept[cell * 16 + m_Domain[cell]];
}

// Targets are not left out here as they are in Emit, so the callers test m_TargetSlot themselves
// before letting flow pass.
SideMask Solver::MayEmit(size_t cell) const
{
    if (m_ClassCount[cell] == 0)
    {
        return m_FixedEnds[cell];
    }
    return m_Class[cell] >= 0 ? m_ClassEnds[cell * 4 + static_cast<size_t>(m_Class[cell])]
                              : m_PossibleEnds[cell * 16 + m_Domain[cell]];
}

// The entry side matters only for an undecided cell. For a decided one the callers have already
// checked that it accepts flow from that side.
SideMask Solver::MayExit(size_t cell, int entry) const
{
    if (m_ClassCount[cell] == 0)
    {
        return m_FixedEnds[cell];
    }
    return m_Class[cell] >= 0 ? m_ClassEnds[cell * 4 + static_cast<size_t>(m_Class[cell])]
                              : m_ExitFrom[(cell * 16 + m_Domain[cell]) * 4 + static_cast<size_t>(entry)];
}

void Solver::SetClass(int index, int cls)
{
    auto i = static_cast<size_t>(index);
    // An undecided class of -1 is stored as 255 and turns back into -1 through the same casts in
    // Undo.
    m_Trail.push_back(
        {static_cast<int16_t>(index), 0, static_cast<uint16_t>(static_cast<uint8_t>(m_Class[i]))});
    m_Class[i] = static_cast<int8_t>(cls);
}

void Solver::SetDomain(int index, uint8_t dom)
{
    auto i = static_cast<size_t>(index);
    m_Trail.push_back({static_cast<int16_t>(index), 1, m_Domain[i]});
    m_Domain[i] = dom;
}

bool Solver::TargetAllows(int slot, ColorMask definite, ColorMask possible) const
{
    for (ColorMask set : m_Allowed[static_cast<size_t>(slot)])
    {
        // A lighting set must hold all that has arrived and need nothing that cannot arrive. If
        // only colours 1 and 2 together light the target, having 1 with 2 still possible passes,
        // while having 3 fails at once.
        if ((definite & ~set) == 0 && (set & ~possible) == 0)
        {
            return true;
        }
    }
    return false;
}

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
    // Listed only on its first colour, so the order of m_WetList follows the trail and Undo can
    // simply pop the last entry.
    if (old == 0)
    {
        m_WetList.push_back(static_cast<int16_t>(index));
    }
    m_Wet[i] = now;
    int slot = m_TargetSlot[i];
    if (slot >= 0)
    {
        // What may still arrive is not known here, so everything counts as possible. Only colours
        // that already spoil the target fail. Targets are not queued, since nothing flows on from
        // them.
        return TargetAllows(slot, now, 0xFFFF);
    }
    m_Queue.push_back(static_cast<int16_t>(index));
    return true;
}

// Floods colours from the queued cells through decided ends until nothing changes. Loops end
// because a cell is queued again only when it gains a colour. On failure the wet sets are left
// half spread, and the caller has to undo them.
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
                m_Queue.clear();
                return false;
            }
        }
        // A pipe hop does not depend on which side the flow came by, and the partner takes every
        // colour the wall holds.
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

// Fixes a cell's class and settles all that follows from it. False means some target got colours
// it cannot be lit with. The class and any spread colours stay in place either way, so the caller
// needs a trail mark taken before the call.
bool Solver::Decide(int index, int cls)
{
    SetClass(index, cls);
    auto i = static_cast<size_t>(index);
    if (m_Board.cells[i].type == GridType::GRID_SOURCE)
    {
        // A source holds its colour from Reset on, so only its newly decided ends need flooding.
        m_Queue.push_back(static_cast<int16_t>(index));
        return Propagate();
    }
    SideMask accept = m_ClassAccept[i * 4 + static_cast<size_t>(cls)];
    // Any other cell has stayed dry while undecided, so it first collects the colours of the
    // neighbours already flowing into it.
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
    // Newest entries go first, so a cell changed several times ends at its oldest value since the
    // mark.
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
            // An old value of 0 means this entry put the cell on m_WetList, and in reverse order
            // that cell is now the last one.
            if (e.old == 0)
            {
                m_WetList.pop_back();
            }
            m_Wet[i] = e.old;
            break;
        }
    }
}

// The colours that could still reach each target. The walk follows single paths: a state is
// a cell and the side flow enters it by, and an undecided cell passes flow on only through the
// ends of a rotation it may still take that accepts that side (a straight never turns a corner).
// Per decided cell: the colours it may still take, the meet of the colours wanted by every
// target its flow already runs into. A colour outside it would be carried into such a target.
void Solver::ComputeLimits()
{
    const size_t n = m_Board.cells.size();
    m_Limit.assign(n, 0xFFFF);
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        int target = m_Board.targets[t];
        // An undecided target accepts nothing yet, so no settled flow runs into it.
        if (m_Class[static_cast<size_t>(target)] < 0)
        {
            continue;
        }
        // A new mark outdates every earlier stamp, so m_Seen need not be cleared for each target.
        ++m_Mark;
        m_Queue.clear();
        m_Queue.push_back(static_cast<int16_t>(target));
        m_Seen[static_cast<size_t>(target)] = m_Mark;
        for (size_t head = 0; head < m_Queue.size(); ++head)
        {
            int y = m_Queue[head];
            auto yi = static_cast<size_t>(y);
            SideMask accept = AcceptNow(y);
            for (int side = 0; side < 4; ++side)
            {
                int x = m_Board.neighbour[yi * 4 + static_cast<size_t>(side)];
                if ((accept & (1u << side)) == 0 || x < 0 || m_Seen[static_cast<size_t>(x)] == m_Mark ||
                    (Emit(x) & (1u << OppositeSide(side))) == 0)
                {
                    continue;
                }
                m_Seen[static_cast<size_t>(x)] = m_Mark;
                // A cell running into one target that wants colours 1 and 2 and another that wants
                // 1 and 3 is left with colour 1 only.
                m_Limit[static_cast<size_t>(x)] =
                    static_cast<ColorMask>(m_Limit[static_cast<size_t>(x)] & m_Wanted[t]);
                m_Queue.push_back(static_cast<int16_t>(x));
            }
            // Backwards through a pipe: the wall whose flow hops to this one.
            int from = m_FromOpposite[yi];
            if (from >= 0 && m_Seen[static_cast<size_t>(from)] != m_Mark)
            {
                m_Seen[static_cast<size_t>(from)] = m_Mark;
                m_Limit[static_cast<size_t>(from)] =
                    static_cast<ColorMask>(m_Limit[static_cast<size_t>(from)] & m_Wanted[t]);
                m_Queue.push_back(static_cast<int16_t>(from));
            }
        }
    }
    // The queue is shared scratch. Propagate would take leftover cells for pending flow.
    m_Queue.clear();
}

// False when some unlit target can no longer collect a lighting set, which ends this branch of the
// search. The groups computed here are reused by TargetDistances in the same node, so this has to
// run first.
bool Solver::Reachable()
{
    ComputeGroups();
    if (m_Board.isMultiColor)
    {
        ComputeLimits();
    }
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        // One walk serves all targets of the group, as they want the same colours. Each walk
        // overwrites m_Possible, so its targets are checked before the next one starts.
        ReachFor(m_Groups[g]);
        for (size_t t = 0; t < m_Board.targets.size(); ++t)
        {
            if (m_TargetGroup[t] != static_cast<int8_t>(g))
            {
                continue;
            }
            auto i = static_cast<size_t>(m_Board.targets[t]);
            if (!TargetAllows(static_cast<int>(t), m_Wet[i],
                              static_cast<ColorMask>(m_Possible[i] | m_Wet[i])))
            {
                return false;
            }
        }
    }
    return true;
}

// The colours (of `wanted`) that could still reach each cell along a path that never passes a
// cell already holding a colour outside `wanted`: flow picks up every colour of the cells it
// passes, so such a path would bring a foreign colour along.
void Solver::ReachFor(ColorMask wanted)
{
    const size_t n = m_Board.cells.size();
    // Colours are kept per cell and entry side, because the exits of an undecided cell depend on
    // the entry. State 30 is cell 7 entered by side 2.
    m_StateColors.assign(n * 4, 0);
    m_Possible.assign(n, 0);
    m_Queue.clear();
    const bool limited = m_Board.isMultiColor;
    // The walk's arrival in `cell` by `side`; the colours new to that state walk on from there.
    // (The walk is the search's hot loop: its steps stay lambdas the compiler folds in here.)
    auto enter = [&](size_t cell, int side, ColorMask colors)
    {
        if ((m_Wet[cell] & ~wanted) != 0)
        {
            return;
        }
        if (limited)
        {
            colors = static_cast<ColorMask>(colors & m_Limit[cell]);
        }
        size_t state = cell * 4 + static_cast<size_t>(side);
        // Only colours new to the state carry on, so a state is queued again at most once per
        // colour and the walk ends even on loops.
        ColorMask fresh = static_cast<ColorMask>(colors & ~m_StateColors[state]);
        if (fresh == 0)
        {
            return;
        }
        m_StateColors[state] = static_cast<ColorMask>(m_StateColors[state] | fresh);
        m_Possible[cell] = static_cast<ColorMask>(m_Possible[cell] | fresh);
        if (m_TargetSlot[cell] < 0)
        {
            // States are four times as many as positions and are queued as int16_t, which limits
            // this walk to boards of 8192 positions.
            m_Queue.push_back(static_cast<int16_t>(state));
        }
    };
    // Flow leaving `cell` through `exits` with `colors`.
    auto spread = [&](size_t cell, SideMask exits, ColorMask colors)
    {
        for (int side = 0; side < 4; ++side)
        {
            if ((exits & (1u << side)) == 0)
            {
                continue;
            }
            int nb = m_Board.neighbour[cell * 4 + static_cast<size_t>(side)];
            int facing = OppositeSide(side);
            if (nb >= 0 && (MayAccept(static_cast<size_t>(nb)) & (1u << facing)) != 0)
            {
                enter(static_cast<size_t>(nb), facing, colors);
            }
        }
        int other = m_Board.opposite[cell];
        if (other >= 0)
        {
            enter(static_cast<size_t>(other), 0, colors); // a wall passes flow on whatever side it came by
        }
    };
    for (int16_t v : m_WetList)
    {
        auto i = static_cast<size_t>(v);
        // Flow that already carries a foreign colour cannot help this group, so no path starts
        // from it.
        if ((m_Wet[i] & ~wanted) != 0)
        {
            continue;
        }
        m_Possible[i] = static_cast<ColorMask>(m_Possible[i] | m_Wet[i]);
        if (m_TargetSlot[i] < 0)
        {
            spread(i, MayEmit(i), m_Wet[i]); // an undecided source: every end it may take
        }
    }
    while (!m_Queue.empty())
    {
        auto state = static_cast<size_t>(m_Queue.back());
        m_Queue.pop_back();
        size_t ci = state / 4;
        spread(ci, MayExit(ci, static_cast<int>(state % 4)), m_StateColors[state]);
    }
}

// Turns the classes into real rotations, preferring the ones nearest to the start. Cells that do
// not turn get 0.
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
            // The cheaper of the two equal rotations may be k + 2. With start 3 and class 1 the
            // direct way takes 2 taps but CellTaps says 0, so the rotation becomes 3.
            if (classes == 2 && CellTaps(index, start, k) != ((k - start + 8) & 3))
            {
                rot = k + 2;
            }
            rots[i] = static_cast<int8_t>(rot & 3);
            continue;
        }
        // Undecided: out of reach, so it stays where it starts when its choices allow.
        int startClass = classes == 2 ? (start & 1) : start;
        if ((m_Domain[i] & (1u << startClass)) != 0)
        {
            rots[i] = static_cast<int8_t>(start);
            continue;
        }
        // The start would join flow where the search has ruled that out, so the cheapest remaining
        // class is taken. A domain is never narrowed to nothing, so one is found.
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

// Judges a state in which no live end meets an undecided cell and every source is decided.
// Undecided cells are out of the flow, so states that differ only in them count as one answer.
// GO_ON covers both a failed leaf and a counted one when more answers are asked for.
Solver::Step Solver::Leaf()
{
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        auto i = static_cast<size_t>(m_Board.targets[t]);
        if (std::find(m_Allowed[t].begin(), m_Allowed[t].end(), m_Wet[i]) == m_Allowed[t].end())
        {
            return Step::GO_ON;
        }
    }
    // The loop above passes trivially without targets, but Check never calls such a board won.
    if (m_Board.targets.empty())
    {
        return Step::GO_ON;
    }
    std::vector<int8_t> rots;
    // Rotations are built only when the exact check or the first answer needs them, which keeps
    // counting cheap.
    if (m_NeedsExact || m_Result.solutions == 0)
    {
        rots = Rotations();
    }
    // The real spread settles which of four or more colours arrives first.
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

// Per group of unlit targets that want the same colours: the distance of every cell from the
// nearest of them, walking the possible flow backwards. False when every target is lit.
void Solver::ComputeGroups()
{
    m_Groups.clear();
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        auto i = static_cast<size_t>(m_Board.targets[t]);
        const auto& allowed = m_Allowed[t];
        // Cleared before the lit test, so a lit target keeps -1 and is skipped by the reach and
        // distance walks.
        m_TargetGroup[t] = -1;
        if (std::find(allowed.begin(), allowed.end(), m_Wet[i]) != allowed.end())
        {
            continue;
        }
        ColorMask wanted = m_Wanted[t];
        size_t g = 0;
        while (g < m_Groups.size() && m_Groups[g] != wanted)
        {
            ++g;
        }
        if (g == m_Groups.size())
        {
            m_Groups.push_back(wanted);
        }
        m_TargetGroup[t] = static_cast<int8_t>(g);
    }
}

// Relies on the groups Reachable made in this node. False means every target is lit and there is
// no distance to go by.
bool Solver::TargetDistances()
{
    const size_t n = m_Board.cells.size();
    if (m_Groups.empty())
    {
        return false;
    }
    // One block of cell distances per group; INT16_MAX stands for no possible way.
    m_Dist.assign(n * m_Groups.size(), INT16_MAX);
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        DistancesTo(g);
    }
    m_Queue.clear();
    return true;
}

// Starts from all targets of the group at once, so each cell gets the distance to the nearest. The
// distances ignore colours already in the way. That is enough because they only decide the order
// of branches and never cut one off.
void Solver::DistancesTo(size_t group)
{
    int16_t* dist = &m_Dist[group * m_Board.cells.size()];
    m_Queue.clear();
    for (size_t t = 0; t < m_Board.targets.size(); ++t)
    {
        if (m_TargetGroup[t] == static_cast<int8_t>(group))
        {
            auto i = static_cast<size_t>(m_Board.targets[t]);
            dist[i] = 0;
            m_Queue.push_back(static_cast<int16_t>(i));
        }
    }
    // Breadth first: the queue is walked in order.
    for (size_t head = 0; head < m_Queue.size(); ++head)
    {
        auto yi = static_cast<size_t>(m_Queue[head]);
        SideMask accept = MayAccept(yi);
        for (int side = 0; side < 4; ++side)
        {
            int x = m_Board.neighbour[yi * 4 + static_cast<size_t>(side)];
            if ((accept & (1u << side)) == 0 || x < 0)
            {
                continue;
            }
            auto xi = static_cast<size_t>(x);
            // A first visit is the shortest in breadth-first order. Targets are passed over
            // because flow cannot run through one to reach another.
            if (dist[xi] != INT16_MAX || m_TargetSlot[xi] >= 0 ||
                (MayEmit(xi) & (1u << OppositeSide(side))) == 0)
            {
                continue;
            }
            dist[xi] = static_cast<int16_t>(dist[yi] + 1);
            m_Queue.push_back(static_cast<int16_t>(x));
        }
        int other = m_Board.opposite[yi];
        if (other >= 0 && dist[static_cast<size_t>(other)] == INT16_MAX)
        {
            dist[static_cast<size_t>(other)] = static_cast<int16_t>(dist[yi] + 1);
            m_Queue.push_back(static_cast<int16_t>(other));
        }
    }
}

// The distance from `index` to the nearest unlit target that takes all of `colors`.
int Solver::DistanceFor(int index, ColorMask colors) const
{
    const size_t n = m_Board.cells.size();
    int best = INT16_MAX;
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        // A group counts only when it wants every one of the colours, since a single foreign one
        // would spoil its targets.
        if ((colors & ~m_Groups[g]) == 0)
        {
            best = std::min<int>(best, m_Dist[g * n + static_cast<size_t>(index)]);
        }
    }
    return best;
}

// Splits the cell's domain into the classes that join the incoming end, each tried by Decide, and
// one branch for all the others together. The parts do not overlap and cover the whole domain, so
// no answer is lost or counted twice.
Solver::Step Solver::Branch(int index, uint8_t connect, bool towardTarget, ColorMask colors)
{
    auto bi = static_cast<size_t>(index);
    const int here = towardTarget ? DistanceFor(index, colors) : INT16_MAX;
    std::array<int, 4> order{};
    std::array<int, 4> rank{};
    int count = 0;
    for (int c = 0; c < m_ClassCount[bi]; ++c)
    {
        if ((connect & (1u << c)) == 0)
        {
            continue;
        }
        // Classes that lead on towards the target come first, then the ones with fewer taps.
        int progress = 0;
        if (towardTarget)
        {
            SideMask ends = m_ClassEnds[bi * 4 + static_cast<size_t>(c)];
            for (int side = 0; side < 4; ++side)
            {
                int nb = m_Board.neighbour[bi * 4 + static_cast<size_t>(side)];
                if ((ends & (1u << side)) != 0 && nb >= 0 && DistanceFor(nb, colors) < here)
                {
                    progress = 1;
                }
            }
        }
        // Restarts after the first ignore the taps half of the time: a fresh order of classes.
        int cost = (m_Random != 0 && (m_Random & 1u) != 0) ? Jitter(8) : ClassCost(index, c);
        // Progress outweighs cost, and cost outweighs jitter, as both stay below 8. A class that
        // leads on and costs 2 ranks 16, one that does not and costs 0 ranks 64.
        rank[static_cast<size_t>(count)] = ((1 - progress) * 8 + cost) * 8 + Jitter(8);
        order[static_cast<size_t>(count++)] = c;
    }
    for (int i = 1; i < count; ++i)
    {
        for (int j = i; j > 0 && rank[static_cast<size_t>(j)] < rank[static_cast<size_t>(j - 1)]; --j)
        {
            std::swap(rank[static_cast<size_t>(j)], rank[static_cast<size_t>(j - 1)]);
            std::swap(order[static_cast<size_t>(j)], order[static_cast<size_t>(j - 1)]);
        }
    }
    // With domain 1111 and connect 1100 the rest is 0011. A rest of 0 means the end cannot be
    // blocked, and that branch is dropped.
    auto rest = static_cast<uint8_t>(m_Domain[bi] & ~connect);
    auto blocked = [&]()
    {
        if (rest == 0)
        {
            return Step::GO_ON;
        }
        size_t mark = m_Trail.size();
        // The cell stays undecided, only without the joining classes, so the same end is not
        // offered again while another side may still reach the cell.
        SetDomain(index, rest);
        Step step = Search();
        Undo(mark);
        return step;
    };
    // With no target to head for, closing the end is tried first; otherwise it is the last resort.
    if (!towardTarget && blocked() == Step::STOP)
    {
        return Step::STOP;
    }
    for (int i = 0; i < count; ++i)
    {
        size_t mark = m_Trail.size();
        if (Decide(index, order[static_cast<size_t>(i)]) && Search() == Step::STOP)
        {
            // STOP leaves the state as it is without undoing it; Reset clears it before another
            // run.
            return Step::STOP;
        }
        Undo(mark);
    }
    if (towardTarget && blocked() == Step::STOP)
    {
        return Step::STOP;
    }
    return Step::GO_ON;
}

Solver::Step Solver::Search()
{
    // Counted on entry, so a run with a budget of 64 stops at node 65.
    if (++m_Result.nodes > m_NodeLimit)
    {
        m_LimitHit = true;
        return Step::STOP;
    }
    if (!Reachable())
    {
        return Step::GO_ON;
    }
    bool unlit = TargetDistances();
    Frontier next = BestFrontier(unlit);
    if (next.index >= 0)
    {
        return Branch(next.index, next.connect, next.toward, next.colors);
    }
    // Reached when no live end meets an undecided cell. Only opening another source can then make
    // new flow.
    for (int s : m_Board.sources)
    {
        if (m_Class[static_cast<size_t>(s)] < 0)
        {
            return BranchSource(s, unlit);
        }
    }
    return Leaf();
}

// Towards the nearest unlit target first; once every target is lit, the live ends that are
// left are closed with the fewest branches.
Solver::Frontier Solver::BestFrontier(bool unlit)
{
    Frontier best;
    int bestKey = INT32_MAX;
    // Newest wet cells come first and only a strictly smaller key replaces the best, so without
    // jitter ties go to the most recent flow.
    for (size_t k = m_WetList.size(); k-- > 0;)
    {
        int v = m_WetList[k];
        SideMask ends = Emit(v);
        for (int side = 0; side < 4 && ends != 0; ++side)
        {
            int nb = m_Board.neighbour[static_cast<size_t>(v) * 4 + static_cast<size_t>(side)];
            if ((ends & (1u << side)) == 0 || nb < 0)
            {
                continue;
            }
            uint8_t connect = ConnectingClasses(static_cast<size_t>(nb), OppositeSide(side));
            if (connect == 0)
            {
                continue;
            }
            auto ni = static_cast<size_t>(nb);
            int options = PopCount(connect) + ((m_Domain[ni] & ~connect) != 0 ? 1 : 0);
            ColorMask colors = m_Wet[static_cast<size_t>(v)];
            int distance = unlit ? DistanceFor(nb, colors) : INT16_MAX;
            bool toward = distance != INT16_MAX;
            // Distance outweighs the number of branches, and jitter below 16 only breaks ties.
            // Distance 3 with 2 options gives (24 + 2) * 16 = 416, while 2 options without a
            // target give 1600032, far behind.
            int key = (toward ? distance * 8 + options : 100000 + options) * 16 + Jitter(16);
            if (key < bestKey)
            {
                bestKey = key;
                best = {nb, connect, toward, colors};
            }
        }
    }
    return best;
}

// The classes still open to the cell that take flow from side `facing`. Walls, decided cells and
// sources give 0, as there is nothing left to choose or flow cannot enter.
uint8_t Solver::ConnectingClasses(size_t cell, int facing) const
{
    if (m_ClassCount[cell] == 0 || m_Class[cell] >= 0 || m_Board.cells[cell].type == GridType::GRID_SOURCE)
    {
        return 0;
    }
    uint8_t connect = 0;
    for (int c = 0; c < m_ClassCount[cell]; ++c)
    {
        if ((m_Domain[cell] & (1u << c)) != 0 &&
            (m_ClassAccept[cell * 4 + static_cast<size_t>(c)] & (1u << facing)) != 0)
        {
            connect = static_cast<uint8_t>(connect | (1u << c));
        }
    }
    return connect;
}

Solver::Step Solver::BranchSource(int source, bool unlit)
{
    auto si = static_cast<size_t>(source);
    std::array<int, 4> order{};
    int count = 0;
    for (int c = 0; c < m_ClassCount[si]; ++c)
    {
        if ((m_Domain[si] & (1u << c)) != 0)
        {
            order[static_cast<size_t>(count++)] = c;
        }
    }
    // Sources whose outlets face the way to a target come first.
    auto score = [&](int c)
    {
        SideMask ends = m_ClassEnds[si * 4 + static_cast<size_t>(c)];
        int bestDist = INT16_MAX;
        for (int side = 0; side < 4; ++side)
        {
            int nb = m_Board.neighbour[si * 4 + static_cast<size_t>(side)];
            if ((ends & (1u << side)) != 0 && nb >= 0 && unlit)
            {
                bestDist = std::min<int>(bestDist, DistanceFor(nb, m_Wet[si]));
            }
        }
        // The cost is at most 3, so it only orders classes at equal distance. Once all targets are
        // lit, every distance is INT16_MAX and the cost alone decides.
        return bestDist * 8 + ClassCost(source, c);
    };
    std::stable_sort(order.begin(), order.begin() + count, [&](int a, int b) { return score(a) < score(b); });
    // Every class still in the domain gets its own branch, since a source is not entered and so
    // has no blocked case to bundle.
    for (int i = 0; i < count; ++i)
    {
        size_t mark = m_Trail.size();
        if (Decide(source, order[static_cast<size_t>(i)]) && Search() == Step::STOP)
        {
            return Step::STOP;
        }
        Undo(mark);
    }
    return Step::GO_ON;
}

int Solver::Jitter(int range)
{
    // Zero doubles as the switch for no shuffling. The xorshift steps below never turn a non-zero
    // state into zero, so a shuffled run stays shuffled.
    if (m_Random == 0)
    {
        return 0;
    }
    m_Random ^= m_Random << 13;
    m_Random ^= m_Random >> 7;
    m_Random ^= m_Random << 17;
    return static_cast<int>(m_Random % static_cast<uint64_t>(range));
}

// Prepares the search state for a run. The tables, m_Start and m_Result are left alone, so Solve
// resets the node count itself between runs.
void Solver::Reset()
{
    const size_t n = m_Board.cells.size();
    m_LimitHit = false;
    m_Class.assign(n, -1);
    m_Domain.assign(n, 0);
    m_Wet.assign(n, 0);
    m_WetList.clear();
    m_Trail.clear();
    m_Queue.clear();
    for (size_t i = 0; i < n; ++i)
    {
        // All classes open: a count of 2 gives 0011, 4 gives 1111, and 0 leaves the domain empty.
        m_Domain[i] = static_cast<uint8_t>((1u << m_ClassCount[i]) - 1);
    }
    for (int s : m_Board.sources)
    {
        // Logged on the trail before any mark is taken, so no Undo during the search dries out a
        // source.
        AddWet(s, static_cast<ColorMask>(1u << m_Board.At(s).color));
    }
    // AddWet has queued the sources, but they are still undecided and emit nothing until Decide
    // opens them.
    m_Queue.clear();
}

namespace
{

// The closed search's answer as the solver's (taps left out): the pieces out of its flow keep
// their start rotation, the fixed cells 0.
SolveResult ClosedResult(const RuleBoard& board, const std::vector<int8_t>& start,
                         const ClosedOutcome& outcome, int countLimit)
{
    SolveResult result;
    result.solutions = outcome.answers;
    result.rotations = outcome.rotations;
    for (size_t i = 0; i < board.cells.size(); ++i)
    {
        if (result.rotations[i] < 0 || !board.cells[i].IsRotatable())
        {
            result.rotations[i] = board.cells[i].IsRotatable() ? start[i] : int8_t{0};
        }
    }
    result.nodes = outcome.nodes;
    // Holds because Solve only comes here with the limit reached or with a complete count.
    result.exhausted = outcome.answers < countLimit;
    result.status = SolveStatus::SOLVED;
    return result;
}

} // namespace

SolveResult Solver::Solve(const std::vector<int8_t>& start, int countLimit, int64_t nodeLimit)
{
    const size_t n = m_Board.cells.size();
    m_Start = start.empty() ? std::vector<int8_t>(n, 0) : start;
    // A start list that is too short is filled up with rotation 0.
    m_Start.resize(n, 0);
    m_CountLimit = std::max(1, countLimit);
    m_Result = SolveResult{};
    m_Random = 0;
    int64_t spent = 0;
    m_LimitHit = nodeLimit <= 0; // no budget at all: nothing could be searched
    if (!m_Rules.oneWay && !m_Rules.laserWalls && nodeLimit > 0 &&
        m_Board.rotatable.size() >= CLOSED_MIN_PIECES)
    {
        // First on the hypothesis that the answer joins every line end: quick on dense boards, and
        // its count is the whole count when its answer reaches every piece with one source per
        // network (ClosedSearch).
        ClosedSearch closed(m_Board);
        ClosedOutcome outcome = closed.Run(m_Start, m_CountLimit, std::min(nodeLimit, CLOSED_NODE_LIMIT));
        spent = outcome.nodes;
        // Either enough answers were found, or the closed search saw its whole space and vouches
        // that nothing lies outside it. Any other answers are dropped, and the general search
        // counts from the beginning.
        const bool counted = outcome.answers >= m_CountLimit || (outcome.exhausted && outcome.complete);
        if (outcome.answers > 0 && counted)
        {
            m_Result = ClosedResult(m_Board, m_Start, outcome, m_CountLimit);
            m_Result.taps = Taps(m_Start, m_Result.rotations);
            return m_Result;
        }
        if (spent >= nodeLimit)
        {
            m_LimitHit = true;
        }
    }
    if (m_CountLimit == 1 && !m_LimitHit)
    {
        // One solution: short runs with shuffled ties, each twice as long as the one before,
        // cut the long unlucky searches short; a run that ends inside its budget has seen the
        // whole tree, so an empty answer from it is a proof. A budget too small for the first
        // short run goes whole to the closing run.
        int64_t budget = 64;
        bool searched = false;
        // With a node limit of 300 the runs get 64 and 128 nodes and use up to 65 and 129. Another
        // 256 would pass the limit, so the remaining 106 go to the closing run.
        for (int run = 0; spent + budget < nodeLimit; ++run, budget *= 2)
        {
            searched = true;
            m_Random = run == 0 ? 0 : 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(run);
            Reset();
            m_NodeLimit = budget;
            // The budget applies to each run, so the count restarts and `spent` keeps the total.
            m_Result.nodes = 0;
            Search();
            spent += m_Result.nodes;
            if (m_Result.solutions > 0 || !m_LimitHit)
            {
                break;
            }
        }
        // Skipped when a run finished its tree without an answer, since that already proves there
        // is none.
        if (m_Result.solutions == 0 && (m_LimitHit || !searched) && spent < nodeLimit)
        {
            m_Random = searched ? 0x5851F42D4C957F2Dull : 0;
            Reset();
            m_NodeLimit = nodeLimit - spent;
            m_Result.nodes = 0;
            Search();
            spent += m_Result.nodes;
        }
    }
    else if (!m_LimitHit)
    {
        Reset();
        m_NodeLimit = nodeLimit - spent;
        Search();
        spent += m_Result.nodes;
    }
    m_Result.nodes = spent;
    // The count is final only if no budget ran out and the search did not stop at the requested
    // number.
    m_Result.exhausted = !m_LimitHit && m_Result.solutions < m_CountLimit;
    if (m_Result.solutions > 0)
    {
        m_Result.status = SolveStatus::SOLVED;
        m_Result.taps = Taps(m_Start, m_Result.rotations);
    }
    else
    {
        // UNSOLVABLE is a proof and needs a whole tree seen; running out of nodes, or having none,
        // reports LIMIT.
        m_Result.status = m_LimitHit ? SolveStatus::LIMIT : SolveStatus::UNSOLVABLE;
    }
    return m_Result;
}

} // namespace Korvel::Rules
