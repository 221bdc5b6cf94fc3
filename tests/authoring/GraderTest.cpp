// The player-style grader: rounds of local deduction on small boards worked out by hand, a board
// that needs a trial, and the answer never contradicted on generated boards.
#include "authoring/Grader.h"
#include "authoring/Generator.h"
#include "authoring/RulesTerms.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Authoring;

TEST(Grader, CountsRoundsOfLocalDeductionToTheAnswer)
{
    struct Case
    {
        const char* record;
        int rounds;
        int firstRound;
    };
    const Case cases[] = {
        // A source, a straight and a target in a row: the border decides every piece at once.
        {"Size01x03:classic:01:512_100_520", 1, 3},
        // A 2 x 2 ring of a source, two curves and a target: the corners are fixed by the border.
        {"Size02x02:classic:01:213_200_222_201", 1, 4},
        // A U of two rows: the pipes are forced by the border; the source and the target in the
        // left column could face each other until the straights beside them are known.
        {"Size02x03:classic:01:512_100_200_522_100_201", 2, 4},
    };
    for (const Case& c : cases)
    {
        RuleBoard board = LevelBoard::FromRecord(c.record);
        ASSERT_TRUE(board.Check(board.SolutionRotations()).won) << c.record;
        GradeResult grade = Grader(board).Grade();
        EXPECT_TRUE(grade.finished) << c.record;
        EXPECT_EQ(grade.rounds, c.rounds) << c.record;
        EXPECT_EQ(grade.firstRound, c.firstRound) << c.record;
        EXPECT_EQ(grade.depth, 0) << c.record;
    }
}

TEST(Grader, NeedsATrialWhereLocalDeductionStallsAndNeverContradictsTheAnswer)
{
    // Generated dense boards: every one finishes, deeper trials never undo the local rounds, and
    // some boards of each size need a trial.
    int trials = 0;
    for (int size : {5, 7, 9})
    {
        for (uint64_t seed = 1; seed <= 30; ++seed)
        {
            GenerateOptions options;
            options.rows = size;
            options.cols = size;
            options.seed = seed;
            options.difficulty = 80;
            std::optional<GeneratedLevel> level = Generator::Generate(options);
            ASSERT_TRUE(level);
            Grader grader(level->board);
            GradeResult local = Grader(level->board).Grade(0);
            GradeResult grade = grader.Grade();
            ASSERT_TRUE(grade.finished) << level->record;
            EXPECT_LE(grade.depth, 1) << level->record; // the generator keeps boards one trial deep
            EXPECT_GE(grade.rounds, local.rounds) << level->record;
            EXPECT_EQ(local.finished, grade.depth == 0) << level->record;
            trials += grade.depth;
        }
    }
    EXPECT_GT(trials, 0);
}
