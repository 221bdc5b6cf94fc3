/*
 * Runs the level-authoring subcommands (generate, solve, validate, stats, grade): each handler
 * reads its arguments through an Options object, loads the level tables or a single record, hands
 * the work to the generator, solver, validator, grader or statistics code, and prints the outcome.
 * Results go to the `out` stream and messages about failures to `err`, so the output can be piped.
 * Handlers return 0 on success, 2 for arguments or a record they cannot use, and 1 when loading,
 * writing or the work itself fails. RegisterCommands must run before these commands can be looked
 * up by name. Plotting for stats goes through one shared slot, which SetPlotWriter fills
 * beforehand.
 */
#include "authoring/AuthoringCli.h"
#include "authoring/SheetImport.h"

#include "authoring/Catalogue.h"
#include "authoring/Generator.h"
#include "authoring/Grader.h"
#include "authoring/LevelsCli.h"
#include "authoring/RulesTerms.h"
#include "authoring/Stats.h"
#include "authoring/Validator.h"
#include "game/ContentPaths.h"
#include "game/GameConfigLoader.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace Korvel::Authoring
{

namespace
{

// Options of one subcommand: names that take a value, names that stand alone, positionals.
class Options
{
public:
    // The names in both sets carry their leading dashes, because Parse compares them with the raw
    // arguments. `command` is only the prefix of error messages.
    Options(std::string command, std::set<std::string> withValue, std::set<std::string> flags)
        : m_Command(std::move(command)), m_WithValue(std::move(withValue)), m_Flags(std::move(flags))
    {
    }

    // Sorts each argument into a value, a flag or a positional, and stops with a message at the
    // first one it cannot place. Returning true says only that the shape is right: ranges and the
    // number of positionals are checked later by each handler.
    bool Parse(const std::vector<std::string>& args, std::ostream& err)
    {
        for (size_t i = 0; i < args.size(); ++i)
        {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h")
            {
                // Help does not end the loop, so an unknown option elsewhere on the line still
                // makes Parse fail before the handler looks at Help().
                m_Help = true;
            }
            else if (m_WithValue.count(a) != 0)
            {
                // The value is the next argument, whatever it looks like: `--mode --loop` stores
                // "--loop" as the mode. Only the end of the line counts as a missing value.
                if (i + 1 >= args.size())
                {
                    err << m_Command << ": " << a << " needs a value\n";
                    return false;
                }
                // The pre-increment skips the value, so that it is not read again as an option or
                // a positional. When an option is repeated, the last value wins.
                m_Values[a] = args[++i];
            }
            else if (m_Flags.count(a) != 0)
            {
                m_Set.insert(a);
            }
            else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            {
                // Only a double dash marks an unknown option. An argument such as "-5" falls
                // through to the positionals, and the handler then decides whether it fits.
                err << m_Command << ": unknown option '" << a << "' (see --help)\n";
                return false;
            }
            else
            {
                m_Positional.push_back(a);
            }
        }
        return true;
    }
    bool Help() const { return m_Help; }
    // Works for both kinds of option, so a handler can ask whether a value option such as
    // `--count` was typed at all, apart from what its default would be.
    bool Has(const std::string& name) const { return m_Set.count(name) != 0 || m_Values.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const
    {
        auto it = m_Values.find(name);
        return it == m_Values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // A whole number in [lo, hi]; `fallback` when absent; nothing (with a message) when bad.
    std::optional<int64_t> Number(const std::string& name, int64_t fallback, int64_t lo, int64_t hi,
                                  std::ostream& err) const
    {
        // The fallback is returned without a range check. Callers use this to tell "absent" from
        // any legal value: `--index` falls back to -1 with a range from 0, and `--level` to 0 with
        // a range from 1.
        auto value = Value(name);
        if (!value)
        {
            return fallback;
        }
        try
        {
            size_t used = 0;
            long long n = std::stoll(*value, &used);
            // stoll stops at the first character that is not a digit, so the consumed length must
            // equal the whole text: "12x" uses 2 of 3 characters and is refused. Text with no
            // number, or one too large for long long, throws instead and ends at the same message
            // below.
            if (used == value->size() && n >= lo && n <= hi)
            {
                return n;
            }
        }
        catch (const std::exception&)
        {
        }
        err << m_Command << ": " << name << " wants a whole number from " << lo << " to " << hi << ", got '"
            << *value << "'\n";
        // The message is already written here, so callers just return their exit code on an empty
        // result.
        return std::nullopt;
    }
    const std::vector<std::string>& Positional() const { return m_Positional; }

private:
    std::string m_Command;
    std::set<std::string> m_WithValue;
    std::set<std::string> m_Flags;
    std::map<std::string, std::string> m_Values;
    std::set<std::string> m_Set;
    std::vector<std::string> m_Positional;
    bool m_Help = false;
};

// The default seed for `--catalogues` is written out in this text, while RunGenerate takes it from
// Catalogue::DEFAULT_SEED, so a change to the constant needs a change here too.
const char* GENERATE_HELP =
    "usage: lumenlink-levels generate [--seed N] [--count N] [--mode classic|mix] [--size M | --rows R "
    "--cols C]\n"
    "                                 [--loop] [--difficulty 0-100] [--targets N]\n"
    "       lumenlink-levels generate --catalogues DIR [--seed N]\n"
    "Prints level records, one per line, each checked under the game's rules at its solution and\n"
    "with one winning configuration (see solve --count).\n"
    "--catalogues writes the shipped content instead: levelDataNormal.txt, levelDataMixColor.txt,\n"
    "levelMatrixSize1.txt and levelDifficulty1.txt into DIR (seed 1134 unless given).\n";

// Also printed to `err` by PickRecord when neither a catalogue nor exactly one record is given.
const char* SOLVE_HELP =
    "usage: lumenlink-levels solve (RECORD | --catalogue classic|mix --index K [--content DIR])\n"
    "                              [--level N | --rotations r,r,...] [--one-way] [--laser] [--blank]\n"
    "                              [--count K] [--nodes N]\n"
    "Finds rotations that light every target and prints the taps from the starting position:\n"
    "--level N starts from the game's scramble for level N (one-way rules when N ends in 8 and\n"
    "--one-way is given; --blank for blank-mode level 8), --rotations from the given rotations\n"
    "(one per playable cell, row-major; empty cells' values are ignored), else from rotation 0.\n"
    "--count K counts distinct winning configurations up to K (straights a half turn apart count\n"
    "once; cells the flow never reaches do not count). Exit 0 solved, 1 unsolvable or undecided.\n";

const char* VALIDATE_HELP =
    "usage: lumenlink-levels validate [--content DIR] [--classic FILE] [--mix FILE] [--matrix FILE]\n"
    "                                 [--difficulty FILE] [--no-layout] [--no-levels] [--decoys] [--quiet]\n"
    "Checks both catalogues and the per-level tables (the content folder's unless files are given):\n"
    "every record parses, has a source and a target and is won at its solution rotations under every\n"
    "mode the calendar can switch on; records sit in their size class's index range (--no-layout skips\n"
    "this); levels 1-2500 find their table entries and records, and a start that is already won is a\n"
    "warning (--no-levels skips the level walk). --decoys lists the cells that carry no flow at the\n"
    "solution. Exit 1 when any record or table entry is bad.\n";

// The default node budget and the range 1-200 are repeated by hand here. The code takes them from
// Stats::DEFAULT_NODE_LIMIT and from the starting values of `first` and `last` in RunStats.
const char* STATS_HELP =
    "usage: lumenlink-levels stats [--content DIR] [--classic FILE] [--mix FILE] [--matrix FILE]\n"
    "                              [--difficulty FILE] [--nodes N] [--records] [--levels A-B]\n"
    "                              [--plot FILE.png]\n"
    "Counts per catalogue, size and mode: cells, targets, three-way pieces, taps needed at the game's\n"
    "scramble, the solver's effort (search nodes) as a difficulty measure, and how many records have a\n"
    "unique winning configuration ('unknown' when the count ran past --nodes, default 20000).\n"
    "--records prints one line per record as well. --levels A-B measures levels A to B as the game\n"
    "plays them (default switches) instead, one line per level, and names the levels where the curve\n"
    "drops by more than one size class; --plot FILE.png draws their effort against the level number\n"
    "(levels 1-200 unless --levels says otherwise).\n";

// RunGrade also prints this to `err` when the number of positionals is wrong. The default depth
// named here comes from Grader::MAX_DEPTH in the code.
const char* GRADE_HELP =
    "usage: lumenlink-levels grade (N | --record TEXT) [--content DIR] [--depth K]\n"
    "Grades what level N plays with the default switches (or the record TEXT) as a player reasons:\n"
    "rounds of local deduction (a line end that faces the border, a wall, an empty cell or a\n"
    "neighbour that cannot answer it is impossible; neighbours agree on every shared edge) until\n"
    "nothing changes, then trials (try each remaining rotation of a piece, drop those that lead to a\n"
    "contradiction) of the least depth that gets the deduction going again, up to K deep (default 2).\n"
    "Prints the rounds, the trials (stalls a trial got past) and the deepest trial needed.\n";

// Fills `tables` in two layers: first all four lists from the content folder's game configuration,
// then any list whose own file option was given. On an exception it prefixes the text with
// `command` and returns false; `tables` may then be partly filled and must not be used. solve and
// grade accept only `--content` of these options, so for them the second layer does nothing.
bool LoadTables(const Options& options, const std::string& command, LevelTables& tables, std::ostream& err)
{
    try
    {
        ContentPaths paths = ContentPaths::Find();
        if (auto dir = options.Value("--content"))
        {
            paths = ContentPaths::FromDirectory(*dir);
        }
        bool allGiven = options.Has("--classic") && options.Has("--mix") && options.Has("--matrix") &&
                        options.Has("--difficulty");
        // With all four files given, the configuration is not loaded at all, so a broken game
        // configuration does not stop someone from checking four separate files.
        if (!allGiven)
        {
            std::shared_ptr<GameConfig> config = GameConfigLoader::Load(paths);
            tables.classic = config->levelDataNormal.listText;
            tables.mix = config->levelDataMixColor.listText;
            tables.matrixSize = config->levelMatrixSize1.listText;
            tables.difficulty = config->levelDifficulty1.listText;
        }
        // Pairs each option with the asset name passed to the loader and the list it replaces. The
        // pointers refer to the caller's `tables`, so this list must not outlive the call.
        const std::vector<std::pair<std::string, std::pair<const char*, std::vector<std::string>*>>> files = {
            {"--classic", {"levelDataNormal", &tables.classic}},
            {"--mix", {"levelDataMixColor", &tables.mix}},
            {"--matrix", {"levelMatrixSize1", &tables.matrixSize}},
            {"--difficulty", {"levelDifficulty1", &tables.difficulty}},
        };
        // Runs after the configuration is loaded, since the other order would overwrite the given
        // files. With only `--mix FILE`, the mix list comes from FILE and the other three stay as
        // the content folder has them.
        for (const auto& [option, target] : files)
        {
            if (auto path = options.Value(option))
            {
                *target.second = GameConfigLoader::LoadTextAsset(*path, target.first).listText;
            }
        }
        return true;
    }
    catch (const std::exception& error)
    {
        err << command << ": " << error.what() << "\n";
        return false;
    }
}

// Replaces the whole file. Binary mode keeps line ends as they are in `text` on every platform, so
// the same tables give the same bytes.
bool WriteFile(const std::string& path, const std::string& text, std::ostream& err)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test matters: buffered text may reach the disk only now, and a full disk
    // would otherwise go unnoticed. The same test also catches a file that could not be opened.
    file.close();
    if (!file)
    {
        err << "generate: cannot write " << path << "\n";
        return false;
    }
    return true;
}

std::string CellName(const RuleBoard& board, int index)
{
    return "row " + std::to_string(board.Row(index)) + ", column " + std::to_string(board.Col(index));
}

// The record `solve` works on and its name in messages: entry --index of --catalogue, or the one
// record given; an exit code when neither is given right.
std::optional<int> PickRecord(const Options& options, std::string& record, std::string& name,
                              std::ostream& err)
{
    // The result is reversed from what one might expect: an empty optional means success with
    // `record` filled, and a number is the exit code to return.
    auto which = options.Value("--catalogue");
    if (!which)
    {
        if (options.Positional().size() != 1)
        {
            err << SOLVE_HELP;
            return 2;
        }
        record = options.Positional()[0];
        return std::nullopt;
    }
    if (*which != "classic" && *which != "mix")
    {
        err << "solve: --catalogue wants classic or mix, got '" << *which << "'\n";
        return 2;
    }
    // -1 lies outside the allowed range 0 to 1000000, so it can only mean that `--index` was not
    // typed. That case gets its own message below.
    auto index = options.Number("--index", -1, 0, 1000000, err);
    if (!index)
    {
        return 2;
    }
    if (*index < 0)
    {
        err << "solve: --catalogue needs --index K\n";
        return 2;
    }
    LevelTables tables;
    if (!LoadTables(options, "solve", tables, err))
    {
        return 1;
    }
    const auto& list = *which == "mix" ? tables.mix : tables.classic;
    // Must come before the list is indexed. Valid indices run from 0 to size - 1, so a catalogue
    // of 10 records refuses index 10.
    if (*index >= static_cast<int64_t>(list.size()))
    {
        err << "solve: the " << *which << " catalogue holds " << list.size() << " records, there is no index "
            << *index << "\n";
        return 2;
    }
    record = list[static_cast<size_t>(*index)];
    // Set only for catalogue entries, giving for example "levelDataNormal[12]". For a record typed
    // on the command line the caller's default name stays.
    name = std::string(*which == "mix" ? "levelDataMixColor[" : "levelDataNormal[") + std::to_string(*index) +
           "]";
    return std::nullopt;
}

// The start rotations of --rotations, one per playable cell in row-major order; false, saying
// which, when they do not fit the board.
bool ReadRotations(const std::string& list, const RuleBoard& board, std::vector<int8_t>& start,
                   std::ostream& err)
{
    std::vector<std::string> parts = LevelHelper::Split(list, ',');
    // The counts must match before the loop, because parts[i] is paired with playable[i]. `start`
    // must already have one entry per board cell, since it is indexed by cell and not by position
    // in the list.
    if (parts.size() != board.playable.size())
    {
        err << "solve: --rotations holds " << parts.size() << " values, the board has "
            << board.playable.size() << " playable cells\n";
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        auto value = LevelHelper::ParseInt32(parts[i]);
        // Every playable cell needs a value from 0 to 3, including one that does not turn;
        // RunSolve sets those back to 0 afterwards.
        if (!value || *value < 0 || *value > 3)
        {
            err << "solve: rotation " << i + 1 << " ('" << parts[i] << "') is not 0-3\n";
            return false;
        }
        // Maps list position to cell index. If the playable cells are 0, 2 and 3, the list "1,0,2"
        // sets start[0] = 1, start[2] = 0 and start[3] = 2, and leaves start[1] alone. A bad value
        // further on leaves the earlier ones written, so the caller must drop `start` on false.
        start[static_cast<size_t>(board.playable[i])] = static_cast<int8_t>(*value);
    }
    return true;
}

// The taps of each cell that turns from `start` to the answer, then the answer's rotations of
// every playable cell ("-" for one that does not turn).
void PrintAnswer(const RuleBoard& board, const Solver& solver, const std::vector<int8_t>& start,
                 const SolveResult& result, std::ostream& out)
{
    // Both `start` and the result's rotations are indexed by cell. RunSolve calls this only after
    // a SOLVED status, when there is an answer to read.
    for (int index : board.rotatable)
    {
        auto i = static_cast<size_t>(index);
        // The solver works out the taps, so the count printed follows the same rule as its search,
        // and cells that need none are left out.
        int turns = solver.CellTaps(index, start[i], result.rotations[i]);
        if (turns > 0)
        {
            out << "  " << CellName(board, index) << ": tap " << turns << " time(s), "
                << static_cast<int>(start[i]) << " -> " << static_cast<int>(result.rotations[i]) << "\n";
        }
    }
    out << "rotations:";
    for (int index : board.playable)
    {
        if (board.At(index).IsRotatable())
        {
            out << " " << static_cast<int>(result.rotations[static_cast<size_t>(index)]);
        }
        else
        {
            // The dash holds the cell's place, so the n-th entry of the line belongs to the n-th
            // playable cell.
            out << " -";
        }
    }
    out << "\n";
}

// The number is exact only when the search was exhausted; otherwise it is a lower bound, and the
// text says why the search stopped. With a limit of 5 and an unfinished search, 5 found prints "at
// least 5", while 2 found adds that the node budget ran out.
void PrintCount(const SolveResult& result, int64_t countLimit, std::ostream& out)
{
    out << "winning configurations: ";
    if (result.exhausted)
    {
        out << result.solutions << "\n";
    }
    else if (result.solutions >= countLimit)
    {
        out << "at least " << result.solutions << "\n";
    }
    else
    {
        out << "at least " << result.solutions << " (the search ran out of its node budget)\n";
    }
}

// A function-local static is built on first use, so setting the writer does not depend on the
// initialisation order of other source files. It is returned by reference so that SetPlotWriter
// can assign to it.
AuthoringCli::PlotWriter& PlotWriterSlot()
{
    static AuthoringCli::PlotWriter s_Writer;
    return s_Writer;
}

} // namespace

// Call this before running stats with `--plot`; a later call replaces the earlier writer. The slot
// has no lock, so it should be set before any command runs.
void AuthoringCli::SetPlotWriter(PlotWriter writer)
{
    PlotWriterSlot() = std::move(writer);
}

// The short usage lines here are separate from the longer help texts above and from the option
// sets in each handler. A new option must go into the handler's set to be accepted at all, and
// into the texts to be found.
void AuthoringCli::RegisterCommands()
{
    LevelsCli::Register(
        {"generate",
         "generate [--seed N] [--count N] [--mode classic|mix] [--size M] [--loop] [--difficulty D] | "
         "--catalogues DIR",
         "level records from a seed, or the shipped catalogues and tables", &AuthoringCli::RunGenerate});
    LevelsCli::Register({"solve",
                         "solve RECORD | --catalogue classic|mix --index K [--level N | --rotations ...]",
                         "rotations that win and the taps to them; --count K counts winning configurations",
                         &AuthoringCli::RunSolve});
    LevelsCli::Register({"validate", "validate [--content DIR] [--classic FILE] [--mix FILE] ...",
                         "checks the catalogues and tables; names every bad record",
                         &AuthoringCli::RunValidate});
    LevelsCli::Register({"stats", "stats [--content DIR] [--nodes N] [--records]",
                         "counts, taps, solver effort and unique solutions per size class and mode",
                         &AuthoringCli::RunStats});
    LevelsCli::Register({"grade", "grade (N | --record TEXT) [--content DIR] [--depth K]",
                         "rounds of deduction, trials and trial depth a player needs for a level",
                         &AuthoringCli::RunGrade});
    LevelsCli::Register({"sheet-import",
                         "sheet-import --url URL --asset FILE.json --field NAME [--middleman URL]",
                         "fills a list field of a configuration asset from a sheet's rows", &RunSheetImport});
}

// Has two modes that share only the seed: `--catalogues` writes the four content files and
// returns, otherwise `--count` records are printed one per line.
int AuthoringCli::RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options("generate",
                    {"--seed", "--count", "--mode", "--size", "--rows", "--cols", "--difficulty", "--targets",
                     "--catalogues"},
                    {"--loop"});
    if (!options.Parse(args, err))
    {
        return 2;
    }
    if (options.Help())
    {
        out << GENERATE_HELP;
        return 0;
    }
    if (!options.Positional().empty())
    {
        err << "generate: unexpected argument '" << options.Positional()[0] << "' (see --help)\n";
        return 2;
    }
    // The default depends on the mode: the catalogue seed when writing catalogues, else 1. The
    // range stops at INT64_MAX because Number works in signed 64 bits, although the generator
    // takes an unsigned seed.
    auto seed = options.Number(
        "--seed", options.Has("--catalogues") ? static_cast<int64_t>(Catalogue::DEFAULT_SEED) : 1, 0,
        INT64_MAX, err);
    if (!seed)
    {
        return 2;
    }
    if (auto dir = options.Value("--catalogues"))
    {
        try
        {
            // The error code keeps create_directories from throwing on a file system error. If the
            // folder could not be made, the first WriteFile fails and reports the path.
            std::error_code made;
            std::filesystem::create_directories(*dir, made);
            // Progress lines go to `err`, which leaves only the summary on `out`.
            LevelTables tables = Catalogue::Build(static_cast<uint64_t>(*seed), [&](const std::string& line)
                                                  { err << "generate: " << line << "\n"; });
            // The chain stops at the first file that fails, and files written before it stay on
            // disk, so a failed run can leave a mix of new and old tables.
            bool ok =
                WriteFile(*dir + "/" + Catalogue::CLASSIC_FILE, Catalogue::Text(tables.classic), err) &&
                WriteFile(*dir + "/" + Catalogue::MIX_FILE, Catalogue::Text(tables.mix), err) &&
                WriteFile(*dir + "/" + Catalogue::MATRIX_FILE, Catalogue::Text(tables.matrixSize), err) &&
                WriteFile(*dir + "/" + Catalogue::DIFFICULTY_FILE, Catalogue::Text(tables.difficulty), err);
            if (!ok)
            {
                return 1;
            }
            // The seed is printed before the switch to hex, and dec is restored after the digest,
            // because the base is a lasting setting of the caller's stream.
            out << "wrote " << tables.classic.size() << " classic and " << tables.mix.size()
                << " mix-colour records and two tables of " << tables.matrixSize.size() << " entries to "
                << *dir << " (seed " << *seed << ", digest " << std::hex << Catalogue::Digest(tables)
                << std::dec << ")\n";
            return 0;
        }
        catch (const std::exception& error)
        {
            err << "generate: " << error.what() << "\n";
            return 1;
        }
    }
    // All four are read before any is tested, so a line with several bad numbers reports each of
    // them in one run.
    auto count = options.Number("--count", 1, 1, 1000000, err);
    auto size = options.Number("--size", 5, 1, 9, err);
    auto difficulty = options.Number("--difficulty", 50, 0, 100, err);
    auto targets = options.Number("--targets", 0, 0, 81, err);
    if (!count || !size || !difficulty || !targets)
    {
        return 2;
    }
    // `--size` is the default for both sides and must have been checked first, since it is
    // dereferenced here. For example, `--size 7 --rows 5` gives 5 rows and 7 columns.
    auto rows = options.Number("--rows", *size, 1, 9, err);
    auto cols = options.Number("--cols", *size, 1, 9, err);
    if (!rows || !cols)
    {
        return 2;
    }
    std::string mode = options.Value("--mode").value_or("classic");
    if (mode != "classic" && mode != "mix")
    {
        err << "generate: --mode wants classic or mix, got '" << mode << "'\n";
        return 2;
    }
    GenerateOptions generate;
    generate.rows = static_cast<int>(*rows);
    generate.cols = static_cast<int>(*cols);
    generate.multiColor = mode == "mix";
    generate.loop = options.Has("--loop");
    generate.difficulty = static_cast<int>(*difficulty);
    generate.targets = static_cast<int>(*targets);
    for (int64_t k = 0; k < *count; ++k)
    {
        // Each record gets its own seed, mixed from the user's seed and its position k. It does
        // not depend on `--count`, so asking for more records leaves the seeds of the earlier ones
        // unchanged.
        generate.seed = Generator::MixSeed(static_cast<uint64_t>(*seed), 0, static_cast<uint64_t>(k));
        std::optional<GeneratedLevel> level = Generator::Generate(generate);
        if (!level)
        {
            err << "generate: no valid " << *rows << " x " << *cols << " " << mode
                << (generate.loop ? " loop" : "") << " board for seed " << *seed << " (record " << k << ")"
                << (generate.loop && (*rows < 3 && *cols < 3) ? ": pipes need at least three rows or columns"
                                                              : "")
                << "\n";
            // Records already printed stay on `out`, so a caller must check the exit code before
            // taking the output as complete.
            return 1;
        }
        out << level->record << "\n";
    }
    return 0;
}

// Takes one record through four steps: pick it, parse it into a board, settle the start rotations
// and rules, then solve and print. The start is needed only to count taps and print turns; the
// rules decide which configurations win.
int AuthoringCli::RunSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options("solve",
                    {"--catalogue", "--index", "--content", "--level", "--rotations", "--count", "--nodes"},
                    {"--one-way", "--laser", "--blank"});
    if (!options.Parse(args, err))
    {
        return 2;
    }
    if (options.Help())
    {
        out << SOLVE_HELP;
        return 0;
    }
    std::string record;
    std::string name = "the record";
    if (std::optional<int> code = PickRecord(options, record, name, err))
    {
        return *code;
    }
    // The upper limits of `--count` and `--level` fit in a 32-bit int, which the casts further
    // down rely on. `--count` defaults to 1, so without it the search needs just one answer.
    auto countLimit = options.Number("--count", 1, 1, 1000000000, err);
    auto nodes = options.Number("--nodes", Solver::DEFAULT_NODE_LIMIT, 1, INT64_MAX, err);
    auto level = options.Number("--level", 0, 1, 1000000000, err);
    if (!countLimit || !nodes || !level)
    {
        return 2;
    }
    RuleBoard board;
    try
    {
        board = LevelBoard::FromRecord(record);
    }
    catch (const std::exception& error)
    {
        err << "solve: " << name << " does not parse: " << error.what() << "\n";
        return 2;
    }
    RuleOptions rules;
    rules.laserWalls = options.Has("--laser");
    std::vector<int8_t> start(board.cells.size(), 0);
    // 0 means that `--level` was absent. When a level is given, its scramble sets the start and
    // `--rotations` is not read.
    if (*level > 0)
    {
        LevelPlay play;
        play.level = static_cast<int>(*level);
        // Blank and one-way play apply only to levels ending in 8: 18 % 10 is 8, so level 18
        // qualifies and level 20 does not. One-way is also ruled out on multi-colour boards.
        play.blank = options.Has("--blank") && *level % 10 == 8;
        play.oneWay = options.Has("--one-way") && *level % 10 == 8 && !board.isMultiColor;
        // The scramble must be computed after `play` is complete, since it takes the mode flags
        // along with the level number.
        start = LevelPlays::StartRotations(board, play);
        rules.oneWay = play.oneWay;
    }
    else
    {
        // Without a level number there is no last digit to test, so `--one-way` alone decides,
        // still except on multi-colour boards.
        rules.oneWay = options.Has("--one-way") && !board.isMultiColor;
        auto list = options.Value("--rotations");
        if (list && !ReadRotations(*list, board, start, err))
        {
            return 2;
        }
    }
    // A list from `--rotations` holds a value for every playable cell, also for those that cannot
    // turn. Setting these to 0 keeps a meaningless value out of the solver's starting position.
    for (size_t i = 0; i < start.size(); ++i)
    {
        if (!board.cells[i].IsRotatable())
        {
            start[i] = 0;
        }
    }
    Solver solver(board, rules);
    SolveResult result = solver.Solve(start, static_cast<int>(*countLimit), *nodes);
    if (result.status != SolveStatus::SOLVED)
    {
        // Any status other than solved or unsolvable is reported as undecided: the budget ended
        // the search, which proves nothing about the board. A larger `--nodes` may settle it. Both
        // cases return 1.
        out << (result.status == SolveStatus::UNSOLVABLE ? "unsolvable: no rotations light every target"
                                                         : "undecided: the search ran out of its node budget")
            << " (" << result.nodes << " search nodes)\n";
        return 1;
    }
    out << "solved: " << result.taps << " tap(s) (" << result.nodes << " search nodes)\n";
    PrintAnswer(board, solver, start, result, out);
    // Tests whether the option was typed, not its value, so `--count 1` prints the line and the
    // default of 1 does not.
    if (options.Has("--count"))
    {
        PrintCount(result, *countLimit, out);
    }
    return 0;
}

