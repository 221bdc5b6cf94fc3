#include "authoring/Generator.h"

#include "authoring/Grader.h"
#include "authoring/RulesTerms.h"
#include "authoring/Validator.h"
#include "levels/SeededRandom.h"
#include "rules/ClosedSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Korvel::Authoring
{

namespace
{

// Sides are numbered 0 top, 1 right, 2 bottom, 3 left, and side s is bit 1 << s of a SideMask.
// Plan::link, tunnel and used all rely on this numbering.
constexpr std::array<int, 4> ROW_STEP = {-1, 0, 1, 0};
constexpr std::array<int, 4> COL_STEP = {0, 1, 0, -1};
// The ends of the four piece shapes at rotation 0. The rotation digit of a token counts from
// these, so changing one changes what the digits written by Finish mean.
constexpr SideMask STRAIGHT_BASE = SIDE_LEFT | SIDE_RIGHT;
constexpr SideMask CURVE_BASE = SIDE_LEFT | SIDE_BOT;
constexpr SideMask CROSS_BASE = SIDE_LEFT | SIDE_RIGHT | SIDE_BOT;
constexpr SideMask END_BASE = SIDE_LEFT;

enum class Role : uint8_t
{
    // Covers cells outside the networks and also network cells that are neither source nor target;
    // Plan::network tells the two apart.
    FREE,
    PIPE,
    SOURCE,
    TARGET,
};

// Draws from the game's own seeded generator, one stream per attempt.
class Draw
{
public:
    // The mask keeps the low 31 bits, so the signed seed is never negative; seeds that differ only
    // in higher bits give the same stream.
    explicit Draw(uint64_t seed) : m_Random(static_cast<int32_t>(seed & 0x7FFFFFFFu)) {}
    // With n of 1 or less the answer is 0 and no number is drawn, so such a call does not move the
    // stream on.
    int Below(int n) { return n <= 1 ? 0 : m_Random.Next(0, n); }
    bool Chance(double p) { return m_Random.NextDouble() < p; }
    // A Fisher-Yates shuffle from the back: the item at k - 1 swaps with one at 0 to k - 1, itself
    // included, and is then settled.
    template <typename T> void Shuffle(std::vector<T>& items)
    {
        for (size_t k = items.size(); k > 1; --k)
        {
            std::swap(items[static_cast<size_t>(Below(static_cast<int>(k)))], items[k - 1]);
        }
    }

private:
    SeededRandom m_Random;
};

// One tree of linked cells that carries a single set of colours. PlanNetworks decides what it
// holds, Grow gives it a root and cells, and Assign hands out its roles.
struct Network
{
    // Bit c stands for colour c, so 0b0110 is colours 1 and 2.
    ColorMask colors = 0; // classic: colour 0
    // The cell growth starts from, -1 until Grow places it.
    int root = -1;
    // Set for classic networks, where the root itself is the source. Mix-colour networks put their
    // sources on leaves instead.
    bool rootIsSource = false;
    // A wish rather than a promise: Assign places fewer when the tree has too few leaves.
    int targets = 1;
};

// The board under construction. Cells are numbered row by row, cell = row * cols + column, and the
// vectors are indexed by that number.
struct Plan
{
    int rows = 0;
    int cols = 0;
    std::vector<std::array<int, 4>> link; // neighbour cell across each side, -1 for none
    std::vector<uint8_t> tunnel;          // side bits that cross the board through a pipe pair
    std::vector<Role> role;
    std::vector<int> network; // -1 free
    // The sides on which a cell is linked to its tree. Both cells of a link carry their bit, which
    // Prune needs to undo it; Finish later adds spare ends to the mask.
    std::vector<SideMask> used;
    // The number of links of a cell, kept in step with `used` by Grow and Prune. Spare ends added
    // in Finish are not counted.
    std::vector<int> degree;
    std::vector<int8_t> color;
    // The text of each cell in the record; "000" is a cell without a piece.
    std::vector<std::string> token;

    int Cells() const { return rows * cols; }
};

// Lists the colours 1 to 3 of a mask in rising order and returns how many there are: 0b1010 gives
// 1 and 3 and returns 2. Bit 0, the classic colour, is passed over.
int SetBits(ColorMask mask, std::array<int, 3>& out)
{
    int n = 0;
    for (int c = 1; c <= 3; ++c)
    {
        if ((mask & (1u << c)) != 0)
        {
            out[static_cast<size_t>(n++)] = c;
        }
    }
    return n;
}

int MixOf(ColorMask mask)
{
    std::array<int, 3> list{};
    int n = SetBits(mask, list);
    std::array<int8_t, 3> small{};
    for (int i = 0; i < n; ++i)
    {
        small[static_cast<size_t>(i)] = static_cast<int8_t>(list[static_cast<size_t>(i)]);
    }
    return MixColors(small.data(), n);
}

// The rotation at which `base` has exactly the ends `mask`, or -1; picks among equal ones.
int RotationFor(SideMask base, SideMask mask, Draw& draw)
{
    std::array<int, 4> found{};
    int n = 0;
    for (int r = 0; r < 4; ++r)
    {
        if (RotateMask(base, r) == mask)
        {
            found[static_cast<size_t>(n++)] = r;
        }
    }
    return n == 0 ? -1 : found[static_cast<size_t>(draw.Below(n))];
}

// Two decimal digits with a leading zero where needed, for codes 0 to 99.
std::string Digits2(int code)
{
    std::string s;
    s += static_cast<char>('0' + code / 10);
    s += static_cast<char>('0' + code % 10);
    return s;
}

// The two digits of a piece's record with `count` line ends (a straight or a curve when two), by
// its role; empty for a plain pipe with one end, which nothing may end a line with.
std::string PieceCode(Role role, int count, bool straight)
{
    const int style = count == 1 ? 0 : count == 3 ? 3 : straight ? 1 : 2;
    switch (role)
    {
    case Role::SOURCE:
        return Digits2(style == 0 ? 51 : style * 10 + 1);
    case Role::TARGET:
        return Digits2(style == 0 ? 52 : style * 10 + 2);
    default:
        return count == 1 ? std::string() : Digits2(count == 3 ? 30 : straight ? 10 : 20);
    }
}

class Builder
{
public:
    Builder(const GenerateOptions& options, uint64_t seed) : m_Options(options), m_Draw(seed) {}

    std::optional<std::string> Build();

private:
    void MakeLinks();
    bool PlanNetworks();
    bool Grow();
    bool Assign();
    void Prune();
    bool Finish();
    bool FinishPiece(int cell, double extra);
    SideMask WithSpareEnd(int cell, SideMask mask);
    void PlaceDecoy(int cell);
    bool TouchesFlow(int cell, SideMask mask) const;
    std::string Record() const;
    bool TouchesNetwork(int cell, int except) const;
    bool DecoyKeepsUnique(int cell) const;
    bool Extendable(int cell, int side) const;
    // The dense form: every cell but a few holes is a piece of some network, every line end meets
    // a line end, every leaf is a source or a target.
    std::optional<std::string> BuildDense();
    // One side of a cell the growth may still cross.
    struct Edge
    {
        int cell;
        int side;
    };
    int SparseRoot();
    bool StartLoopAcrossPipe(std::vector<Edge>& frontier, int& filled);
    void GrowNetworks(std::vector<Edge>& frontier, int filled);
    bool MayCross(Edge e, double branch);
    void KeepBranching(Edge e, std::vector<Edge>& frontier) const;
    bool GrowDense();
    std::vector<uint8_t> DrawHoles();
    bool StartAcrossPipe(const std::vector<uint8_t>& hole, std::vector<Edge>& frontier);
    int DrawRoot(size_t network, const std::vector<uint8_t>& hole);
    void AddFrontier(int cell, std::vector<Edge>& frontier) const;
    void Join(int from, int side, int to, std::vector<Edge>& frontier);
    bool AssignDense();
    bool FinishDense();

    // Held by reference, so the options must outlive the Builder.
    const GenerateOptions& m_Options;
    Draw m_Draw;
    Plan m_Plan;
    std::vector<Network> m_Networks;
    double m_D = 0.5; // difficulty 0-1
};

// Fills the neighbour table. For loop levels it then joins opposite border cells, so that later
// steps can follow a pipe pair like an ordinary link.
void Builder::MakeLinks()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    p.link.assign(static_cast<size_t>(n), {-1, -1, -1, -1});
    p.tunnel.assign(static_cast<size_t>(n), 0);
    for (int r = 0; r < p.rows; ++r)
    {
        for (int c = 0; c < p.cols; ++c)
        {
            for (int s = 0; s < 4; ++s)
            {
                int nr = r + ROW_STEP[static_cast<size_t>(s)];
                int nc = c + COL_STEP[static_cast<size_t>(s)];
                if (nr >= 0 && nc >= 0 && nr < p.rows && nc < p.cols)
                {
                    p.link[static_cast<size_t>(r * p.cols + c)][static_cast<size_t>(s)] = nr * p.cols + nc;
                }
            }
        }
    }
    if (!m_Options.loop)
    {
        return;
    }
    // One pair on small boards, one or two from 36 cells, one to three from 64. The same pair may
    // be drawn twice, which leaves fewer than counted.
    int pairs =
        1 + (p.rows * p.cols >= 36 ? m_Draw.Below(2) : 0) + (p.rows * p.cols >= 64 ? m_Draw.Below(2) : 0);
    for (int k = 0; k < pairs; ++k)
    {
        bool vertical = m_Draw.Chance(0.5);
        // A pair needs at least three cells in its direction, since with two it would join cells
        // that are neighbours already. A vertical draw on too few rows tries a horizontal pair; a
        // horizontal draw on too few columns adds nothing, so a board can end up with no pair.
        if (vertical && p.rows >= 3)
        {
            int c = m_Draw.Below(p.cols);
            int top = c;
            int bot = (p.rows - 1) * p.cols + c;
            p.link[static_cast<size_t>(top)][0] = bot;
            p.link[static_cast<size_t>(bot)][2] = top;
            p.tunnel[static_cast<size_t>(top)] |= SIDE_TOP;
            p.tunnel[static_cast<size_t>(bot)] |= SIDE_BOT;
        }
        else if (p.cols >= 3)
        {
            int r = m_Draw.Below(p.rows);
            int left = r * p.cols;
            int right = r * p.cols + p.cols - 1;
            p.link[static_cast<size_t>(left)][3] = right;
            p.link[static_cast<size_t>(right)][1] = left;
            p.tunnel[static_cast<size_t>(left)] |= SIDE_LEFT;
            p.tunnel[static_cast<size_t>(right)] |= SIDE_RIGHT;
        }
    }
}

// Decides how many networks there are, their colours and the targets each should get; nothing is
// placed yet.
bool Builder::PlanNetworks()
{
    const int area = m_Plan.Cells();
    m_Networks.clear();
    // Without a fixed number, targets grow with area and difficulty: 25 cells at difficulty 50
    // give 25 * 0.085 = 2.125, rounded to 2.
    int wantTargets = m_Options.targets > 0
                          ? m_Options.targets
                          : std::max(1, static_cast<int>(std::lround(area * (0.035 + 0.10 * m_D))));
    if (!m_Options.multiColor)
    {
        int sources = 1;
        if (area >= 36 && m_Draw.Chance(0.25 + 0.5 * m_D))
        {
            ++sources;
        }
        if (area >= 64 && m_Draw.Chance(0.6 * m_D))
        {
            ++sources;
        }
        // A classic network has one source, so more sources than targets would leave a network
        // with nothing to light.
        sources = std::min(sources, wantTargets);
        for (int i = 0; i < sources; ++i)
        {
            Network net;
            net.colors = 1; // colour 0
            net.rootIsSource = true;
            // The remainder goes to the first networks: 5 targets over 2 sources become 3 and 2.
            net.targets = wantTargets / sources + (i < wantTargets % sources ? 1 : 0);
            m_Networks.push_back(net);
        }
        return true;
    }
    // Mix colour: each network carries one set of base colours, fed by one source per colour;
    // its targets want the mix of that set.
    static constexpr std::array<ColorMask, 7> SETS = {0b0010, 0b0100, 0b1000, 0b0110, 0b1100, 0b1010, 0b1110};
    int networks = area <= 16 ? 2 : (area <= 36 ? 2 + m_Draw.Below(2) : 3 + (m_Draw.Chance(m_D) ? 1 : 0));
    std::vector<ColorMask> chosen;
    // The first network mixes: two colours at once, three on harder boards.
    bool triple = area >= 25 && m_Draw.Chance(0.15 + 0.6 * m_D);
    // SETS lists the three single colours, then the three pairs, then all three together, so 3 +
    // Below(3) picks a pair.
    chosen.push_back(triple ? SETS[6] : SETS[static_cast<size_t>(3 + m_Draw.Below(3))]);
    // No two networks share a set. The loop ends because at most four networks are wanted and the
    // first is never a single colour, so the three singles alone can fill the rest.
    while (static_cast<int>(chosen.size()) < networks)
    {
        // Above difficulty 40 pairs are drawn as well as singles; at or below it only singles.
        ColorMask set = SETS[static_cast<size_t>(m_Draw.Below(m_D > 0.4 ? 6 : 3))];
        if (std::find(chosen.begin(), chosen.end(), set) == chosen.end())
        {
            chosen.push_back(set);
        }
    }
    int perNetwork = std::max(1, wantTargets / networks);
    for (ColorMask set : chosen)
    {
        Network net;
        net.colors = set;
        net.targets = std::max(1, perNetwork + (m_Draw.Chance(0.3) ? 1 : 0) - (m_Draw.Chance(0.3) ? 1 : 0));
        m_Networks.push_back(net);
    }
    return true;
}

bool Builder::Grow()
{
    Plan& p = m_Plan;
    const auto n = static_cast<size_t>(p.Cells());
    p.network.assign(n, -1);
    p.used.assign(n, 0);
    p.degree.assign(n, 0);
    p.role.assign(n, Role::FREE);
    p.color.assign(n, 0);
    std::vector<Edge> frontier;
    int filled = 0;
    for (size_t k = 0; k < m_Networks.size(); ++k)
    {
        int root = SparseRoot();
        if (root < 0)
        {
            return false;
        }
        m_Networks[k].root = root;
        p.network[static_cast<size_t>(root)] = static_cast<int>(k);
        ++filled;
        AddFrontier(root, frontier);
    }
    if (m_Options.loop && !StartLoopAcrossPipe(frontier, filled))
    {
        return false;
    }
    GrowNetworks(frontier, filled);
    return true;
}

// A free cell for the next root, the farthest from the roots so far of a few draws; -1 when
// every draw hit a taken cell (or, in a unique level, one beside a network).
int Builder::SparseRoot()
{
    const Plan& p = m_Plan;
    int best = -1;
    int bestDistance = -1;
    for (int tries = 0; tries < 4; ++tries)
    {
        int cell = m_Draw.Below(p.Cells());
        if (p.network[static_cast<size_t>(cell)] >= 0 || (m_Options.unique && TouchesNetwork(cell, -1)))
        {
            continue;
        }
        int distance = 99;
        for (const Network& other : m_Networks)
        {
            if (other.root >= 0)
            {
                int d = std::abs(other.root / p.cols - cell / p.cols) +
                        std::abs(other.root % p.cols - cell % p.cols);
                distance = std::min(distance, d);
            }
        }
        if (distance > bestDistance)
        {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

// A loop level's first network moves its root across a pipe pair, so the level uses its pipes;
// false when the drawn pair cannot take it.
bool Builder::StartLoopAcrossPipe(std::vector<Edge>& frontier, int& filled)
{
    Plan& p = m_Plan;
    std::vector<int> ends;
    for (int cell = 0; cell < p.Cells(); ++cell)
    {
        if (p.tunnel[static_cast<size_t>(cell)] != 0 && p.network[static_cast<size_t>(cell)] < 0)
        {
            ends.push_back(cell);
        }
    }
    if (ends.empty())
    {
        return false;
    }
    int cell = ends[static_cast<size_t>(m_Draw.Below(static_cast<int>(ends.size())))];
    int side = 0;
    while ((p.tunnel[static_cast<size_t>(cell)] & (1u << side)) == 0)
    {
        ++side;
    }
    int other = p.link[static_cast<size_t>(cell)][static_cast<size_t>(side)];
    if (p.network[static_cast<size_t>(other)] >= 0)
    {
        return false;
    }
    int old = m_Networks[0].root;
    p.network[static_cast<size_t>(old)] = -1;
    if (m_Options.unique && (TouchesNetwork(cell, -1) || TouchesNetwork(other, -1)))
    {
        return false;
    }
    frontier.clear();
    m_Networks[0].root = cell;
    p.network[static_cast<size_t>(cell)] = 0;
    p.network[static_cast<size_t>(other)] = 0;
    p.used[static_cast<size_t>(cell)] |= static_cast<SideMask>(1u << side);
    p.used[static_cast<size_t>(other)] |= static_cast<SideMask>(1u << OppositeSide(side));
    p.degree[static_cast<size_t>(cell)] = 1;
    p.degree[static_cast<size_t>(other)] = 1;
    ++filled;
    for (const Network& net : m_Networks)
    {
        AddFrontier(net.root, frontier);
    }
    AddFrontier(other, frontier);
    return true;
}

// Grows the networks from their frontier, a drawn edge at a time, until they fill their share.
void Builder::GrowNetworks(std::vector<Edge>& frontier, int filled)
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    // A unique level keeps its network leaner: every cell beside the flow that could carry it is
    // a way round, and every three-way piece a choice.
    const double fill = m_Options.unique ? 0.5 + 0.2 * m_D : 0.6 + 0.38 * m_D;
    const int goal = std::max(2, static_cast<int>(n * fill));
    // Junctions make three-way pieces; harder levels branch more.
    const double branch = m_Options.unique ? 0.15 + 0.3 * m_D : 0.35 + 0.5 * m_D;
    while (filled < goal && !frontier.empty())
    {
        size_t pick = static_cast<size_t>(m_Draw.Below(static_cast<int>(frontier.size())));
        Edge e = frontier[pick];
        frontier[pick] = frontier.back();
        frontier.pop_back();
        if (!MayCross(e, branch))
        {
            continue;
        }
        const auto from = static_cast<size_t>(e.cell);
        Join(e.cell, e.side, p.link[from][static_cast<size_t>(e.side)], frontier);
        ++filled;
        if (p.degree[from] < 3)
        {
            KeepBranching(e, frontier);
        }
    }
}

// Whether the growth crosses the drawn edge: into a free cell, through a side not yet used,
// from a cell with room for another end (a third end only with the odds of `branch`).
bool Builder::MayCross(Edge e, double branch)
{
    const Plan& p = m_Plan;
    const auto from = static_cast<size_t>(e.cell);
    int to = p.link[from][static_cast<size_t>(e.side)];
    if (p.network[static_cast<size_t>(to)] >= 0 || (p.used[from] & (1u << e.side)) != 0)
    {
        return false;
    }
    // A unique level grows each network as a tree that touches no other network cell than
    // its parent: flow then has only the tree's links to travel, and every piece must face
    // all of its links.
    if (m_Options.unique && TouchesNetwork(to, e.cell))
    {
        return false;
    }
    const int maxDegree = 3;
    if (p.degree[from] >= maxDegree)
    {
        return false;
    }
    return p.degree[from] != 2 || m_Draw.Chance(branch);
}

// The cell just grown from may still branch later through another side.
void Builder::KeepBranching(Edge e, std::vector<Edge>& frontier) const
{
    const Plan& p = m_Plan;
    const auto from = static_cast<size_t>(e.cell);
    for (int s = 0; s < 4; ++s)
    {
        if (s != e.side && p.link[from][static_cast<size_t>(s)] >= 0 && (p.used[from] & (1u << s)) == 0)
        {
            frontier.push_back({e.cell, s});
            return;
        }
    }
}

// Hands out roles on the leaves, the cells with one link, in shuffled order: one source per colour
// first in mix-colour networks, then targets. Leaves left over keep the role FREE for Prune to
// cut.
bool Builder::Assign()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    for (size_t k = 0; k < m_Networks.size(); ++k)
    {
        Network& net = m_Networks[k];
        std::vector<int> leaves;
        for (int cell = 0; cell < n; ++cell)
        {
            if (p.network[static_cast<size_t>(cell)] != static_cast<int>(k) ||
                p.degree[static_cast<size_t>(cell)] != 1)
            {
                continue;
            }
            // A classic root can be a leaf too, but it is to be the source.
            if (net.rootIsSource && cell == net.root)
            {
                continue;
            }
            leaves.push_back(cell);
        }
        m_Draw.Shuffle(leaves);
        std::array<int, 3> colors{};
        int sources = net.rootIsSource ? 0 : SetBits(net.colors, colors);
        // Each source needs a leaf of its own and at least one must remain for a target: a
        // three-colour network needs four leaves, a classic one needs one besides its root.
        if (static_cast<int>(leaves.size()) < sources + 1)
        {
            return false;
        }
        if (net.rootIsSource)
        {
            if (p.degree[static_cast<size_t>(net.root)] == 0)
            {
                return false;
            }
            p.role[static_cast<size_t>(net.root)] = Role::SOURCE;
        }
        size_t next = 0;
        for (int i = 0; i < sources; ++i)
        {
            int cell = leaves[next++];
            p.role[static_cast<size_t>(cell)] = Role::SOURCE;
            p.color[static_cast<size_t>(cell)] = static_cast<int8_t>(colors[static_cast<size_t>(i)]);
        }
        // Targets want the mix of the whole set, so flow from all sources of the network has to
        // reach them. Classic targets stay at colour 0.
        int mix = m_Options.multiColor ? MixOf(net.colors) : 0;
        int targets = std::min(net.targets, static_cast<int>(leaves.size() - next));
        for (int i = 0; i < targets; ++i)
        {
            int cell = leaves[next++];
            p.role[static_cast<size_t>(cell)] = Role::TARGET;
            p.color[static_cast<size_t>(cell)] = static_cast<int8_t>(mix);
        }
    }
    return true;
}

// Cuts away branches that end in neither a source nor a target. Must run after Assign, which marks
// the ends to keep, and before Finish, which rejects a plain piece with a single end.
void Builder::Prune()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    bool changed = true;
    // Cutting a cell can turn its neighbour into a loose end, so passes repeat until nothing
    // changes. A dead arm of two cells behind a junction goes entirely, and the junction stays
    // with its other two links.
    while (changed)
    {
        changed = false;
        for (int cell = 0; cell < n; ++cell)
        {
            auto c = static_cast<size_t>(cell);
            if (p.network[c] < 0 || p.role[c] != Role::FREE || p.degree[c] > 1)
            {
                continue;
            }
            for (int s = 0; s < 4; ++s)
            {
                if ((p.used[c] & (1u << s)) != 0)
                {
                    auto other = static_cast<size_t>(p.link[c][static_cast<size_t>(s)]);
                    p.used[other] = static_cast<SideMask>(p.used[other] & ~(1u << OppositeSide(s)));
                    --p.degree[other];
                }
            }
            // With its network gone the cell counts as free, and Finish may put a decoy there.
            p.used[c] = 0;
            p.degree[c] = 0;
            p.network[c] = -1;
            changed = true;
        }
    }
}

// Whether `cell` sits beside a network cell other than `except` (pipe pairs left out: one that
// is not used stays closed, one that is used is a link of the tree).
bool Builder::TouchesNetwork(int cell, int except) const
{
    const Plan& p = m_Plan;
    // Cells of the same network count too, which keeps two branches of one tree from running side
    // by side.
    for (int s = 0; s < 4; ++s)
    {
        int other = p.link[static_cast<size_t>(cell)][static_cast<size_t>(s)];
        if (other >= 0 && other != except && (p.tunnel[static_cast<size_t>(cell)] & (1u << s)) == 0 &&
            p.network[static_cast<size_t>(other)] >= 0)
        {
            return true;
        }
    }
    return false;
}

// Whether a decoy at `cell` leaves the level unique: the decoys it joins (itself included) may
// touch one network cell at most. Flow that enters such a pocket cannot come back to the network,
// so a winning configuration still needs every link of the tree, and each piece facing all its
// links has no end left for the pocket; a pocket touching two network cells would be a way round.
bool Builder::DecoyKeepsUnique(int cell) const
{
    const Plan& p = m_Plan;
    // A flood fill through the decoys placed so far. Decoys added later run the same test with
    // this one in their pocket, so the rule holds for the final board.
    std::vector<int> stack = {cell};
    std::vector<bool> seen(static_cast<size_t>(p.Cells()), false);
    seen[static_cast<size_t>(cell)] = true;
    int touched = -1;
    while (!stack.empty())
    {
        int at = stack.back();
        stack.pop_back();
        for (int s = 0; s < 4; ++s)
        {
            int other = p.link[static_cast<size_t>(at)][static_cast<size_t>(s)];
            if (other < 0 || (p.tunnel[static_cast<size_t>(at)] & (1u << s)) != 0 ||
                seen[static_cast<size_t>(other)])
            {
                continue; // an unused pipe pair stays closed
            }
            if (p.network[static_cast<size_t>(other)] >= 0)
            {
                // Meeting the same network cell again, from another decoy of the pocket, is
                // allowed; only a second, different cell makes a way round.
                if (touched >= 0 && touched != other)
                {
                    return false;
                }
                touched = other;
            }
            else if (p.token[static_cast<size_t>(other)] != "000")
            {
                seen[static_cast<size_t>(other)] = true;
                stack.push_back(other);
            }
        }
    }
    return true;
}

// Whether a network cell may carry one line end more on `side` without touching other flow.
bool Builder::Extendable(int cell, int side) const
{
    const Plan& p = m_Plan;
    if ((p.tunnel[static_cast<size_t>(cell)] & (1u << side)) != 0)
    {
        return false; // an unused pipe pair stays closed, and an open one is used already
    }
    int other = p.link[static_cast<size_t>(cell)][static_cast<size_t>(side)];
    if (other < 0)
    {
        return true; // towards the border wall
    }
    // In classic levels all flow has one colour, so a spare end may face a network cell. In
    // mix-colour levels it could join two colour sets.
    return !m_Options.multiColor || p.network[static_cast<size_t>(other)] < 0;
}

bool Builder::Finish()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    p.token.assign(static_cast<size_t>(n), "000");
    const double extra = 0.12 + 0.3 * m_D;
    for (int cell = 0; cell < n; ++cell)
    {
        if (p.network[static_cast<size_t>(cell)] >= 0 && !FinishPiece(cell, extra))
        {
            return false;
        }
    }
    // Decoys in the free cells. In mix-colour levels they must not touch any network at the
    // solution, or they would carry one network's colours into another.
    const double decoys = m_Options.multiColor ? 0.25 + 0.4 * m_D : 0.3 + 0.6 * m_D;
    for (int cell = 0; cell < n; ++cell)
    {
        auto c = static_cast<size_t>(cell);
        if (p.network[c] >= 0 || !m_Draw.Chance(decoys) || (m_Options.unique && !DecoyKeepsUnique(cell)))
        {
            continue;
        }
        PlaceDecoy(cell);
    }
    return true;
}

