#include "rules/ClosedSearch.h"

#include <array>

namespace Korvel::Rules
{

namespace
{

constexpr int OUT = 4; // the layout of a piece out of the flow: no line ends

int LowestBit(unsigned bits)
{
    int k = 0;
    while ((bits & (1u << k)) == 0)
    {
        ++k;
    }
    return k;
}

// The sides some layout of a domain has and lacks, per kind of piece: its base line ends, whether
// a half turn maps it onto itself and whether it may stand out of the flow. The same for every
// board, so built once.
struct KindTables
{
    static constexpr size_t KINDS = 64;
    std::array<SideMask, KINDS * 32> canHave{};
    std::array<SideMask, KINDS * 32> canLack{};

    KindTables()
    {
        for (unsigned kind = 0; kind < KINDS; ++kind)
        {
            const auto base = static_cast<SideMask>(kind & 0xFu);
            const int layouts = (kind & 16u) != 0 ? 2 : 4;
            const bool mayStandOut = (kind & 32u) != 0;
            for (unsigned dom = 1; dom < 32; ++dom)
            {
                const int k = LowestBit(dom);
                const size_t rest = kind * 32 + (dom & (dom - 1));
                SideMask have = canHave[rest];
                SideMask lack = canLack[rest];
                if (k < layouts || (k == OUT && mayStandOut))
                {
                    const SideMask ends = k == OUT ? SideMask{0} : RotateMask(base, k);
                    have = static_cast<SideMask>(have | ends);
                    lack = static_cast<SideMask>(lack | (~ends & 0xFu));
                }
                canHave[kind * 32 + dom] = have;
                canLack[kind * 32 + dom] = lack;
            }
        }
    }
};

const KindTables& Tables()
{
    static const KindTables s_Tables;
    return s_Tables;
}

// The cell across side `side` of `index`, where the flow goes on: a pipe pair hands it to the
// cell beyond the other border, any other wall stops it (-1, as for the board's edge).
int CellAcross(const RuleBoard& board, int index, int side)
{
    const int beyond = board.neighbour[static_cast<size_t>(index * 4 + side)];
    if (beyond < 0 || board.At(beyond).type != GridType::WALL)
    {
        return beyond;
    }
    const int partner = board.At(beyond).isPipe ? board.opposite[static_cast<size_t>(beyond)] : -1;
    return partner >= 0 && board.At(partner).isPipe ? board.neighbour[static_cast<size_t>(partner * 4 + side)]
                                                    : -1;
}

} // namespace

ClosedSearch::ClosedSearch(const RuleBoard& board) : m_Board(board)
{
    std::vector<int16_t> pieceOf(board.cells.size(), -1);
    for (int index : board.playable)
    {
        if (board.At(index).IsRotatable())
        {
            pieceOf[static_cast<size_t>(index)] = static_cast<int16_t>(m_Position.size());
            m_Position.push_back(index);
        }
        else if (board.At(index).type != GridType::NONE)
        {
            m_Fixed = true;
        }
    }
    const size_t count = m_Position.size();
    m_Layouts.assign(count, 4);
    m_Ends.assign(count * 5, 0);
    m_Other.assign(count * 4, -1);
    m_Closed.assign(count, 0);
    m_Kind.assign(count, 0);
    m_Prefer.assign(count, 0);
    m_WithEnd.assign(count * 4, 0);
    m_Fits.assign(count, 0);
    for (size_t p = 0; p < count; ++p)
    {
        const int index = m_Position[p];
        const RuleCell& cell = board.At(index);
        m_Layouts[p] = cell.IsHalfTurnSymmetric() ? 2 : 4;
        for (int k = 0; k < m_Layouts[p]; ++k)
        {
            m_Ends[p * 5 + static_cast<size_t>(k)] = RotateMask(cell.baseMask, k);
        }
        const bool mayStandOut = cell.type == GridType::GRID_STRAIGHT || cell.type == GridType::GRID_CURVE;
        m_Kind[p] = static_cast<uint16_t>(
            ((cell.baseMask & 0xFu) | (m_Layouts[p] == 2 ? 16u : 0u) | (mayStandOut ? 32u : 0u)) * 32u);
        for (int k = 0; k < 5; ++k)
        {
            const SideMask ends = m_Ends[p * 5 + static_cast<size_t>(k)];
            for (int side = 0; side < SIDE_COUNT; ++side)
            {
                if ((ends & SideBit(side)) != 0)
                {
                    m_WithEnd[p * 4 + static_cast<size_t>(side)] |= static_cast<uint8_t>(1u << k);
                }
            }
        }
        if (mayStandOut)
        {
            m_Layouts[p] = static_cast<uint8_t>(m_Layouts[p] | 0x80u); // marks the extra layout
        }
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const int beyond = CellAcross(board, index, side);
            if (beyond >= 0 && pieceOf[static_cast<size_t>(beyond)] >= 0)
            {
                m_Other[p * 4 + static_cast<size_t>(side)] = pieceOf[static_cast<size_t>(beyond)];
            }
            else
            {
                m_Closed[p] = static_cast<SideMask>(m_Closed[p] | SideBit(side));
            }
        }
        for (int k = 0; k < 5; ++k)
        {
            if ((m_Ends[p * 5 + static_cast<size_t>(k)] & m_Closed[p]) == 0)
            {
                m_Fits[p] = static_cast<uint8_t>(m_Fits[p] | (1u << k));
            }
        }
    }
}