// The validator does all the checking and returns one report; this function only chooses what to
// show. The filters change neither the totals nor the exit code.
int AuthoringCli::RunValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options("validate", {"--content", "--classic", "--mix", "--matrix", "--difficulty"},
                    {"--no-layout", "--no-levels", "--decoys", "--quiet"});
    if (!options.Parse(args, err))
    {
        return 2;
    }
    if (options.Help())
    {
        out << VALIDATE_HELP;
        return 0;
    }
    if (!options.Positional().empty())
    {
        err << "validate: unexpected argument '" << options.Positional()[0] << "' (see --help)\n";
        return 2;
    }
    LevelTables tables;
    if (!LoadTables(options, "validate", tables, err))
    {
        return 1;
    }
    ValidateOptions validate;
    validate.layout = !options.Has("--no-layout");
    validate.levels = !options.Has("--no-levels");
    ValidationReport report = Validator::Validate(tables, validate);
    bool quiet = options.Has("--quiet");
    for (const ValidationIssue& issue : report.issues)
    {
        // Decoy cells are listed only on request, but the summary still counts them.
        if (issue.kind == ValidationIssue::Kind::DECOY && !options.Has("--decoys"))
        {
            continue;
        }
        // `--quiet` is the stronger filter: together with `--decoys` it still hides the decoy
        // lines, because they are not errors. The summary line is printed in any case.
        if (quiet && issue.kind != ValidationIssue::Kind::ERROR)
        {
            continue;
        }
        // Errors go to `err`, warnings and notes to `out`, so redirecting one stream separates
        // them.
        const char* kind = issue.kind == ValidationIssue::Kind::ERROR     ? "error"
                           : issue.kind == ValidationIssue::Kind::WARNING ? "warning"
                                                                          : "note";
        (issue.kind == ValidationIssue::Kind::ERROR ? err : out)
            << issue.where << ": " << kind << ": " << issue.text << "\n";
    }
    out << "validated " << report.classicRecords << " classic and " << report.mixRecords
        << " mix-colour records over " << report.levelsChecked << " levels: " << report.errors
        << " error(s), " << report.warnings << " warning(s), " << report.decoys << " decoy cell(s)\n";
    return report.Ok() ? 0 : 1;
}