// The token of a network cell from its used ends (a spare end sometimes); false when the cell
// cannot be a piece. A free cell the pruning left without ends leaves the network.
bool Builder::FinishPiece(int cell, double extra)
{
    Plan& p = m_Plan;
    auto c = static_cast<size_t>(cell);
    SideMask used = p.used[c];
    int ends = PopCount(used);
    if (ends == 0)
    {
        if (p.role[c] != Role::FREE)
        {
            return false;
        }
        p.network[c] = -1;
        return true;
    }
    SideMask mask = used;
    // (Not in a unique level: a piece with a spare end fits its used ends in two ways.)
    if (!m_Options.unique && ends < 3 && m_Draw.Chance(extra))
    {
        mask = WithSpareEnd(cell, mask);
    }
    int count = PopCount(mask);
    bool straight = count == 2 && (mask == (SIDE_LEFT | SIDE_RIGHT) || mask == (SIDE_TOP | SIDE_BOT));
    SideMask base = count == 1 ? END_BASE : count == 3 ? CROSS_BASE : straight ? STRAIGHT_BASE : CURVE_BASE;
    int rot = RotationFor(base, mask, m_Draw);
    if (rot < 0)
    {
        return false;
    }
    std::string token = PieceCode(p.role[c], count, straight);
    if (token.empty())
    {
        return false; // a lone pipe end is cut back by the pruning
    }
    token += static_cast<char>('0' + rot);
    if (m_Options.multiColor && (p.role[c] == Role::SOURCE || p.role[c] == Role::TARGET))
    {
        token += static_cast<char>('0' + p.color[c]);
    }
    p.token[c] = token;
    p.used[c] = mask; // the ends the piece really has, for the decoys beside it
    return true;
}

