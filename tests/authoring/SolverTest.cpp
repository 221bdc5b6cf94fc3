// The solver: its answers win under the rule model, it proves boards unsolvable, and it counts
// distinct winning configurations the way the authoring tools define them.
#include "authoring/Generator.h"
#include "authoring/LevelPlays.h"
#include "authoring/RulesTerms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel::Authoring;

TEST(Solver, SolvesGeneratedBoardsFromTheGameScrambleAndItsAnswerWins)
{
    for (bool mix : {false, true})
    {
        for (int size : {3, 5, 7, 9})
        {
            GenerateOptions options;
            options.rows = size;
            options.cols = size;
            options.multiColor = mix && size >= 4;
            options.difficulty = 40;
            options.seed = static_cast<uint64_t>(size * 7 + (mix ? 1 : 0));
            auto level = Generator::Generate(options);
            ASSERT_TRUE(level) << size;
            RuleBoard board = LevelBoard::FromRecord(level->record);
            LevelPlay play;
            play.level = 300 + size;
            std::vector<int8_t> start = LevelPlays::StartRotations(board, play);
            Solver solver(board);
            SolveResult result = solver.Solve(start);
            ASSERT_EQ(result.status, SolveStatus::SOLVED) << level->record;
            EXPECT_TRUE(board.Check(result.rotations).won) << level->record;
            EXPECT_EQ(result.taps, solver.Taps(start, result.rotations));
        }
    }
}

TEST(Solver, ProvesABoardUnsolvableAndNamesTheBudgetWhenItRunsOut)
{
    // The target sits behind an empty cell: nothing can reach it.
    RuleBoard blocked = LevelBoard::FromRecord("Size01x03:classic:01:510_000_520");
    SolveResult none = Solver(blocked).Solve({});
    EXPECT_EQ(none.status, SolveStatus::UNSOLVABLE);
    // A target that wants colour 4 (1 and 2) on a board with a colour-1 source only.
    RuleBoard missing = LevelBoard::FromRecord("Size01x03:colors:01:5121_100_5204");
    EXPECT_EQ(Solver(missing).Solve({}).status, SolveStatus::UNSOLVABLE);
    GenerateOptions options;
    options.rows = 9;
    options.cols = 9;
    options.seed = 5;
    options.dense = false; // sparse trees: no quick proof on the closed-answer hypothesis
    RuleBoard big = LevelBoard::FromRecord(Generator::Generate(options)->record);
    SolveResult cut = Solver(big).Solve({}, 1000000, 10);
    EXPECT_FALSE(cut.exhausted);
    EXPECT_LE(cut.nodes, 11);
}

// A budget no larger than the first short run once searched nothing and called the board
// unsolvable. Every budget must be spent on the search, and only a finished search is a proof.
TEST(Solver, SearchesWithinSmallBudgetsAndNeverCallsACutSearchAProof)
{
    RuleBoard solvable = LevelBoard::FromRecord("Size01x03:classic:01:510_100_520");
    RuleBoard blocked = LevelBoard::FromRecord("Size01x03:classic:01:510_000_520");
    GenerateOptions options;
    options.rows = 9;
    options.cols = 9;
    options.seed = 5;
    RuleBoard big = LevelBoard::FromRecord(Generator::Generate(options)->record);
    Solver bigSolver(big);
    for (int64_t budget : {1, 2, 63, 64, 65, 200})
    {
        SolveResult small = Solver(solvable).Solve({}, 1, budget);
        EXPECT_EQ(small.status, budget >= 63 ? SolveStatus::SOLVED : SolveStatus::LIMIT) << budget;
        EXPECT_GT(small.nodes, 0) << budget;
        EXPECT_EQ(Solver(blocked).Solve({}, 1, budget).status, SolveStatus::UNSOLVABLE) << budget;
        SolveResult cut = bigSolver.Solve({}, 1, budget); // one solver, reused across budgets
        EXPECT_NE(cut.status, SolveStatus::UNSOLVABLE) << budget;
        EXPECT_GT(cut.nodes, 0) << budget;
        EXPECT_LE(cut.nodes, budget + 1) << budget;
    }
    EXPECT_EQ(Solver(solvable).Solve({}, 1, 0).status, SolveStatus::LIMIT);
}

TEST(Solver, CountsConfigurationsOfReachedCellsWithStraightsTakenOnce)
{
    struct Case
    {
        const char* record;
        int count;
    };
    const std::vector<Case> cases = {
        // source, straight, target in a row: one way (the straight's two rotations are one).
        {"Size01x03:classic:01:512_100_520", 1},
        // a curve between: no way.
        {"Size01x03:classic:01:512_200_520", 0},
        // a target below the source; the curve to the right leads only to an empty cell.
        {"Size02x02:classic:01:510_200_520_000", 1},
        // a straight-style source between two end targets: its rotation lights both at once.
        {"Size01x03:classic:01:520_110_520", 1},
        // a three-way source in the middle of a plus of targets (three of the four).
        {"Size03x03:classic:01:000_520_000_520_310_520_000_000_000", 1},
    };
    for (const Case& c : cases)
    {
        RuleBoard board = LevelBoard::FromRecord(c.record);
        SolveResult result = Solver(board).Solve({}, 100);
        EXPECT_TRUE(result.exhausted) << c.record;
        EXPECT_EQ(result.solutions, c.count) << c.record;
    }
    // A curve-style source beside the target and above a curve. Facing right and up: the curve
    // is dry, one configuration whatever its rotation. Facing right and down: the curve takes
    // the flow at either of its two rotations with a top end (two), or stays dry (one more).
    RuleBoard extra = LevelBoard::FromRecord("Size02x02:classic:01:210_520_200_000");
    SolveResult result = Solver(extra).Solve({}, 100);
    EXPECT_TRUE(result.exhausted);
    EXPECT_EQ(result.solutions, 4);
}