int AuthoringCli::RunGrade(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options("grade", {"--record", "--content", "--depth"}, {});
    if (!options.Parse(args, err))
    {
        return 2;
    }
    if (options.Help())
    {
        out << GRADE_HELP;
        return 0;
    }
    // Depth 0 is allowed. When it or any other limit is too small to finish, the result reads
    // "more than K" and the exit code is 1.
    auto depth = options.Number("--depth", Grader::MAX_DEPTH, 0, 4, err);
    if (!depth)
    {
        return 2;
    }
    const bool byRecord = options.Has("--record");
    // With `--record` no positional may remain; without it there must be exactly one, the level
    // number.
    if (options.Positional().size() != (byRecord ? 0u : 1u))
    {
        err << GRADE_HELP;
        return 2;
    }
    std::string record;
    std::string name = "the record";
    if (byRecord)
    {
        record = *options.Value("--record");
    }
    else
    {
        std::optional<int32_t> level = LevelHelper::ParseInt32(options.Positional()[0]);
        if (!level || *level < 1)
        {
            err << "grade: N wants a level number from 1, got '" << options.Positional()[0] << "'\n";
            return 2;
        }
        LevelTables tables;
        if (!LoadTables(options, "grade", tables, err))
        {
            return 1;
        }
        try
        {
            std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(tables);
            // A level may have several ways to be played; the first entry is the one graded, and
            // it decides both the catalogue and the index.
            LevelPlay play = LevelPlays::PlaysOf(*level, *config).front();
            const auto& list = play.mix ? tables.mix : tables.classic;
            // at() rather than [] so that a level pointing past the end of its catalogue throws
            // and is reported with the level's number. A negative index turns into a huge size_t
            // and is caught the same way.
            record = list.at(static_cast<size_t>(play.index));
            name = "level " + std::to_string(*level) + " (" +
                   (play.mix ? "levelDataMixColor[" : "levelDataNormal[") + std::to_string(play.index) + "])";
        }
        catch (const std::exception& error)
        {
            err << "grade: level " << *level << ": " << error.what() << "\n";
            return 1;
        }
    }
    RuleBoard board;
    try
    {
        board = LevelBoard::FromRecord(record);
    }
    catch (const std::exception& error)
    {
        err << "grade: " << name << " does not parse: " << error.what() << "\n";
        return 2;
    }
    // Grading expects a board that its stored solution wins, so a bad record is refused here
    // instead of producing a misleading grade.
    if (!board.Check(board.SolutionRotations()).won)
    {
        err << "grade: " << name << " is not won at its solution rotations\n";
        return 1;
    }
    GradeResult grade = Grader(board).Grade(static_cast<int>(*depth));
    out << name << ": " << board.rows << " x " << board.cols << (board.isLoop ? " loop" : "")
        << (board.isMultiColor ? " colours" : "") << ", " << grade.pieces << " pieces the flow reaches\n";
    out << "rounds " << grade.rounds << ", trials " << grade.trials << ", depth ";
    if (grade.finished)
    {
        out << grade.depth;
    }
    else
    {
        out << "more than " << *depth << " (not finished)";
    }
    out << " (" << grade.firstRound << " of " << grade.pieces << " pieces decided in the first round"
        << (grade.open ? "; the answer leaves line ends open, their edges not used" : "") << ")\n";
    return grade.finished ? 0 : 1;
}