uint8_t ClosedSearch::Filter(size_t piece, const Domains& dom) const
{
    // Per side, the layouts the piece across still answers: those with an end there when it can
    // have one, those without when it can lack one.
    const KindTables& tables = Tables();
    uint8_t kept = static_cast<uint8_t>(dom[piece] & m_Fits[piece]);
    for (int side = 0; side < SIDE_COUNT && kept != 0; ++side)
    {
        const int other = m_Other[piece * 4 + static_cast<size_t>(side)];
        if (other < 0)
        {
            continue;
        }
        const size_t key = m_Kind[static_cast<size_t>(other)] + dom[static_cast<size_t>(other)];
        const SideMask facing = SideBit(OppositeSide(side));
        const uint8_t withEnd = m_WithEnd[piece * 4 + static_cast<size_t>(side)];
        uint8_t answered = 0;
        if ((tables.canHave[key] & facing) != 0)
        {
            answered = withEnd;
        }
        if ((tables.canLack[key] & facing) != 0)
        {
            answered = static_cast<uint8_t>(answered | (~withEnd & 0x1Fu));
        }
        kept = static_cast<uint8_t>(kept & answered);
    }
    return kept;
}

bool ClosedSearch::Propagate(Domains& dom, std::vector<int>& queue)
{
    // A piece waits in the queue once; the fixed point is the same in any order.
    for (int p : queue)
    {
        m_Queued[static_cast<size_t>(p)] = 1;
    }
    while (!queue.empty())
    {
        const auto p = static_cast<size_t>(queue.back());
        queue.pop_back();
        m_Queued[p] = 0;
        const uint8_t kept = Filter(p, dom);
        if (kept == dom[p])
        {
            continue;
        }
        if (kept == 0)
        {
            for (int q : queue)
            {
                m_Queued[static_cast<size_t>(q)] = 0;
            }
            queue.clear();
            return false;
        }
        dom[p] = kept;
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const int other = m_Other[p * 4 + static_cast<size_t>(side)];
            if (other >= 0 && m_Queued[static_cast<size_t>(other)] == 0)
            {
                m_Queued[static_cast<size_t>(other)] = 1;
                queue.push_back(other);
            }
        }
    }
    return true;
}

bool ClosedSearch::EveryNetworkFed(const Domains& dom)
{
    // Every end meets an end, so the flow runs only along the networks the ends make: a network
    // without a source stays dry, and the leaf cannot count.
    m_Seen.assign(dom.size(), 0);
    for (size_t start = 0; start < dom.size(); ++start)
    {
        if (m_Seen[start] != 0 || LowestBit(dom[start]) == OUT)
        {
            continue;
        }
        bool fed = false;
        m_Walk.clear();
        m_Walk.push_back(start);
        m_Seen[start] = 1;
        while (!m_Walk.empty())
        {
            const size_t p = m_Walk.back();
            m_Walk.pop_back();
            fed = fed || m_Board.At(m_Position[p]).type == GridType::GRID_SOURCE;
            const SideMask ends = m_Ends[p * 5 + static_cast<size_t>(LowestBit(dom[p]))];
            for (int side = 0; side < SIDE_COUNT; ++side)
            {
                const int other = m_Other[p * 4 + static_cast<size_t>(side)];
                if (other >= 0 && (ends & SideBit(side)) != 0 && m_Seen[static_cast<size_t>(other)] == 0)
                {
                    m_Seen[static_cast<size_t>(other)] = 1;
                    m_Walk.push_back(static_cast<size_t>(other));
                }
            }
        }
        if (!fed)
        {
            return false;
        }
    }
    return true;
}

