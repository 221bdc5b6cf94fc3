// Figures about catalogue records: board size and mode, cells, targets, taps needed from the
// game's scramble, the solver's effort as a difficulty measure, and whether the winning
// configuration is unique.
#pragma once

#include "authoring/LevelPlays.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Korvel::Authoring
{

struct RecordStats
{
    bool mix = false;
    int index = 0;
    int level = 0; // the level whose scramble was measured
    int rows = 0;
    int cols = 0;
    bool loop = false;
    int cells = 0; // non-empty playable cells
    int sources = 0;
    int targets = 0;
    int crosses = 0; // three-way pieces, sources and targets included
    int decoys = 0;
    int taps = 0;           // quarter turns from the scramble to a win along the record's solution
    int64_t effort = 0;     // solver nodes to a win from the scramble
    int solutions = 0;      // winning configurations found, at most 2
    bool exhausted = false; // the count is exact
    bool startsWon = false;
    // The player-style grade (Grader): rounds of local deduction, stalls a trial got past, the
    // deepest trial needed (Grader::MAX_DEPTH + 1: not finished), pieces graded.
    int rounds = 0;
    int trials = 0;
    int depth = 0;
    int pieces = 0;
};

class Stats
{
public:
    static constexpr int64_t DEFAULT_NODE_LIMIT = 20000;

    // Figures of one record as played at `level` (its scramble and rules).
    static RecordStats Measure(const std::string& record, const LevelPlay& play,
                               int64_t nodeLimit = DEFAULT_NODE_LIMIT);
    // Every record of both catalogues, each at the first level that plays it (levels up to
    // LevelPlays::CHECKED_LEVELS; a record no level picks is measured at level 10000 + index).
    // Throws what the record parse or the tables throw.
    static std::vector<RecordStats> MeasureAll(const LevelTables& tables,
                                               int64_t nodeLimit = DEFAULT_NODE_LIMIT);
    // Levels `first` … `last` as the game plays them with its default switches (mix colour on,
    // the modes of levels ending in 8 off), one entry per level in order.
    static std::vector<RecordStats> MeasureLevels(const LevelTables& tables, int first, int last,
                                                  int64_t nodeLimit = DEFAULT_NODE_LIMIT);
    // The levels whose board is more than one size class smaller than the largest of the five
    // levels before it, mix-colour levels (the mode calendar's own) left out on both sides.
    static std::vector<int> CurveDips(const std::vector<RecordStats>& levels);
    // How hard a level is to a player, in bands of BAND_WIDTH: its rounds of deduction and two more
    // per level of trial depth (Catalogue::Strength), divided by BAND_WIDTH.
    static constexpr int BAND_WIDTH = 5;
    static int Band(const RecordStats& level);
    // The mode calendar's special levels: the tutorials (1, 7, 15), the first loop level (12) and
    // the levels ending in 8 (blank, one-way and choose-block levels, the first one-way at 8).
    static bool IsSpecialLevel(int level);
    // The levels (special ones left out on both sides) more than one band easier than the five
    // levels before them (their mean strength).
    static std::vector<int> GradeDips(const std::vector<RecordStats>& levels);
    // Counts and averages per catalogue, size and mode.
    static void Print(const std::vector<RecordStats>& stats, std::ostream& out);
    // One line per level and the dips of the curve.
    static void PrintLevels(const std::vector<RecordStats>& levels, std::ostream& out);
};

} // namespace Korvel::Authoring