// Works in two ways: `--levels` or `--plot` measures levels as the game plays them and returns
// early, otherwise every catalogue record is measured and summed up. `--records` matters only in
// the second.
int AuthoringCli::RunStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options(
        "stats",
        {"--content", "--classic", "--mix", "--matrix", "--difficulty", "--nodes", "--levels", "--plot"},
        {"--records"});
    if (!options.Parse(args, err))
    {
        return 2;
    }
    if (options.Help())
    {
        out << STATS_HELP;
        return 0;
    }
    auto nodes = options.Number("--nodes", Stats::DEFAULT_NODE_LIMIT, 1, INT64_MAX, err);
    if (!nodes)
    {
        return 2;
    }
    LevelTables tables;
    if (!LoadTables(options, "stats", tables, err))
    {
        return 1;
    }
    std::optional<std::string> range = options.Value("--levels");
    std::optional<std::string> plot = options.Value("--plot");
    // `--plot` alone is enough to choose the per-level mode, with levels 1 to 200 as the range.
    if (range || plot)
    {
        int first = 1;
        int last = 200;
        if (range)
        {
            // "10-20" splits at position 2 into 10 and 20. Without a dash, substr takes the whole
            // text and `b` copies `a`, so "15" means level 15 only.
            size_t dash = range->find('-');
            std::optional<int32_t> a = LevelHelper::ParseInt32(range->substr(0, dash));
            std::optional<int32_t> b =
                dash == std::string::npos ? a : LevelHelper::ParseInt32(range->substr(dash + 1));
            if (!a || !b || *a < 1 || *b < *a || *b > LevelPlays::CHECKED_LEVELS)
            {
                err << "stats: --levels wants A-B with 1 <= A <= B <= " << LevelPlays::CHECKED_LEVELS
                    << ", not '" << *range << "'\n";
                return 2;
            }
            first = *a;
            last = *b;
        }
        // Checked before the measuring, which can take long, so that a run that cannot draw its
        // plot fails at once.
        if (plot && !PlotWriterSlot())
        {
            err << "stats: --plot needs the renderer of the lumenlink-levels program\n";
            return 1;
        }
        std::vector<RecordStats> levels;
        try
        {
            levels = Stats::MeasureLevels(tables, first, last, *nodes);
        }
        catch (const std::exception& error)
        {
            err << "stats: " << error.what() << " (run validate for the full list)\n";
            return 1;
        }
        Stats::PrintLevels(levels, out);
        std::string error;
        // The table is already printed by now, so a failed plot loses only the picture. The writer
        // signals failure by returning false and puts its reason into `error`.
        if (plot && !PlotWriterSlot()(levels, *plot, error))
        {
            err << "stats: " << *plot << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    std::vector<RecordStats> stats;
    try
    {
        stats = Stats::MeasureAll(tables, *nodes);
    }
    catch (const std::exception& error)
    {
        err << "stats: " << error.what() << " (run validate for the full list)\n";
        return 1;
    }
    if (options.Has("--records"))
    {
        out << "catalogue index level size cells targets 3-way taps effort solutions\n";
        for (const RecordStats& s : stats)
        {
            // A trailing "+" means the count was not exhausted and is a lower bound: "1" is a
            // proven unique answer, while "1+" may have more. An "L" after the size marks a loop
            // board, as in "5x5L".
            out << (s.mix ? "mix " : "classic ") << s.index << " " << s.level << " " << s.rows << "x"
                << s.cols << (s.loop ? "L" : "") << " " << s.cells << " " << s.targets << " " << s.crosses
                << " " << s.taps << " " << s.effort << " " << s.solutions << (s.exhausted ? "" : "+") << "\n";
        }
    }
    Stats::Print(stats, out);
    return 0;
}

} // namespace Korvel::Authoring