// One end more that leads nowhere, on the first side from a drawn one that may take it.
SideMask Builder::WithSpareEnd(int cell, SideMask mask)
{
    int side = m_Draw.Below(4);
    for (int t = 0; t < 4; ++t, side = (side + 1) & 3)
    {
        if ((mask & (1u << side)) == 0 && Extendable(cell, side))
        {
            return static_cast<SideMask>(mask | (1u << side));
        }
    }
    return mask;
}

// A drawn decoy piece in a free cell, at the first rotation from a drawn one that touches no
// network's line end (mix colour; any rotation otherwise).
void Builder::PlaceDecoy(int cell)
{
    Plan& p = m_Plan;
    auto c = static_cast<size_t>(cell);
    int pick = m_Draw.Below(20);
    int code = pick < 7 ? 10 : pick < 16 ? 20 : 30;
    SideMask base = code == 10 ? STRAIGHT_BASE : code == 20 ? CURVE_BASE : CROSS_BASE;
    int rot = m_Draw.Below(4);
    for (int t = 0; t < 4; ++t, rot = (rot + 1) & 3)
    {
        if (!m_Options.multiColor || !TouchesFlow(cell, RotateMask(base, rot)))
        {
            p.token[c] = Digits2(code) + static_cast<char>('0' + rot);
            return;
        }
    }
}

