// The authoring rule model against the game's own definitions: line ends per kind and rotation,
// colour mixing, and the flow rules that shape a level (targets, sources, pipes, one-way blocks).
#include "authoring/RulesTerms.h"

#include "board/BoardTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Authoring;

namespace
{

// Rotations of every playable cell, row-major, onto board positions.
std::vector<int8_t> Rots(const RuleBoard& board, const std::vector<int>& rots)
{
    return board.FromPlayableRotations(rots);
}

} // namespace

TEST(RuleBoard, LineEndsMatchTheBoardTablesForEveryKindAndRotation)
{
    struct Case
    {
        const char* token;
        LineMatrix matrix;
    };
    const std::vector<Case> cases = {
        {"100", Lines::STRAIGHT_LINE}, {"200", Lines::CURVE_LINE},    {"300", Lines::CROSS_LINE},
        {"510", Lines::END_LINE},      {"110", Lines::STRAIGHT_LINE}, {"210", Lines::CURVE_LINE},
        {"310", Lines::CROSS_LINE},    {"520", Lines::END_LINE},      {"120", Lines::STRAIGHT_LINE},
        {"220", Lines::CURVE_LINE},    {"320", Lines::CROSS_LINE},    {"000", Lines::ORIGIN_LINE},
    };
    for (const Case& c : cases)
    {
        RuleBoard board = LevelBoard::FromRecord(std::string("Size01x01:classic:01:") + c.token);
        int cell = board.Index(1, 1);
        for (int rot = 0; rot < 4; ++rot)
        {
            SideMask expected = MaskOf(RotateClockwise(c.matrix, rot));
            if (std::string(c.token) == "000")
            {
                expected = 0; // an empty cell never turns and has no line ends
            }
            EXPECT_EQ(board.Ends(cell, rot), expected) << c.token << " at rotation " << rot;
        }
    }
    // Walls: ends only with a pipe, or with the laser effect on.
    RuleBoard loop = LevelBoard::FromRecord("Size01x01:Loop:01:100(1,-1,-1,-1)");
    EXPECT_EQ(loop.Ends(loop.Index(0, 1), 0), MaskOf(Lines::WALL_TOP_BOT));
    EXPECT_EQ(loop.Ends(loop.Index(1, 0), 0), 0);
    RuleOptions laser;
    laser.laserWalls = true;
    EXPECT_EQ(loop.Ends(loop.Index(1, 0), 0, laser), MaskOf(Lines::WALL_LEFT_RIGHT));
}

TEST(RuleBoard, FlowStopsInTargetsNeverEntersSourcesAndCrossesThroughPipes)
{
    // Source (end, facing right) - straight - target (straight style) - straight - target.
    RuleBoard line = LevelBoard::FromRecord("Size01x05:classic:01:512_100_120_100_520");
    FlowResult flow = line.Check(Rots(line, {2, 0, 0, 0, 0}));
    EXPECT_TRUE(flow.Wet(line.Index(1, 3)));
    EXPECT_FALSE(flow.Wet(line.Index(1, 4))) << "flow never leaves a target";
    EXPECT_FALSE(flow.won);
    // Two sources facing each other through a straight: neither enters the other.
    RuleBoard pair = LevelBoard::FromRecord("Size01x03:colors:01:5121_100_5102_");
    FlowResult both = pair.Check(Rots(pair, {2, 0, 0}));
    EXPECT_EQ(both.mixed[static_cast<size_t>(pair.Index(1, 2))], 4);
    EXPECT_EQ(both.mixed[static_cast<size_t>(pair.Index(1, 1))], 1);
    // A loop level: the source in column 1 points up into a top pipe; the flow comes back from
    // the bottom wall into the target below.
    RuleBoard loop =
        LevelBoard::FromRecord("Size03x01:Loop:01:511(1,-1,-1,-1)_000(-1,-1,-1,-1)_521(-1,-1,1,-1)");
    EXPECT_TRUE(loop.Check(Rots(loop, {1, 0, 3})).won);
    EXPECT_FALSE(loop.Check(Rots(loop, {1, 0, 1})).won);
}

TEST(RuleBoard, OneWayBlocksAcceptOnlyTheSideTheSolutionEntersBy)
{
    // Source left, straight, target right: the walk enters the straight from the LEFT.
    RuleBoard board = LevelBoard::FromRecord("Size01x03:classic:01:512_100_520");
    RuleOptions oneWay;
    oneWay.oneWay = true;
    std::vector<int8_t> inlines = board.OneWayInlines(oneWay);
    EXPECT_EQ(inlines[static_cast<size_t>(board.Index(1, 2))], 3); // LEFT
    EXPECT_TRUE(board.Check(Rots(board, {2, 0, 0}), oneWay, inlines).won);
    // Half a turn gives the straight the same line ends but it now accepts from the RIGHT only.
    EXPECT_FALSE(board.Check(Rots(board, {2, 2, 0}), oneWay, inlines).won);
    EXPECT_TRUE(board.Check(Rots(board, {2, 2, 0})).won);
}

TEST(RuleBoard, LaserWallsMatterOnlyForAPipeWithoutPartner)
{
    // The top wall of column 1 has a pipe; the bottom one is plain. Only with the laser effect
    // does the plain wall have line ends that pass the flow on into the target above it.
    RuleBoard board = LevelBoard::FromRecord("Size02x01:Loop:01:511(1,-1,-1,-1)_521(-1,-1,-1,-1)");
    ASSERT_TRUE(board.HasUnpairedPipe());
    std::vector<int8_t> rots = Rots(board, {1, 3});
    EXPECT_FALSE(board.Check(rots).won);
    RuleOptions laser;
    laser.laserWalls = true;
    EXPECT_TRUE(board.Check(rots, laser).won);
}

TEST(RuleBoard, APlacedBlockKeepsItsLineEndsWhereItStands)
{
    // Source - straight - target; the straight becomes a block that no longer turns, set down
    // across the line, then along it.
    RuleBoard line = LevelBoard::FromRecord("Size01x03:classic:01:512_100_520");
    RuleCell& block = line.cells[static_cast<size_t>(line.Index(1, 2))];
    block.isFixed = true;
    block.baseMask = RotateMask(block.baseMask, 1);
    line.Finish();
    ASSERT_EQ(line.rotatable.size(), 2u);
    EXPECT_FALSE(line.Check(Rots(line, {2, 0, 0})).won);
    block.baseMask = RotateMask(block.baseMask, 1);
    line.Finish();
    EXPECT_TRUE(line.Check(Rots(line, {2, 0, 0})).won);
}
