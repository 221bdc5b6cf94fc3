// The shipped level content: both catalogues and both per-level tables, built from one seed.
//
// Layout (index ranges of the size classes, as LevelHelper::LevelSpawnRange and
// MixLevelSpawnRange give them to the game):
//   classic  0 level 1 (tutorial), 1 level 2, 2-12 class 3, 13-23 class 4, 24-38 class 5,
//            39-67 class 6, 68-96 class 7, 97-114 class 8, 115-1133 levels 116-1134 in order
//            (7 x 7 to 9 x 9, rising difficulty)
//   mix      0-1 class 4 (easy, they teach level 15), 2-11 class 5, 12-17 class 6, 18-33 class 7,
//            34-40 class 8, 41-657 the rest (7 x 7 to 9 x 9)
// levelDifficulty1 names a distinct classic record for every level 3-115, so no classic board
// repeats among the levels the catalogue holds: hand-picked class-4 records for levels 7, 8, 12
// and 15, and for every other level of a size class the class's records in order of the player's
// grade (Grader). The unique records (every one but the tutorials') are dense boards with one
// winning configuration. Every candidate of a slot has its own seed (base seed, catalogue, index,
// attempt), so any slot can be rebuilt alone; a slot keeps the candidate whose grade fits the band
// its levels call for (AimOf). Slots do not depend on each other.
#pragma once

#include "authoring/Generator.h"
#include "authoring/LevelPlays.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Korvel::Authoring
{

struct GradeResult;

// What a slot's record should demand of a player: the strength (Catalogue::Strength of the
// grader's grade) it aims at, whether it should need a trial, and how many passing candidates it
// may draw to find one.
struct SlotAim
{
    int rounds = 0; // the strength aimed at
    bool trial = false;
    int candidates = 12;
};

class Catalogue
{
public:
    static constexpr uint64_t DEFAULT_SEED = 1134;
    static constexpr int CLASSIC_COUNT = 1134;
    static constexpr int MIX_COUNT = 658;
    static constexpr int TABLE_COUNT = 115;
    static constexpr int FIRST_PINNED_LEVEL = 3;
    // Hand-picked classic records.
    static constexpr int LEVEL_7_RECORD = 14;
    static constexpr int LEVEL_8_RECORD = 15;
    static constexpr int LEVEL_12_RECORD = 13;
    static constexpr int LEVEL_15_RECORD = 16;
    // File names inside content/levels.
    static constexpr const char* CLASSIC_FILE = "levelDataNormal.txt";
    static constexpr const char* MIX_FILE = "levelDataMixColor.txt";
    static constexpr const char* MATRIX_FILE = "levelMatrixSize1.txt";
    static constexpr const char* DIFFICULTY_FILE = "levelDifficulty1.txt";

    // What slot `index` of a catalogue is made from (seed left at 0).
    static GenerateOptions ClassicSlot(int index);
    static GenerateOptions MixSlot(int index);
    // Candidates a slot draws by default, an aim no board reaches (take the strongest), threads.
    static constexpr int CANDIDATES = 12;
    static constexpr int STRONGEST = 99;
    static constexpr int AIM_WINDOW = 3;
    static constexpr unsigned BUILD_THREADS = 6;
    static SlotAim AimOf(bool mix, int index);
    // One number for how hard a grade is: rounds, and two more per level of trial depth.
    static int Strength(const GradeResult& grade);
    // The solver's budget for a record to be shipped.
    static constexpr int64_t SOLVER_BUDGET = 3000;

    // The record of one slot: among the boards of the slot's seed sequence that pass its checks, do
    // not start won at any of `plays` (the levels that pick the slot) and that the solver solves
    // within SOLVER_BUDGET nodes from rotation 0 and from each of those levels' scrambles (and
    // proves unique), the first whose grade reaches the slot's aim, else the strongest of its
    // candidates.
    // Throws std::runtime_error when none passes.
    static std::string BuildSlot(uint64_t seed, bool mix, int index, const std::vector<LevelPlay>& plays);
    // Levels 1 … LevelPlays::CHECKED_LEVELS by the slot they may pick: a free slot of the tables
    // hears every level of its size class, since the records' effort orders them.
    static std::map<std::pair<bool, int>, std::vector<LevelPlay>> PlaysBySlot();

    // The size class of table level `level` (1 … TABLE_COUNT): rising, the hand-picked levels 4.
    static int LevelSize(int level);
    static std::vector<std::string> MatrixSizeTable();
    // The table levels' records: hand-picked ones, else the class's slots in order of Strength.
    static std::vector<std::string> DifficultyTable(const std::vector<std::string>& classic);

    // Everything. `progress` (optional) hears every hundred records.
    static LevelTables Build(uint64_t seed,
                             const std::function<void(const std::string&)>& progress = nullptr);

    // One entry per line, each line ending in "\n": the form the game's loader reads.
    static std::string Text(const std::vector<std::string>& entries);
    // A stable 64-bit digest of the four texts, for comparing whole builds cheaply.
    static uint64_t Digest(const LevelTables& tables);
};

} // namespace Korvel::Authoring
