#include "rules/ClosedSearch.h"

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
    m_CanHave.assign(count * 32, 0);
    m_CanLack.assign(count * 32, 0);
    m_Prefer.assign(count, 0);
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
        for (unsigned dom = 1; dom < 32; ++dom)
        {
            SideMask have = 0;
            SideMask lack = 0;
            for (int k = 0; k < 5; ++k)
            {
                if ((dom & (1u << k)) != 0 && (k < m_Layouts[p] || (k == OUT && mayStandOut)))
                {
                    have = static_cast<SideMask>(have | m_Ends[p * 5 + static_cast<size_t>(k)]);
                    lack = static_cast<SideMask>(lack | (~m_Ends[p * 5 + static_cast<size_t>(k)] & 0xFu));
                }
            }
            m_CanHave[p * 32 + dom] = have;
            m_CanLack[p * 32 + dom] = lack;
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
    }
}

uint8_t ClosedSearch::Filter(size_t piece, const Domains& dom) const
{
    const uint8_t now = dom[piece];
    uint8_t kept = 0;
    for (int k = 0; k < 5; ++k)
    {
        if ((now & (1u << k)) == 0)
        {
            continue;
        }
        const SideMask ends = m_Ends[piece * 5 + static_cast<size_t>(k)];
        bool fits = (ends & m_Closed[piece]) == 0;
        for (int side = 0; side < SIDE_COUNT && fits; ++side)
        {
            const int other = m_Other[piece * 4 + static_cast<size_t>(side)];
            if (other < 0)
            {
                continue;
            }
            const size_t key = static_cast<size_t>(other) * 32 + dom[static_cast<size_t>(other)];
            const SideMask can = (ends & SideBit(side)) != 0 ? m_CanHave[key] : m_CanLack[key];
            fits = (can & SideBit(OppositeSide(side))) != 0;
        }
        if (fits)
        {
            kept = static_cast<uint8_t>(kept | (1u << k));
        }
    }
    return kept;
}

bool ClosedSearch::Propagate(Domains& dom, std::vector<int>& queue) const
{
    while (!queue.empty())
    {
        const auto p = static_cast<size_t>(queue.back());
        queue.pop_back();
        const uint8_t kept = Filter(p, dom);
        if (kept == dom[p])
        {
            continue;
        }
        if (kept == 0)
        {
            queue.clear();
            return false;
        }
        dom[p] = kept;
        for (int side = 0; side < SIDE_COUNT; ++side)
        {
            const int other = m_Other[p * 4 + static_cast<size_t>(side)];
            if (other >= 0)
            {
                queue.push_back(other);
            }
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
    std::vector<int8_t> rots(m_Board.cells.size(), 0);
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
    m_Stack.assign(dom.size() + 1, Domains(dom.size(), 0));
    Search(dom, queue, 0);
    return m_Out;
}

} // namespace Korvel::Rules