// Whether a piece with ends `mask` in `cell` would face a network's used end (pipes aside).
bool Builder::TouchesFlow(int cell, SideMask mask) const
{
    const Plan& p = m_Plan;
    auto c = static_cast<size_t>(cell);
    for (int s = 0; s < 4; ++s)
    {
        int other = p.link[c][static_cast<size_t>(s)];
        if ((mask & (1u << s)) != 0 && (p.tunnel[c] & (1u << s)) == 0 && other >= 0 &&
            p.network[static_cast<size_t>(other)] >= 0 &&
            (p.used[static_cast<size_t>(other)] & (1u << OppositeSide(s))) != 0)
        {
            return true;
        }
    }
    return false;
}

// Writes the header and then the tokens row by row, joined by '_'. A classic 4 x 4 board starts
// with "Size04x04:classic:01:". Rows and columns are written as one digit after a 0, hence the
// limit of 9 in Generate.
std::string Builder::Record() const
{
    const Plan& p = m_Plan;
    std::string record = "Size0";
    record += static_cast<char>('0' + p.rows);
    record += "x0";
    record += static_cast<char>('0' + p.cols);
    record += ':';
    if (m_Options.loop)
    {
        record += m_Options.multiColor ? "Loop colors" : "Loop";
    }
    else
    {
        record += m_Options.multiColor ? "colors" : "classic";
    }
    record += ":01:";
    for (int cell = 0; cell < p.Cells(); ++cell)
    {
        auto c = static_cast<size_t>(cell);
        if (cell > 0)
        {
            record += '_';
        }
        record += p.token[c];
        // Only pipe ends that carry a link are opened. Links are symmetric and Extendable refuses
        // pipe sides, so both ends of a pair open together or stay shut; a top end in use gives
        // "(1,-1,-1,-1)".
        if (m_Options.loop)
        {
            // top, left, bottom, right: "1" opens the border cell on that side, "-1" keeps it.
            SideMask open = static_cast<SideMask>(p.tunnel[c] & p.used[c]);
            record += '(';
            record += (open & SIDE_TOP) != 0 ? "1" : "-1";
            record += ',';
            record += (open & SIDE_LEFT) != 0 ? "1" : "-1";
            record += ',';
            record += (open & SIDE_BOT) != 0 ? "1" : "-1";
            record += ',';
            record += (open & SIDE_RIGHT) != 0 ? "1" : "-1";
            record += ')';
        }
    }
    return record;
}

