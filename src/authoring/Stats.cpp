/*
 * Measures how big and how hard level records are and prints the figures. Measure turns one
 * record, with the way it is played, into a RecordStats; MeasureAll goes through the catalogues
 * record by record and MeasureLevels through a range of level numbers, and both rely on it. The
 * dip finders and printers only read such lists. The dip finders compare an entry with those
 * before it, so their input must be in level order.
 */
#include "authoring/Stats.h"

#include "authoring/Grader.h"
#include "authoring/RulesTerms.h"
#include "levels/GameConfig.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

namespace Korvel::Authoring
{

RecordStats Stats::Measure(const std::string& record, const LevelPlay& play, int64_t nodeLimit)
{
    RuleBoard board = LevelBoard::FromRecord(record);
    RecordStats s;
    s.mix = play.mix;
    s.index = play.index;
    s.level = play.level;
    s.rows = board.rows;
    s.cols = board.cols;
    s.loop = board.isLoop;
    s.sources = static_cast<int>(board.sources.size());
    s.targets = static_cast<int>(board.targets.size());
    RuleOptions rules;
    std::vector<int8_t> inlines;
    // One-way play applies to single-colour boards only. Otherwise the default rules and an empty
    // `inlines` go into the checks below.
    if (play.oneWay && !board.isMultiColor)
    {
        rules.oneWay = true;
        inlines = board.OneWayInlines(rules);
    }
    std::vector<int8_t> solution = board.SolutionRotations();
    // The flow of the solved board serves twice: to count decoys, which are playable cells it
    // leaves dry, and to choose which cells need turning.
    FlowResult flow = board.Check(solution, rules, inlines);
    for (int index : board.playable)
    {
        const RuleCell& cell = board.At(index);
        if (cell.type == GridType::NONE)
        {
            continue;
        }
        ++s.cells;
        s.crosses += cell.baseMask == (SIDE_LEFT | SIDE_RIGHT | SIDE_BOT) ? 1 : 0;
        s.decoys += flow.Wet(index) ? 0 : 1;
    }
    LevelPlay plain = play;
    plain.chooseBlock = false; // choosers are a different game; measure the rotations
    std::vector<int8_t> start = LevelPlays::StartRotations(board, plain);
    s.startsWon = board.Check(start, rules, inlines).won;
    // The solver gets the same rules as the checks, so that both agree on what a win is.
    Solver solver(board, rules);
    // Turn only the cells the solution's flow reaches; if the rest spoil the win, turn all.
    std::vector<int8_t> target = start;
    for (int index : board.rotatable)
    {
        if (flow.Wet(index))
        {
            target[static_cast<size_t>(index)] = solution[static_cast<size_t>(index)];
        }
    }
    if (!board.Check(target, rules, inlines).won)
    {
        // This fallback also counts the turns of cells the flow does not reach, so `taps` can be
        // higher than the wet cells alone would need.
        target = solution;
    }
    s.taps = solver.Taps(start, target);
    // The first search wants one win and gives the effort. The second wants two, to tell a unique
    // solution from several; its nodes are not used, because they would include work beyond the
    // first win.
    SolveResult first = solver.Solve(start, 1, nodeLimit);
    s.effort = first.nodes;
    SolveResult count = solver.Solve(start, 2, nodeLimit);
    s.solutions = count.solutions;
    s.exhausted = count.exhausted;
    // The grader receives the board alone, so neither the scramble nor the one-way rules set above
    // are passed to it.
    GradeResult grade = Grader(board).Grade();
    s.rounds = grade.rounds;
    s.trials = grade.trials;
    s.depth = grade.depth;
    s.pieces = grade.pieces;
    return s;
}

std::vector<RecordStats> Stats::MeasureAll(const LevelTables& tables, int64_t nodeLimit)
{
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(tables);
    std::map<std::pair<bool, int>, LevelPlay> first;
    for (int level = 1; level <= LevelPlays::CHECKED_LEVELS; ++level)
    {
        for (const LevelPlay& play : LevelPlays::PlaysOf(level, *config))
        {
            // emplace keeps an existing entry and levels are visited upwards, so the lowest level
            // wins: a record played at levels 3 and 40 is measured as at level 3.
            first.emplace(std::make_pair(play.mix, play.index), play);
        }
    }
    std::vector<RecordStats> all;
    // The result lists the classic records first and then the mix ones, each in catalogue order.
    for (bool mix : {false, true})
    {
        const auto& list = mix ? tables.mix : tables.classic;
        for (size_t i = 0; i < list.size(); ++i)
        {
            int index = static_cast<int>(i);
            auto it = first.find({mix, index});
            LevelPlay play;
            if (it != first.end())
            {
                play = it->second;
            }
            else
            {
                play.level = 10000 + index; // an ordinary level: no tutorial start, no modes
                play.mix = mix;
                play.index = index;
            }
            all.push_back(Measure(list[i], play, nodeLimit));
        }
    }
    return all;
}

std::vector<RecordStats> Stats::MeasureLevels(const LevelTables& tables, int first, int last,
                                              int64_t nodeLimit)
{
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(tables);
    std::vector<RecordStats> levels;
    for (int level = first; level <= last; ++level)
    {
        // The first play is the default one: mix colour where the calendar has it, no modes.
        LevelPlay play = LevelPlays::PlaysOf(level, *config).front();
        const auto& list = play.mix ? tables.mix : tables.classic;
        // The list access is checked, so a play pointing outside its catalogue throws. A `first`
        // above `last` gives an empty result.
        levels.push_back(Measure(list.at(static_cast<size_t>(play.index)), play, nodeLimit));
    }
    return levels;
}

std::vector<int> Stats::CurveDips(const std::vector<RecordStats>& levels)
{
    std::vector<int> dips;
    std::vector<int> before; // sizes of the classic levels so far
    for (const RecordStats& s : levels)
    {
        if (s.mix)
        {
            continue;
        }
        // The longer side is the size, so a 5x7 board counts as 7.
        int size = std::max(s.rows, s.cols);
        int largest = 0;
        // The size is unsigned, so subtracting 5 from a shorter history would wrap round to a huge
        // index.
        for (size_t k = before.size() >= 5 ? before.size() - 5 : 0; k < before.size(); ++k)
        {
            largest = std::max(largest, before[k]);
        }
        // If the largest of the last five is 7, a 6 passes and a 5 is a dip. The first level meets
        // a largest of 0 and cannot be one. A dip still joins the history for later levels.
        if (size < largest - 1)
        {
            dips.push_back(s.level);
        }
        before.push_back(size);
    }
    return dips;
}

int Stats::Band(const RecordStats& level)
{
    // Integer division rounds down: 9 rounds at depth 2 give 13, which is band 2.
    return (level.rounds + 2 * level.depth) / BAND_WIDTH;
}

bool Stats::IsSpecialLevel(int level)
{
    return level == 1 || level == 7 || level == 12 || level == 15 || level % 10 == 8;
}

std::vector<int> Stats::GradeDips(const std::vector<RecordStats>& levels)
{
    std::vector<int> dips;
    std::vector<int> before; // strengths of the levels so far
    for (const RecordStats& s : levels)
    {
        if (IsSpecialLevel(s.level))
        {
            continue;
        }
        const int strength = s.rounds + 2 * s.depth;
        // The first ordinary level has nothing to be compared with, and its mean would divide by
        // zero.
        if (!before.empty())
        {
            const size_t from = before.size() >= 5 ? before.size() - 5 : 0;
            int sum = 0;
            for (size_t k = from; k < before.size(); ++k)
            {
                sum += before[k];
            }
            // The mean is taken over strengths and only then turned into a band. Strengths 20, 22,
            // 24, 26 and 28 average 24, band 4; a next level of strength 15 is band 3 and passes,
            // while 14 is band 2 and is a dip.
            const int meanBand = sum / static_cast<int>(before.size() - from) / BAND_WIDTH;
            if (Band(s) < meanBand - 1)
            {
                dips.push_back(s.level);
            }
        }
        before.push_back(strength);
    }
    return dips;
}

void Stats::PrintLevels(const std::vector<RecordStats>& levels, std::ostream& out)
{
    out << "level catalogue index size cells targets taps effort solutions rounds trials depth\n";
    for (const RecordStats& s : levels)
    {
        // An L after the size marks a loop board. A + after the solution count means the search
        // was cut short, so 1+ stands for at least one.
        out << s.level << " " << (s.mix ? "mix" : "classic") << " " << s.index << " " << s.rows << "x"
            << s.cols << (s.loop ? "L" : "") << " " << s.cells << " " << s.targets << " " << s.taps << " "
            << s.effort << " " << s.solutions << (s.exhausted ? "" : "+") << " " << s.rounds << " "
            << s.trials << " " << s.depth << "\n";
    }
    std::vector<int> dips = CurveDips(levels);
    out << "curve: " << dips.size() << " level(s) more than one size class below the five before";
    for (int level : dips)
    {
        out << " " << level;
    }
    out << "\n";
    std::vector<int> easier = GradeDips(levels);
    out << "grade: " << easier.size() << " level(s) more than one band easier than the five before";
    for (int level : easier)
    {
        out << " " << level;
    }
    out << "\n";
}

void Stats::Print(const std::vector<RecordStats>& stats, std::ostream& out)
{
    struct Sum
    {
        int records = 0;
        double cells = 0;
        double targets = 0;
        double crosses = 0;
        double taps = 0;
        double effort = 0;
        int64_t maxEffort = 0;
        int unique = 0;
        int unknown = 0;
        int startsWon = 0;
        double rounds = 0;
        int trial = 0;
        int pieces = 0;
    };
    // The map sorts by text, which puts classic groups before mix ones and 10x10 before 5x5. The
    // "all" rows follow the sizes of their catalogue, because letters sort after digits.
    std::map<std::string, Sum> groups;
    for (const RecordStats& s : stats)
    {
        std::ostringstream key;
        // The padding gives both catalogue names and the loop marker equal widths, which keeps the
        // printed columns aligned.
        key << (s.mix ? "mix     " : "classic ") << s.rows << "x" << s.cols << (s.loop ? " loop" : "     ");
        // Each record is added twice, once to its own size group and once to its catalogue's
        // total.
        for (const std::string& name :
             {key.str(), std::string(s.mix ? "mix     all      " : "classic all      ")})
        {
            Sum& g = groups[name];
            ++g.records;
            g.cells += s.cells;
            g.targets += s.targets;
            g.crosses += s.crosses;
            g.taps += s.taps;
            g.effort += static_cast<double>(s.effort);
            g.maxEffort = std::max(g.maxEffort, s.effort);
            // One solution with a finished search is unique; fewer than two with an unfinished
            // search is unknown. Two solutions count as neither, since uniqueness is already ruled
            // out.
            g.unique += (s.solutions == 1 && s.exhausted) ? 1 : 0;
            g.unknown += (s.solutions < 2 && !s.exhausted) ? 1 : 0;
            g.startsWon += s.startsWon ? 1 : 0;
            g.rounds += s.rounds;
            g.trial += s.depth >= 1 ? 1 : 0;
            g.pieces += s.pieces;
        }
    }
    out << "catalogue size  loop  records  cells  targets  3-way   taps  effort(avg/max)  unique  unknown  "
           "won-at-start  rounds  trial%\n";
    for (const auto& [name, g] : groups)
    {
        // A double makes the averages below fractional. It is at least 1, because a group only
        // exists once a record has been added.
        double n = g.records;
        out << std::left << std::setw(22) << name << std::right << std::setw(7) << g.records << std::fixed
            << std::setprecision(1) << std::setw(7) << g.cells / n << std::setw(9) << g.targets / n
            << std::setw(7) << g.crosses / n << std::setw(7) << g.taps / n << std::setw(10) << g.effort / n
            << "/" << std::left << std::setw(7) << g.maxEffort << std::right << std::setw(6) << g.unique
            << std::setw(9) << g.unknown << std::setw(14) << g.startsWon << std::setw(8) << g.rounds / n
            << std::setw(8) << 100.0 * g.trial / n << "\n";
    }
}

} // namespace Korvel::Authoring
