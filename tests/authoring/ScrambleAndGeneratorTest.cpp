// The scramble restated for the authoring tools against the level code's own, and the
// generator's promises: reproducible from a seed, every record valid and unique, the features it
// is asked for.
#include "authoring/Generator.h"
#include "authoring/LevelPlays.h"
#include "authoring/RulesTerms.h"
#include "authoring/Validator.h"
#include "levels/LevelController.h"
#include "levels/LevelHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Authoring;

// Feeds one generated record to both parsers and compares the two scrambles cell by cell, for
// several level numbers and with `blank` off and on.
TEST(LevelPlays, StartRotationsAgreeWithTheLevelCode)
{
    GenerateOptions options;
    options.rows = 4;
    options.cols = 4;
    options.seed = 11;
    std::string record = Generator::Generate(options)->record;
    RuleBoard board = LevelBoard::FromRecord(record);
    ParsedLevel parsed = LevelHelper::ParseLevel(record);
    for (int level : {1, 2, 7, 8, 15, 16, 118, 4000, 9000})
    {
        for (bool blank : {false, true})
        {
            LevelPlay play;
            play.level = level;
            play.blank = blank;
            std::vector<int8_t> ours = LevelPlays::StartRotations(board, play);
            std::vector<std::optional<int>> theirs =
                LevelController::StartRotations(parsed, level, blank, level);
            ASSERT_EQ(theirs.size(), board.playable.size());
            for (size_t i = 0; i < theirs.size(); ++i)
            {
                if (theirs[i])
                {
                    // The two results are indexed differently: `theirs` has one entry per playable
                    // cell, while `ours` covers board positions with the ring, so playable[i]
                    // translates between them. An entry without a value is skipped, as the level
                    // code sets no rotation there to compare.
                    EXPECT_EQ(ours[static_cast<size_t>(board.playable[i])], *theirs[i])
                        << "level " << level << " cell " << i;
                }
            }
        }
    }
}

// Runs each case with three seeds and generates twice per seed, so equal options must give the
// same record text.
TEST(Generator, IsReproducibleAndEveryRecordPassesTheValidator)
{
    struct Case
    {
        int rows;
        int cols;
        bool mix;
        bool loop;
        int difficulty;
    };
    const std::vector<Case> cases = {
        {3, 3, false, false, 0}, {4, 6, false, false, 50}, {9, 9, false, false, 100},
        {5, 5, false, true, 40}, {4, 4, true, false, 0},   {7, 7, true, false, 60},
        {9, 9, true, true, 90},  {2, 7, false, false, 30},
    };
    for (const Case& c : cases)
    {
        for (uint64_t seed : {1u, 2u, 3u})
        {
            GenerateOptions options;
            options.rows = c.rows;
            options.cols = c.cols;
            options.multiColor = c.mix;
            options.loop = c.loop;
            options.difficulty = c.difficulty;
            options.seed = seed;
            auto first = Generator::Generate(options);
            auto again = Generator::Generate(options);
            // Generate can return nothing, and both results are dereferenced below, so this has to
            // stop the test.
            ASSERT_TRUE(first && again) << c.rows << "x" << c.cols;
            EXPECT_EQ(first->record, again->record);
            EXPECT_TRUE(Validator::CheckRecord(first->record, c.mix).empty()) << first->record;
            RuleBoard board = LevelBoard::FromRecord(first->record);
            EXPECT_EQ(board.rows, c.rows);
            EXPECT_EQ(board.cols, c.cols);
            EXPECT_EQ(board.isMultiColor, c.mix);
            EXPECT_EQ(board.isLoop, c.loop);
            // Unique by default: counted here from another start and with the full budget.
            SolveResult count = Solver(board).Solve({}, 2);
            // A limit of 2 is enough to tell one solution from several. `exhausted` matters as
            // much as the count: a search cut short could report 1 and have missed a second.
            EXPECT_TRUE(count.exhausted && count.solutions == 1) << first->record;
            if (c.loop)
            {
                bool pipe = false;
                for (const RuleCell& cell : board.cells)
                {
                    pipe = pipe || cell.isPipe;
                }
                // isLoop alone doesn't show that the border is used, so at least one cell must
                // really carry a pipe.
                EXPECT_TRUE(pipe) << first->record;
            }
        }
    }
    GenerateOptions tooSmall;
    tooSmall.rows = 1;
    tooSmall.cols = 2;
    tooSmall.loop = true;
    // A 1 x 2 loop request must come back empty instead of yielding a record that breaks the
    // promises above.
    EXPECT_FALSE(Generator::Generate(tooSmall));
}

// Tallies target colours over 30 seeds, since a single board may hold few mixed targets or none.
TEST(Generator, MixColourBoardsMakeColoursMeet)
{
    int mixed = 0;
    int triple = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed)
    {
        GenerateOptions options;
        options.rows = 8;
        options.cols = 8;
        options.multiColor = true;
        options.difficulty = 70;
        options.seed = seed;
        RuleBoard board = LevelBoard::FromRecord(Generator::Generate(options)->record);
        for (int t : board.targets)
        {
            // Colours from 4 up are mixtures, for example 4 from 1 and 2. A target of colour 7
            // counts in both tallies, one of colour 4 only in the first.
            mixed += board.At(t).color >= 4 ? 1 : 0;
            triple += board.At(t).color == 7 ? 1 : 0;
        }
    }
    // Both bounds are strict and apply to the sum over all seeds: at least 31 mixed targets, just
    // over one per board on average, and at least 4 of colour 7.
    EXPECT_GT(mixed, 30);
    EXPECT_GT(triple, 3);
}