// Holes: a few empty cells, fewer on harder boards, never two side by side.
std::vector<uint8_t> Builder::DrawHoles()
{
    const Plan& p = m_Plan;
    const int n = p.Cells();
    std::vector<uint8_t> hole(static_cast<size_t>(n), 0);
    const int holes = static_cast<int>(std::lround(n * (0.06 - 0.05 * m_D) * (m_Draw.Below(3) / 2.0)));
    for (int k = 0; k < holes; ++k)
    {
        int cell = m_Draw.Below(n);
        bool lonely = p.tunnel[static_cast<size_t>(cell)] == 0;
        for (int s = 0; s < 4 && lonely; ++s)
        {
            int other = p.link[static_cast<size_t>(cell)][static_cast<size_t>(s)];
            lonely = other < 0 || hole[static_cast<size_t>(other)] == 0;
        }
        if (lonely)
        {
            hole[static_cast<size_t>(cell)] = 1;
        }
    }
    return hole;
}

void Builder::AddFrontier(int cell, std::vector<Edge>& frontier) const
{
    for (int s = 0; s < 4; ++s)
    {
        if (m_Plan.link[static_cast<size_t>(cell)][static_cast<size_t>(s)] >= 0)
        {
            frontier.push_back({cell, s});
        }
    }
}

