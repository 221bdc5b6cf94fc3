/*
 * Checks level records and the per-level tables, and gathers errors, warnings and decoys in one
 * report. Validate first parses and checks both catalogues, keeping the boards that parse in a map
 * keyed by catalogue and index. The level walk then looks up the picked records in that map, so
 * the catalogues must be checked before the levels. CheckRecord and CheckBoard run the same flow
 * checks on one record and hand back plain fault texts instead of a report. In a full run a record
 * that does not parse, or a level that throws, becomes an error and the walk goes on.
 */
#include "authoring/Validator.h"

#include "authoring/Catalogue.h"
#include "authoring/RulesTerms.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"
#include "tools/ConfigError.h"

#include <map>
#include <stdexcept>

namespace Korvel::Authoring
{

namespace
{

const char* CLASSIC_NAME = "levelDataNormal";
const char* MIX_NAME = "levelDataMixColor";
// Shared by CheckRecord and CheckCatalogue, so a parse fault reads the same from both.
const char* PARSE_FAULT = "does not parse: ";

// Names a record by catalogue and zero-based index: Where(true, 12) gives levelDataMixColor[12].
std::string Where(bool mix, int index)
{
    return std::string(mix ? MIX_NAME : CLASSIC_NAME) + "[" + std::to_string(index) + "]";
}

std::string Cell(const RuleBoard& board, int index)
{
    return "row " + std::to_string(board.Row(index)) + ", column " + std::to_string(board.Col(index));
}

// The unlit targets of a check, one message each.
void ReportTargets(const RuleBoard& board, const FlowResult& flow, const std::string& context,
                   std::vector<std::string>& faults)
{
    for (int t : board.targets)
    {
        // A negative value means that no flow reached the cell; otherwise the colour must equal
        // the target's own exactly.
        int got = flow.mixed[static_cast<size_t>(t)];
        int want = board.At(t).color;
        if (got == want)
        {
            continue;
        }
        std::string text = context + "the target at " + Cell(board, t) + " ";
        text += got < 0 ? "gets no flow" : "gets colour " + std::to_string(got);
        // On a one-colour board a dark target needs no more words. With several colours, or when a
        // wrong colour arrived, the wanted one is added.
        if (board.isMultiColor || got >= 0)
        {
            text += ", it wants colour " + std::to_string(want);
        }
        faults.push_back(text);
    }
}

} // namespace

// Classic indices below the size 3 range are sorted out first and give -1. The search then starts
// at size 3 for classic and 4 for mix, and the first range that contains the index wins. An index
// in no range up to size 8 gives 0.
int Validator::SizeClassOf(bool mixCatalogue, int index)
{
    if (!mixCatalogue && index < LevelHelper::LevelSpawnRange(3).first)
    {
        return -1;
    }
    for (int size = mixCatalogue ? 4 : 3; size <= 8; ++size)
    {
        if ((mixCatalogue ? LevelHelper::MixLevelSpawnRange(size) : LevelHelper::LevelSpawnRange(size))
                .Contains(index))
        {
            return size;
        }
    }
    return 0;
}

// A record that does not parse gives a single fault and leaves `decoys` untouched.
std::vector<std::string> Validator::CheckRecord(const std::string& record, bool mixCatalogue,
                                                std::vector<std::pair<int, int>>* decoys)
{
    RuleBoard board;
    try
    {
        board = LevelBoard::FromRecord(record);
    }
    catch (const std::exception& error)
    {
        return {std::string(PARSE_FAULT) + error.what()};
    }
    return CheckBoard(board, mixCatalogue, decoys);
}

// Runs the flow up to three times with the same rotations under different rules, and gathers the
// unlit targets of each run. An empty result means no fault; decoys do not add to it.
std::vector<std::string> Validator::CheckBoard(const RuleBoard& board, bool mixCatalogue,
                                               std::vector<std::pair<int, int>>* decoys)
{
    std::vector<std::string> faults;
    if (board.sources.empty())
    {
        faults.push_back("has no source");
    }
    if (board.targets.empty())
    {
        faults.push_back("has no target");
    }
    // Both missing ends are reported together before stopping. The flow runs below compare targets
    // with what the sources feed them, so they need at least one of each.
    if (!faults.empty())
    {
        return faults;
    }
    std::vector<int8_t> rots = board.SolutionRotations();
    FlowResult flow = board.Check(rots);
    ReportTargets(board, flow, "at the solution rotations ", faults);
    // These faults come on top of the plain run's: a target that is dark in both runs is listed
    // twice, told apart by the context text.
    if (board.HasUnpairedPipe())
    {
        RuleOptions laser;
        laser.laserWalls = true;
        ReportTargets(board, board.Check(rots, laser), "with the laser effect on, ", faults);
    }
    // The one-way run also takes the board's inlines, worked out from the same options. Mix and
    // multi-colour boards skip it.
    if (!mixCatalogue && !board.isMultiColor)
    {
        RuleOptions oneWay;
        oneWay.oneWay = true;
        ReportTargets(board, board.Check(rots, oneWay, board.OneWayInlines(oneWay)),
                      "as a one-way level (levels ending in 8), ", faults);
    }
    // Decoys are judged by the plain run alone, not by the laser or one-way flow. Pairs are
    // appended, so the caller's list keeps what it already held.
    if (decoys != nullptr)
    {
        for (int index : board.playable)
        {
            if (board.At(index).type != GridType::NONE && !flow.Wet(index))
            {
                decoys->emplace_back(board.Row(index), board.Col(index));
            }
        }
    }
    return faults;
}

namespace
{

using Kind = ValidationIssue::Kind;
using Boards = std::map<std::pair<bool, int>, RuleBoard>;

// The conditional yields one of the three counters itself, not a copy, so the increment lands in
// the report. Issues must be added through here to keep counters and list in step, since Ok()
// reads just the error count.
void Add(ValidationReport& report, Kind kind, std::string where, std::string text)
{
    (kind == Kind::ERROR ? report.errors : kind == Kind::WARNING ? report.warnings : report.decoys)++;
    report.issues.push_back({kind, std::move(where), std::move(text)});
}

// A record's board against the size class its index serves.
void CheckSizeClass(const RuleBoard& board, bool mix, int index, ValidationReport& report)
{
    const std::string shape = "is " + std::to_string(board.rows) + " x " + std::to_string(board.cols);
    int size = Validator::SizeClassOf(mix, index);
    // A size class wants an exact square: a 5 x 6 board at an index of class 5 is an error. Size
    // -1 matches neither test, so those records may have any shape.
    if (size > 0 && (board.rows != size || board.cols != size))
    {
        Add(report, Kind::ERROR, Where(mix, index),
            shape + ", but index " + std::to_string(index) + " serves size class " + std::to_string(size) +
                " (" + std::to_string(size) + " x " + std::to_string(size) + " boards)");
    }
    if (size == 0 && (board.rows < 7 || board.cols < 7))
    {
        Add(report, Kind::ERROR, Where(mix, index),
            shape + ", the records past the size classes are 7 x 7 to 9 x 9");
    }
}

// Every fault, decoy and warning of one parsed record.
void CheckParsedRecord(const RuleBoard& board, bool mix, int index, const ValidateOptions& options,
                       ValidationReport& report)
{
    std::vector<std::pair<int, int>> decoys;
    // The call finishes before the loop body first runs, so `decoys` is complete when the next
    // loop reads it.
    for (const std::string& fault : Validator::CheckBoard(board, mix, &decoys))
    {
        Add(report, Kind::ERROR, Where(mix, index), fault);
    }
    for (const auto& [row, col] : decoys)
    {
        Add(report, Kind::DECOY, Where(mix, index),
            "decoy at row " + std::to_string(row) + ", column " + std::to_string(col));
    }
    // A warning and not an error: the board still plays, and CheckBoard has already judged its
    // targets.
    if (mix && !board.isMultiColor)
    {
        Add(report, Kind::WARNING, Where(mix, index),
            "the mode '" + board.mode + "' has no \"colors\": it plays with one colour");
    }
    if (options.layout)
    {
        CheckSizeClass(board, mix, index, report);
    }
}

// The records of one catalogue, each checked; the ones that parse go into `boards`.
void CheckCatalogue(const std::vector<std::string>& list, bool mix, const ValidateOptions& options,
                    Boards& boards, ValidationReport& report)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        int index = static_cast<int>(i);
        RuleBoard board;
        try
        {
            board = LevelBoard::FromRecord(list[i]);
        }
        catch (const std::exception& error)
        {
            Add(report, Kind::ERROR, Where(mix, index), std::string(PARSE_FAULT) + error.what());
            // A record that fails is left out of `boards`; CheckPlay takes that gap as a fault
            // already reported.
            continue;
        }
        CheckParsedRecord(board, mix, index, options, report);
        // Moved only after the checks have read the board. The catalogue flag in the key keeps
        // classic 5 and mix 5 apart.
        boards.emplace(std::make_pair(mix, index), std::move(board));
    }
}