// The first answer, and whether the count is complete with it.
void ClosedSearch::KeepFirstAnswer(const Domains& dom, const std::vector<int8_t>& rotations, bool allIn)
{
    m_Out.rotations = rotations;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        if (LowestBit(dom[p]) == OUT)
        {
            m_Out.rotations[static_cast<size_t>(m_Position[p])] = -1;
        }
    }
    // Complete when every piece is in and either each network has exactly one source, or
    // (mix colour) the networks' sources have distinct base colours within a network, every
    // network lights a target and no two networks carry the same colours: then a winning
    // configuration needs as many networks, each with its own sources, and so every end.
    int networks = 0;
    bool distinct = true;
    std::vector<ColorMask> carried;
    std::vector<uint8_t> seen(dom.size(), 0);
    for (size_t start = 0; start < dom.size() && allIn && !m_Fixed; ++start)
    {
        if (seen[start] != 0)
        {
            continue;
        }
        ++networks;
        ColorMask colors = 0;
        int sources = 0;
        bool lights = false;
        std::vector<size_t> stack = {start};
        seen[start] = 1;
        while (!stack.empty())
        {
            const size_t p = stack.back();
            stack.pop_back();
            const RuleCell& cell = m_Board.At(m_Position[p]);
            if (cell.type == GridType::GRID_SOURCE)
            {
                ++sources;
                colors = static_cast<ColorMask>(colors | ColorBit(cell.color));
                distinct = distinct && cell.color >= 1 && cell.color <= 3;
            }
            lights = lights || cell.type == GridType::GRID_TARGET;
            const SideMask ends = m_Ends[p * 5 + static_cast<size_t>(LowestBit(dom[p]))];
            for (int side = 0; side < SIDE_COUNT; ++side)
            {
                const int other = m_Other[p * 4 + static_cast<size_t>(side)];
                if (other >= 0 && (ends & SideBit(side)) != 0 && seen[static_cast<size_t>(other)] == 0)
                {
                    seen[static_cast<size_t>(other)] = 1;
                    stack.push_back(static_cast<size_t>(other));
                }
            }
        }
        distinct = distinct && lights && sources == PopCount(colors);
        for (ColorMask before : carried)
        {
            distinct = distinct && before != colors;
        }
        carried.push_back(colors);
    }
    m_Out.complete = allIn && !m_Fixed && (networks == static_cast<int>(m_Board.sources.size()) || distinct);
}

bool ClosedSearch::Leaf(const Domains& dom)
{
    if (!EveryNetworkFed(dom))
    {
        return true;
    }
    std::vector<int8_t>& rots = m_Rotations;
    rots.assign(m_Board.cells.size(), 0);
    bool allIn = true;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        const int layout = LowestBit(dom[p]);
        allIn = allIn && layout != OUT;
        rots[static_cast<size_t>(m_Position[p])] = static_cast<int8_t>(layout == OUT ? 0 : layout);
    }
    const FlowResult flow = m_Board.Check(rots);
    if (!flow.won)
    {
        return true;
    }
    for (size_t p = 0; p < dom.size(); ++p)
    {
        if (LowestBit(dom[p]) != OUT && !flow.Wet(m_Position[p]))
        {
            return true; // a closed ring the flow never enters: the same as leaving it out
        }
    }
    if (m_Out.answers == 0)
    {
        KeepFirstAnswer(dom, rots, allIn);
    }
    return ++m_Out.answers < m_Limit;
}

bool ClosedSearch::Search(Domains& dom, std::vector<int>& queue, size_t depth)
{
    if (++m_Out.nodes > m_NodeLimit)
    {
        m_Out.exhausted = false;
        return false;
    }
    if (!Propagate(dom, queue))
    {
        return true;
    }
    size_t pick = dom.size();
    int fewest = 99;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        const int options = PopCount(dom[p]);
        if (options > 1 && options < fewest)
        {
            fewest = options;
            pick = p;
        }
    }
    if (pick == dom.size())
    {
        return Leaf(dom);
    }
    const int first = m_Prefer[pick];
    for (int t = 0; t < 5; ++t)
    {
        const int k = t == 0 ? first : (t <= first ? t - 1 : t);
        if ((dom[pick] & (1u << k)) == 0)
        {
            continue;
        }
        Domains& tried = m_Stack[depth]; // one buffer per depth (each depth decides one piece more)
        tried = dom;
        tried[pick] = static_cast<uint8_t>(1u << k);
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const int other = m_Other[pick * 4 + static_cast<size_t>(side)];
            if (other >= 0)
            {
                queue.push_back(other);
            }
        }
        if (!Search(tried, queue, depth + 1))
        {
            return false;
        }
    }
    return true;
}

ClosedOutcome ClosedSearch::Run(const std::vector<int8_t>& start, int limit, int64_t nodeLimit)
{
    m_Out = ClosedOutcome{};
    m_Out.exhausted = true;
    m_Limit = limit < 1 ? 1 : limit;
    m_NodeLimit = nodeLimit;
    Domains dom(m_Position.size(), 0);
    std::vector<int> queue;
    for (size_t p = 0; p < dom.size(); ++p)
    {
        const int layouts = m_Layouts[p] & 0x7F;
        dom[p] =
            static_cast<uint8_t>(((1u << layouts) - 1u) | ((m_Layouts[p] & 0x80u) != 0 ? 1u << OUT : 0u));
        const auto at = static_cast<size_t>(m_Position[p]);
        m_Prefer[p] = static_cast<int8_t>(at < start.size() ? (start[at] & 3) % layouts : 0);
        queue.push_back(static_cast<int>(p));
    }
    m_Queued.assign(dom.size(), 0);
    if (m_Stack.size() != dom.size() + 1)
    {
        m_Stack.assign(dom.size() + 1, Domains(dom.size(), 0));
    }
    Search(dom, queue, 0);
    return m_Out;
}

} // namespace Korvel::Rules