// Cell `to`, across side `side` of `from`, joins the network of `from`.
void Builder::Join(int from, int side, int to, std::vector<Edge>& frontier)
{
    Plan& p = m_Plan;
    p.network[static_cast<size_t>(to)] = p.network[static_cast<size_t>(from)];
    p.used[static_cast<size_t>(from)] |= SideBit(side);
    p.used[static_cast<size_t>(to)] |= SideBit(OppositeSide(side));
    ++p.degree[static_cast<size_t>(from)];
    ++p.degree[static_cast<size_t>(to)];
    AddFrontier(to, frontier);
}

// The first network starts across a pipe pair, so the level uses its pipes; false when no pipe
// pair has two cells to join.
bool Builder::StartAcrossPipe(const std::vector<uint8_t>& hole, std::vector<Edge>& frontier)
{
    Plan& p = m_Plan;
    std::vector<int> ends;
    for (int cell = 0; cell < p.Cells(); ++cell)
    {
        if (p.tunnel[static_cast<size_t>(cell)] != 0 && hole[static_cast<size_t>(cell)] == 0)
        {
            ends.push_back(cell);
        }
    }
    if (ends.empty())
    {
        return false;
    }
    int cell = ends[static_cast<size_t>(m_Draw.Below(static_cast<int>(ends.size())))];
    int side = 0;
    while ((p.tunnel[static_cast<size_t>(cell)] & SideBit(side)) == 0)
    {
        ++side;
    }
    int other = p.link[static_cast<size_t>(cell)][static_cast<size_t>(side)];
    if (hole[static_cast<size_t>(other)] != 0)
    {
        return false;
    }
    m_Networks[0].root = cell;
    p.network[static_cast<size_t>(cell)] = 0;
    AddFrontier(cell, frontier);
    Join(cell, side, other, frontier);
    return true;
}