// Each catalogue holds at least the records its layout needs.
void CheckCatalogueSizes(const LevelTables& tables, ValidationReport& report)
{
    // Too few records is a fault, extra ones are not.
    if (static_cast<int>(tables.classic.size()) < Catalogue::CLASSIC_COUNT)
    {
        Add(report, Kind::ERROR, CLASSIC_NAME,
            "holds " + std::to_string(tables.classic.size()) + " records, the layout needs " +
                std::to_string(Catalogue::CLASSIC_COUNT));
    }
    if (static_cast<int>(tables.mix.size()) < Catalogue::MIX_COUNT)
    {
        Add(report, Kind::ERROR, MIX_NAME,
            "holds " + std::to_string(tables.mix.size()) + " records, the layout needs " +
                std::to_string(Catalogue::MIX_COUNT));
    }
}

// The size and difficulty tables: an entry per table level, each a whole number.
void CheckLevelTables(const LevelTables& tables, ValidationReport& report)
{
    // Walks the two tables by pointer, so that comparing addresses tells which name to report.
    for (const auto* table : {&tables.matrixSize, &tables.difficulty})
    {
        const char* name = table == &tables.matrixSize ? "levelMatrixSize1" : "levelDifficulty1";
        if (static_cast<int>(table->size()) < Catalogue::TABLE_COUNT)
        {
            Add(report, Kind::ERROR, name,
                "holds " + std::to_string(table->size()) + " entries, levels 1-" +
                    std::to_string(Catalogue::TABLE_COUNT) + " need one each");
        }
        // Entries beyond the needed count are parsed too, and a table that is too short still has
        // its present entries checked.
        for (size_t i = 0; i < table->size(); ++i)
        {
            if (!LevelHelper::ParseInt32((*table)[i]))
            {
                Add(report, Kind::ERROR, std::string(name) + "[" + std::to_string(i) + "]",
                    "'" + (*table)[i] + "' is not a whole number");
            }
        }
    }
}

