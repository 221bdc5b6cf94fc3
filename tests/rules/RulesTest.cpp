// The flow rules on their own: colour mixing, line ends under rotation, the pipe partners, and
// the spread's order and refusals on a small hand-made view.
#include "rules/FlowRules.h"
#include "rules/Spread.h"

#include <gtest/gtest.h>

#include <bit>
#include <tuple>
#include <vector>

using namespace Korvel;
using namespace Korvel::Rules;

namespace
{

TEST(FlowRules, ColourMixingTable)
{
    struct Case
    {
        std::vector<int> colors;
        int mixed;
    };
    const Case cases[] = {
        {{3}, 3},          {{1, 2}, 4},    {{2, 1}, 4},    {{2, 3}, 5},    {{3, 1}, 6},
        {{1, 4}, 0},       {{1, 2, 3}, 7}, {{3, 2, 1}, 7}, {{1, 2, 4}, 4}, {{1, 4, 5}, 0},
        {{5, 1, 2, 3}, 5}, {{}, 0},        {{0}, 0},       {{1, 3, 4}, 6},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MixColors(c.colors.data(), static_cast<int>(c.colors.size())), c.mixed)
            << ::testing::PrintToString(c.colors);
    }
}

TEST(FlowRules, PopCountAgreesWithTheStandardCount)
{
    for (uint32_t value : {0u, 1u, 0xFu, 0x8001u, 0xFFFFu, 0x10000u, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu})
    {
        EXPECT_EQ(PopCount(value), std::popcount(value)) << value;
    }
    for (uint32_t value = 0; value < 0x10000u; ++value)
    {
        ASSERT_EQ(PopCount(value), std::popcount(value)) << value;
    }
}

TEST(FlowRules, PipeWallsPairAcrossTheBoard)
{
    // A 5 x 6 board, border included.
    const std::tuple<int, int, int, int> cases[] = {{0, 3, 4, 3}, {4, 3, 0, 3}, {2, 0, 2, 5}, {2, 5, 2, 0}};
    for (auto [row, col, wantRow, wantCol] : cases)
    {
        Position p = PipePartner(row, col, 5, 6);
        EXPECT_EQ(p.row, wantRow) << row << "," << col;
        EXPECT_EQ(p.col, wantCol) << row << "," << col;
    }
}

// A 3 x 5 view (no border ring: the spread needs none). Row 0: source, cross, target; the cross
// also opens downwards into a straight; a pipe-like hop joins (0, 4) to (2, 4).
struct SmallView
{
    static constexpr int W = 5;
    std::vector<FlowCell> cells = std::vector<FlowCell>(15);
    std::vector<ColorMask> held = std::vector<ColorMask>(15, 0);
    std::vector<int16_t> queue = std::vector<int16_t>(15, 0);

    SmallView()
    {
        for (int i = 0; i < 15; ++i)
        {
            cells[static_cast<size_t>(i)].inBoard = FlowView::SidesInBoard(i / W, i % W, 3, W);
        }
        Set(0, 0, SIDE_RIGHT, FlowCell::SOURCE);
        Set(0, 1, SIDE_LEFT | SIDE_RIGHT | SIDE_BOT);
        Set(0, 2, SIDE_LEFT | SIDE_RIGHT, FlowCell::TARGET);
        Set(0, 3, SIDE_LEFT | SIDE_RIGHT); // beyond the target: never reached
        Set(1, 1, SIDE_TOP | SIDE_BOT);
        Set(2, 1, SIDE_TOP | SIDE_RIGHT);
        Set(2, 2, SIDE_LEFT | SIDE_RIGHT);
        Set(2, 3, SIDE_LEFT | SIDE_RIGHT);
        Set(2, 4, SIDE_LEFT);
        cells[14].hop = 4; // (2, 4) hands on to (0, 4)
        Set(0, 4, 0);
    }
    void Set(int row, int col, SideMask ends, uint8_t role = 0)
    {
        FlowCell& cell = cells[static_cast<size_t>(row * W + col)];
        cell.ends = ends;
        cell.role = role;
    }
    std::vector<std::tuple<int, int, int>> Run(int color, bool oneWay)
    {
        std::vector<std::tuple<int, int, int>> steps;
        SpreadFrom(FlowView{W, cells}, 0, color, oneWay, held, queue,
                   [&](int next, int from, int entry) { steps.emplace_back(next, from, entry); });
        return steps;
    }
};

TEST(Spread, VisitsBreadthFirstStopsInTargetsAndHopsThroughPipes)
{
    SmallView view;
    const std::vector<std::tuple<int, int, int>> expected = {
        {1, 0, 3},  // the cross, entered by its left side
        {6, 1, 0},  // below it (bottom is looked at before right)
        {2, 1, 3},  // the target; nothing goes on from it
        {11, 6, 0}, // down the straight
        {12, 11, 3}, {13, 12, 3},
        {14, 13, 3}, {4, 14, HOP_ENTRY_SIDE}, // the hop needs no line ends at its far end
    };
    EXPECT_EQ(view.Run(1, false), expected);
    EXPECT_EQ(view.held[3], 0); // beyond the target
    EXPECT_EQ(view.held[0], 0); // the source is never entered

    // A colour is taken once: the same colour again reaches nothing; another colour spreads anew.
    EXPECT_TRUE(view.Run(1, false).empty());
    EXPECT_EQ(view.Run(2, false).size(), expected.size());
    EXPECT_EQ(view.held[12], ColorBit(1) | ColorBit(2));
}

TEST(Spread, AOneWayBlockTakesFlowOnlyThroughItsEntrySide)
{
    for (int entry : {0, 2})
    {
        SmallView view;
        view.cells[6].entry = static_cast<int8_t>(entry); // the straight below the cross
        auto steps = view.Run(1, true);
        bool entered = std::find_if(steps.begin(), steps.end(),
                                    [](auto& s) { return std::get<0>(s) == 6; }) != steps.end();
        EXPECT_EQ(entered, entry == 0) << "entry " << entry;
        SmallView ignoring;
        ignoring.cells[6].entry = static_cast<int8_t>(entry);
        EXPECT_EQ(ignoring.Run(1, false).size(), 8u); // a walk that ignores one-way blocks
    }
}

} // namespace
