// The shipped level content: it validates (through the validate command, as ./test runs it),
// it is laid out and rebuilt as content/levels/README.md records, it plays without repeats, with
// unique boards and a rising curve of the player-style grade, and bad records are named.
#include "authoring/Catalogue.h"
#include "authoring/AuthoringCli.h"
#include "authoring/RulesTerms.h"
#include "authoring/Stats.h"
#include "authoring/Validator.h"
#include "game/GameConfigLoader.h"
#include "levels/GameConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Authoring;

namespace
{

// Holds the shipped level files against the code that builds, checks and measures them. Records
// are read from the source tree under LUMEN_SOURCE_DIR, so the tests see the files as they stand
// there. Some tests compare the text with what Catalogue builds; others turn the records into
// level tables and boards and put them through the solver and the grader. The last two give
// made-up records to the validator and arguments to the command line, and look for the expected
// words in the answer.
std::string LevelsDir()
{
    return std::string(LUMEN_SOURCE_DIR) + "/content/levels/";
}

// Binary mode leaves line endings as they are, which a byte-for-byte comparison needs. A file that
// can't be opened gives an empty string, so it shows up as a mismatch.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Goes through the game's config loader, so the tests work on the records as that loader reads
// them and not on raw lines.
std::vector<std::string> Entries(const char* file)
{
    return GameConfigLoader::LoadTextAsset(LevelsDir() + file, file).listText;
}

} // namespace