// One play of a level: a record the catalogue holds, and (the first time for that record) one
// that does not start already won.
void CheckPlay(const LevelTables& tables, const Boards& boards, int level, const LevelPlay& play,
               std::map<std::pair<bool, int>, int>& firstWon, ValidationReport& report)
{
    const auto& list = play.mix ? tables.mix : tables.classic;
    // This test must come before the lookup: an index outside the list has no board either, and
    // would pass there without a word.
    if (play.index < 0 || play.index >= static_cast<int>(list.size()))
    {
        Add(report, Kind::ERROR, "level " + std::to_string(level),
            std::string("picks ") + (play.mix ? MIX_NAME : CLASSIC_NAME) + " record " +
                std::to_string(play.index) + ", the catalogue holds " + std::to_string(list.size()));
        return;
    }
    auto it = boards.find({play.mix, play.index});
    if (it == boards.end())
    {
        return; // the record does not parse (reported above)
    }
    // StartsWon is asked first, so just won starts enter `firstWon`. The insert succeeds once per
    // record: if levels 18 and 48 both start won on the same record, only level 18 is reported.
    if (LevelPlays::StartsWon(it->second, play) &&
        firstWon.emplace(std::make_pair(play.mix, play.index), level).second)
    {
        std::string modes;
        modes += play.oneWay ? ", one-way" : "";
        modes += play.chooseBlock ? ", choose-block" : "";
        modes += play.blank ? ", blank" : "";
        Add(report, Kind::WARNING, Where(play.mix, play.index),
            "level " + std::to_string(level) + " (" + (play.mix ? "mix colour" : "classic") + modes +
                ") starts already won");
    }
}

// Every play of the checked levels.
void CheckLevels(const LevelTables& tables, const Boards& boards, const ValidateOptions& options,
                 ValidationReport& report)
{
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(tables);
    std::map<std::pair<bool, int>, int> firstWon;
    for (int level = 1; level <= options.checkedLevels; ++level)
    {
        std::vector<LevelPlay> plays;
        try
        {
            plays = LevelPlays::PlaysOf(level, *config);
        }
        catch (const std::exception& error)
        {
            // A level whose plays cannot be worked out is an error and does not count in
            // levelsChecked.
            Add(report, Kind::ERROR, "level " + std::to_string(level), error.what());
            continue;
        }
        ++report.levelsChecked;
        for (const LevelPlay& play : plays)
        {
            CheckPlay(tables, boards, level, play, firstWon, report);
        }
    }
}

} // namespace

ValidationReport Validator::Validate(const LevelTables& tables, const ValidateOptions& options)
{
    ValidationReport report;
    report.classicRecords = static_cast<int>(tables.classic.size());
    report.mixRecords = static_cast<int>(tables.mix.size());
    Boards boards;
    CheckCatalogue(tables.classic, false, options, boards, report);
    CheckCatalogue(tables.mix, true, options, boards, report);
    if (options.layout)
    {
        CheckCatalogueSizes(tables, report);
    }
    if (options.levels)
    {
        CheckLevelTables(tables, report);
        // Needs `boards` filled from both catalogues; with an empty map CheckPlay would skip the
        // won-start check.
        CheckLevels(tables, boards, options, report);
    }
    return report;
}

} // namespace Korvel::Authoring