// The root of network `network`: roots spread out, so the farthest of a few draws from the roots
// so far; -1 when every draw hit a taken cell or a hole.
int Builder::DrawRoot(size_t network, const std::vector<uint8_t>& hole)
{
    const Plan& p = m_Plan;
    int best = -1;
    int bestDistance = -1;
    for (int tries = 0; tries < 6; ++tries)
    {
        int cell = m_Draw.Below(p.Cells());
        if (p.network[static_cast<size_t>(cell)] >= 0 || hole[static_cast<size_t>(cell)] != 0)
        {
            continue;
        }
        int distance = 99;
        for (size_t j = 0; j < network; ++j)
        {
            int root = m_Networks[j].root;
            distance = std::min(distance, std::abs(root / p.cols - cell / p.cols) +
                                              std::abs(root % p.cols - cell % p.cols));
        }
        if (distance > bestDistance)
        {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

bool Builder::GrowDense()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    p.network.assign(static_cast<size_t>(n), -1);
    p.used.assign(static_cast<size_t>(n), 0);
    p.degree.assign(static_cast<size_t>(n), 0);
    p.role.assign(static_cast<size_t>(n), Role::FREE);
    p.color.assign(static_cast<size_t>(n), 0);
    const std::vector<uint8_t> hole = DrawHoles();
    std::vector<Edge> frontier;
    std::vector<Edge> later;
    if (m_Options.loop && !StartAcrossPipe(hole, frontier))
    {
        return false;
    }
    for (size_t k = m_Options.loop ? 1 : 0; k < m_Networks.size(); ++k)
    {
        const int root = DrawRoot(k, hole);
        if (root < 0)
        {
            return false;
        }
        m_Networks[k].root = root;
        p.network[static_cast<size_t>(root)] = static_cast<int>(k);
        AddFrontier(root, frontier);
    }
    // Junctions make three-way pieces (and leaves, so targets); harder boards branch more. A
    // refused branch is kept for a second pass, so the networks still reach every cell they can.
    const double branch = 0.2 + 0.45 * m_D;
    for (int pass = 0; pass < 2; ++pass)
    {
        while (!frontier.empty())
        {
            size_t pick = static_cast<size_t>(m_Draw.Below(static_cast<int>(frontier.size())));
            Edge e = frontier[pick];
            frontier[pick] = frontier.back();
            frontier.pop_back();
            auto from = static_cast<size_t>(e.cell);
            int to = p.link[from][static_cast<size_t>(e.side)];
            if (p.network[static_cast<size_t>(to)] >= 0 || hole[static_cast<size_t>(to)] != 0 ||
                p.degree[from] >= 3)
            {
                continue;
            }
            if (pass == 0 && p.degree[from] == 2 && !m_Draw.Chance(branch))
            {
                later.push_back(e);
                continue;
            }
            Join(e.cell, e.side, to, frontier);
        }
        frontier.swap(later);
    }
    return true;
}

bool Builder::AssignDense()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    for (size_t k = 0; k < m_Networks.size(); ++k)
    {
        Network& net = m_Networks[k];
        std::vector<int> leaves;
        for (int cell = 0; cell < n; ++cell)
        {
            if (p.network[static_cast<size_t>(cell)] == static_cast<int>(k) &&
                p.degree[static_cast<size_t>(cell)] == 1 && !(net.rootIsSource && cell == net.root))
            {
                leaves.push_back(cell);
            }
        }
        m_Draw.Shuffle(leaves);
        std::array<int, 3> colors{};
        const int sources = net.rootIsSource ? 0 : SetBits(net.colors, colors);
        if (static_cast<int>(leaves.size()) < sources + 1)
        {
            return false;
        }
        if (net.rootIsSource)
        {
            if (p.degree[static_cast<size_t>(net.root)] == 0)
            {
                return false;
            }
            p.role[static_cast<size_t>(net.root)] = Role::SOURCE;
        }
        size_t next = 0;
        for (int i = 0; i < sources; ++i)
        {
            int cell = leaves[next++];
            p.role[static_cast<size_t>(cell)] = Role::SOURCE;
            p.color[static_cast<size_t>(cell)] = static_cast<int8_t>(colors[static_cast<size_t>(i)]);
        }
        // Every other leaf is a target: nothing else may end a line.
        const int mix = m_Options.multiColor ? MixOf(net.colors) : 0;
        for (; next < leaves.size(); ++next)
        {
            p.role[static_cast<size_t>(leaves[next])] = Role::TARGET;
            p.color[static_cast<size_t>(leaves[next])] = static_cast<int8_t>(mix);
        }
    }
    return true;
}

bool Builder::FinishDense()
{
    Plan& p = m_Plan;
    const int n = p.Cells();
    p.token.assign(static_cast<size_t>(n), "000");
    for (int cell = 0; cell < n; ++cell)
    {
        auto c = static_cast<size_t>(cell);
        const SideMask mask = p.used[c];
        const int count = PopCount(mask);
        if (p.network[c] < 0 || count == 0)
        {
            if (p.role[c] != Role::FREE)
            {
                return false; // a source that grew nothing
            }
            continue; // a hole, or a cell no network reached: empty
        }
        const bool straight =
            count == 2 && (mask == (SIDE_LEFT | SIDE_RIGHT) || mask == (SIDE_TOP | SIDE_BOT));
        const SideMask base = count == 1   ? END_BASE
                              : count == 3 ? CROSS_BASE
                              : straight   ? STRAIGHT_BASE
                                           : CURVE_BASE;
        const int rot = RotationFor(base, mask, m_Draw);
        std::string token = PieceCode(p.role[c], count, straight);
        if (token.empty())
        {
            return false;
        }
        token += static_cast<char>('0' + rot);
        if (m_Options.multiColor && (p.role[c] == Role::SOURCE || p.role[c] == Role::TARGET))
        {
            token += static_cast<char>('0' + p.color[c]);
        }
        p.token[c] = token;
    }
    return true;
}

std::optional<std::string> Builder::BuildDense()
{
    if (!PlanNetworks() || !GrowDense() || !AssignDense() || !FinishDense())
    {
        return std::nullopt;
    }
    if (m_Options.loop)
    {
        bool used = false;
        for (int cell = 0; cell < m_Plan.Cells(); ++cell)
        {
            used = used ||
                   (m_Plan.tunnel[static_cast<size_t>(cell)] & m_Plan.used[static_cast<size_t>(cell)]) != 0;
        }
        if (!used)
        {
            return std::nullopt;
        }
    }
    return Record();
}

std::optional<std::string> Builder::Build()
{
    m_D = std::clamp(m_Options.difficulty, 0, 100) / 100.0;
    m_Plan.rows = m_Options.rows;
    m_Plan.cols = m_Options.cols;
    MakeLinks();
    if (m_Options.loop)
    {
        bool any = false;
        for (uint8_t t : m_Plan.tunnel)
        {
            any = any || t != 0;
        }
        if (!any)
        {
            return std::nullopt;
        }
    }
    if (m_Options.unique && m_Options.dense)
    {
        return BuildDense();
    }
    if (!PlanNetworks() || !Grow() || !Assign())
    {
        return std::nullopt;
    }
    Prune();
    if (m_Options.loop)
    {
        bool used = false;
        for (int cell = 0; cell < m_Plan.Cells(); ++cell)
        {
            used = used ||
                   (m_Plan.tunnel[static_cast<size_t>(cell)] & m_Plan.used[static_cast<size_t>(cell)]) != 0;
        }
        if (!used)
        {
            return std::nullopt;
        }
    }
    if (!Finish())
    {
        return std::nullopt;
    }
    return Record();
}

} // namespace