TEST(ShippedCatalogues, ValidateCleanly)
{
    std::ostringstream out;
    std::ostringstream err;
    int code = AuthoringCli::RunValidate({"--content", std::string(LUMEN_SOURCE_DIR) + "/content"}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The exit code and the empty error stream are checked above; the summary must also report
    // that there were no warnings.
    EXPECT_NE(out.str().find("0 error(s), 0 warning(s)"), std::string::npos) << out.str();
}

TEST(ShippedCatalogues, RegenerateByteForByte)
{
    // The tables in full, and a sample of records from every part of the layout (the whole
    // build takes seconds in a release build; its digest is recorded in the README).
    EXPECT_EQ(ReadFile(LevelsDir() + Catalogue::MATRIX_FILE), Catalogue::Text(Catalogue::MatrixSizeTable()));
    std::vector<std::string> classic = Entries(Catalogue::CLASSIC_FILE);
    // The difficulty table is derived from the classic records, so a change to those means that
    // this file has to be rebuilt as well.
    EXPECT_EQ(ReadFile(LevelsDir() + Catalogue::DIFFICULTY_FILE),
              Catalogue::Text(Catalogue::DifficultyTable(classic)));
    std::vector<std::string> mix = Entries(Catalogue::MIX_FILE);
    // Asserted and not just expected, because the samples below index these lists up to 1133 and
    // 657.
    ASSERT_EQ(classic.size(), static_cast<size_t>(Catalogue::CLASSIC_COUNT));
    ASSERT_EQ(mix.size(), static_cast<size_t>(Catalogue::MIX_COUNT));
    EXPECT_EQ(ReadFile(LevelsDir() + Catalogue::CLASSIC_FILE), Catalogue::Text(classic));
    auto plays = Catalogue::PlaysBySlot();
    const std::vector<LevelPlay> none;
    // The lambda returns a reference, so the empty list for a slot that no level plays has to be a
    // named object that outlives the call.
    auto playsOf = [&](bool isMix, int index) -> const std::vector<LevelPlay>&
    {
        auto it = plays.find({isMix, index});
        return it == plays.end() ? none : it->second;
    };
    // A slot is built from the seed, its index and the levels that play it, so a sample can be
    // checked without building the records before it.
    for (int index : {0, 1, 5, 13, 14, 15, 16, 30, 60, 90, 110, 116, 500, 1133})
    {
        EXPECT_EQ(Catalogue::BuildSlot(Catalogue::DEFAULT_SEED, false, index, playsOf(false, index)),
                  classic[static_cast<size_t>(index)])
            << "classic " << index;
    }
    for (int index : {0, 1, 7, 15, 25, 38, 41, 300, 657})
    {
        EXPECT_EQ(Catalogue::BuildSlot(Catalogue::DEFAULT_SEED, true, index, playsOf(true, index)),
                  mix[static_cast<size_t>(index)])
            << "mix " << index;
    }
}

TEST(ShippedCatalogues, PlayAsAPuzzlePlayerExpects)
{
    LevelTables tables;
    tables.classic = Entries(Catalogue::CLASSIC_FILE);
    tables.mix = Entries(Catalogue::MIX_FILE);
    tables.matrixSize = Entries(Catalogue::MATRIX_FILE);
    tables.difficulty = Entries(Catalogue::DIFFICULTY_FILE);
    // No classic board repeats while the catalogue lasts, under any setting of the switches.
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(tables);
    std::map<int, int> levelOf;
    for (int level = 1; level <= Catalogue::CLASSIC_COUNT; ++level)
    {
        for (const LevelPlay& play : LevelPlays::PlaysOf(level, *config))
        {
            if (play.mix)
            {
                continue;
            }
            // emplace keeps the level that was seen first. A level may play the same record under
            // several switch settings, so only a different level counts as a repeat: a record met
            // twice at level 10 passes, one met at levels 10 and 40 fails.
            auto [it, fresh] = levelOf.emplace(play.index, level);
            EXPECT_TRUE(fresh || it->second == level)
                << "classic record " << play.index << " plays at levels " << it->second << " and " << level;
        }
    }
    // Every board of 5 x 5 and up has one winning configuration, proven by the solver's count.
    int large = 0;
    int unique = 0;
    for (bool mix : {false, true})
    {
        for (const std::string& record : mix ? tables.mix : tables.classic)
        {
            RuleBoard board = LevelBoard::FromRecord(record);
            // The shorter side decides: a 5 x 4 board is skipped, a 6 x 5 one is counted.
            if (std::min(board.rows, board.cols) < 5)
            {
                continue;
            }
            ++large;
            // Two solutions are enough to show that a board isn't unique, so the search needs no
            // more. A single solution counts only if the search was exhausted; one stopped by the
            // node limit may have missed another.
            SolveResult count = Solver(board).Solve({}, 2, Stats::DEFAULT_NODE_LIMIT);
            unique += count.exhausted && count.solutions == 1 ? 1 : 0;
        }
    }
    EXPECT_EQ(unique, large) << unique << " of " << large << " boards of 5 x 5 and up are unique";
    // Levels 1-200 never drop by more than one size class below the five before.
    std::vector<int> dips = Stats::CurveDips(Stats::MeasureLevels(tables, 1, 200));
    // The message is built only when the check fails, so front() isn't reached with an empty list.
    EXPECT_TRUE(dips.empty()) << dips.size() << " dip(s), the first at level " << dips.front();
}

TEST(ShippedCatalogues, DemandRisingThoughtByThePlayersGrade)
{
    // Measured with the grader on levels 1-1134 as the game plays them with its default switches.
    LevelTables tables;
    tables.classic = Entries(Catalogue::CLASSIC_FILE);
    tables.mix = Entries(Catalogue::MIX_FILE);
    tables.matrixSize = Entries(Catalogue::MATRIX_FILE);
    tables.difficulty = Entries(Catalogue::DIFFICULTY_FILE);
    std::vector<RecordStats> levels = Stats::MeasureLevels(tables, 1, Catalogue::CLASSIC_COUNT);
    // Averages the grader's rounds over an inclusive range of levels. A size of 0 takes every
    // board, any other value only boards with that many rows. A range without a match gives 0.0
    // instead of dividing by zero, which fails the lower bounds below.
    auto meanRounds = [&](int first, int last, int size)
    {
        double sum = 0;
        int count = 0;
        for (const RecordStats& s : levels)
        {
            if (s.level >= first && s.level <= last && (size == 0 || s.rows == size))
            {
                sum += s.rounds;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / count;
    };
    EXPECT_LE(meanRounds(1, 30, 0), 4.0); // gentle tutorials
    EXPECT_GE(meanRounds(51, 100, 0), 6.0);
    EXPECT_GE(meanRounds(101, 200, 0), 8.0);
    EXPECT_GE(meanRounds(201, Catalogue::CLASSIC_COUNT, 9), 12.0);
    int past200 = 0;
    int trial = 0;
    for (const RecordStats& s : levels)
    {
        if (s.level > 200)
        {
            ++past200;
            trial += s.depth >= 1 ? 1 : 0;
            EXPECT_LE(s.depth, 2) << "level " << s.level << " needs trials three deep or is not finished";
        }
    }
    // At least one level in ten, written without a division so that nothing is rounded away: of
    // 934 levels, 93 with a trial would be too few (930) and 94 enough (940).
    EXPECT_GE(trial * 10, past200) << trial << " of " << past200 << " levels past 200 need a trial";
    std::vector<int> easier = Stats::GradeDips(levels);
    EXPECT_TRUE(easier.empty()) << easier.size()
                                << " level(s) more than one band easier than the five before, "
                                << "the first at level " << easier.front();
}

TEST(ShippedCatalogues, TutorialLevelsTeachUnderTheirStartRule)
{
    // Levels 1, 7, 8 (blank) and 15 start every non-target cell solved: the player turns bulbs.
    // Each such record has a target that needs turning, or the start would already be won,
    // which the validation above rules out; here: level 7's record shows one bulb at row 1,
    // column 3 and has more to turn.
    RuleBoard seven = LevelBoard::FromRecord(Entries(Catalogue::CLASSIC_FILE)[Catalogue::LEVEL_7_RECORD]);
    EXPECT_EQ(seven.At(seven.Index(1, 3)).type, GridType::GRID_TARGET);
    EXPECT_GE(seven.targets.size(), 2u);
}

TEST(Validator, NamesEveryBadRecordWithItsIndexAndReason)
{
    struct Case
    {
        std::string record;
        std::string reason;
    };
    // Each record is made to break one rule. The first lists two cells for a 3 x 3 board, the
    // second has no source and the third no target. In the fifth the last digit of a cell is its
    // colour: 1 at the source, 4 at the target.
    const std::vector<Case> cases = {
        {"Size03x03:classic:01:100_100", "does not parse"},
        {"Size01x02:classic:01:100_520", "has no source"},
        {"Size01x02:classic:01:512_100", "has no target"},
        {"Size01x03:classic:01:512_200_520", "the target at row 1, column 3 gets no flow"},
        {"Size01x03:colors:01:5121_100_5204", "gets colour 1, it wants colour 4"},
        {"Size02x01:Loop:01:511(1,-1,-1,-1)_521(-1,-1,-1,-1)", "with the laser effect on"},
    };
    LevelTables tables;
    for (const Case& c : cases)
    {
        tables.classic.push_back(c.record);
    }
    ValidateOptions options;
    // A handful of records in the classic table alone is no full catalogue, so the checks of
    // layout and levels are switched off and the report is about the records themselves.
    options.layout = false;
    options.levels = false;
    ValidationReport report = Validator::Validate(tables, options);
    EXPECT_FALSE(report.Ok());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // A record is named by its position in the table, which is the same as its position in
        // cases because both are filled in the same order.
        std::string where = "levelDataNormal[" + std::to_string(i) + "]";
        bool found = false;
        for (const ValidationIssue& issue : report.issues)
        {
            // The place, the kind and the reason must all fit in one issue, so a warning or
            // another record's error doesn't count. Further issues for the same record are
            // allowed.
            found = found || (issue.where == where && issue.kind == ValidationIssue::Kind::ERROR &&
                              issue.text.find(cases[i].reason) != std::string::npos);
        }
        EXPECT_TRUE(found) << where << ": " << cases[i].reason;
    }
}

TEST(AuthoringCli, CommandsTakeHelpAndRefuseBadInput)
{
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Help ends with code 0 and arguments that can't be used with 2. Code 1 appears in the next
    // table, for a well-formed request that can't be carried out.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "usage: lumenlink-levels generate"},
        {{"--size", "12"}, 2, "--size wants a whole number from 1 to 9"},
        {{"--mode", "sepia"}, 2, "--mode wants classic or mix"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AuthoringCli::RunGenerate(c.args, out, err), c.code);
        // Both streams are searched together, so the test fixes the words but not which stream
        // they go to.
        EXPECT_NE((out.str() + err.str()).find(c.message), std::string::npos) << out.str() << err.str();
    }
    // The first range runs backwards and the second has no number at its end. Both are refused
    // with the text as it was typed.
    const std::vector<Case> statsCases = {
        {{"--levels", "9-3"}, 2, "--levels wants A-B with 1 <= A <= B <= 2500, not '9-3'"},
        {{"--levels", "1-x"}, 2, "not '1-x'"},
        {{"--levels", "1-2", "--plot", "/nonexistent/curve.png"}, 1, "--plot needs the renderer"},
    };
    for (const Case& c : statsCases)
    {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AuthoringCli::RunStats(c.args, out, err), c.code);
        EXPECT_NE((out.str() + err.str()).find(c.message), std::string::npos) << out.str() << err.str();
    }
    std::ostringstream out;
    std::ostringstream err;
    // The three rotations are the starting turns of the three cells. A count of up to 5 lets the
    // search go past its first solution, so the 1 reported below means there is no second one.
    EXPECT_EQ(AuthoringCli::RunSolve(
                  {"Size01x03:classic:01:512_100_520", "--rotations", "0,1,3", "--count", "5"}, out, err),
              0);
    EXPECT_NE(out.str().find("solved: 4 tap(s)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("winning configurations: 1"), std::string::npos) << out.str();
    // The record promises three cells and lists two. The streams still hold what the call before
    // wrote, which does no harm as the check looks for the words anywhere in the text.
    EXPECT_EQ(AuthoringCli::RunSolve({"Size01x03:classic:01:512_100"}, out, err), 2);
    EXPECT_NE(err.str().find("does not parse"), std::string::npos) << err.str();
}