bool Generator::KeepDense(const RuleBoard& board, const GenerateOptions& options)
{
    // The solver finds one answer only: its own first step (ClosedSearch) settles the count on
    // nearly every dense board, the whole solver only when that count is not complete. Tried from
    // the designed answer, the search meets it first and a second answer, where there is one, near
    // it. The count goes first: it turns away about two candidates in three.
    ClosedOutcome closed = ClosedSearch(board).Run(board.SolutionRotations(), 2,
                                                   std::min(options.uniqueBudget, Solver::CLOSED_NODE_LIMIT));
    if (closed.answers >= 2)
    {
        return false;
    }
    // A player can reason it out (local deduction and trials one deep finish it).
    if (!Grader(board).Grade(1).finished)
    {
        return false;
    }
    if (closed.answers == 1 && closed.exhausted && closed.complete)
    {
        return true;
    }
    SolveResult count = Solver(board).Solve({}, 2, options.uniqueBudget);
    return count.exhausted && count.solutions == 1;
}

// Folds the inputs in one after another, so their order matters and equal inputs give equal seeds.
// Any change here changes the levels grown from existing seeds.
uint64_t Generator::MixSeed(uint64_t base, uint64_t family, uint64_t index, uint64_t attempt)
{
    // splitmix64 over the four inputs.
    uint64_t x = base;
    for (uint64_t part : {family, index, attempt})
    {
        // Without the constant, a zero state and a zero input would stay zero through the steps
        // below.
        x += 0x9E3779B97F4A7C15ull + part;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
    }
    return x;
}

std::optional<GeneratedLevel> Generator::Generate(const GenerateOptions& options)
{
    if (options.rows < 1 || options.rows > 9 || options.cols < 1 || options.cols > 9)
    {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < options.maxAttempts; ++attempt)
    {
        Builder builder(options, MixSeed(options.seed, 0x6C756D656Eull, 0, static_cast<uint64_t>(attempt)));
        std::optional<std::string> record = builder.Build();
        if (!record)
        {
            continue;
        }
        RuleBoard board = LevelBoard::FromRecord(*record);
        // Both must hold; the count turns away the most dense candidates, so it goes first.
        if (options.unique && options.dense && !KeepDense(board, options))
        {
            continue;
        }
        if (!Validator::CheckBoard(board, options.multiColor).empty())
        {
            continue;
        }
        return GeneratedLevel{std::move(*record), std::move(board)};
    }
    return std::nullopt;
}

} // namespace Korvel::Authoring
