#include "authoring/Catalogue.h"

#include "authoring/Grader.h"
#include "authoring/RulesTerms.h"
#include "authoring/Validator.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Korvel::Authoring
{

namespace
{

constexpr uint64_t CLASSIC_FAMILY = 1;
constexpr uint64_t MIX_FAMILY = 2;
constexpr uint64_t SIZE_FAMILY = 3;

GenerateOptions Square(int size, int difficulty)
{
    GenerateOptions options;
    options.rows = size;
    options.cols = size;
    options.difficulty = std::clamp(difficulty, 0, 100);
    return options;
}

// A rising value from `from` to `to` over slot `i` of `count`.
int Ramp(int i, int count, int from, int to)
{
    if (count <= 1)
    {
        return from;
    }
    return from + (to - from) * i / (count - 1);
}

// 7, 8 or 9 for the boards past the tables: more nines further on.
int RestDraw(uint64_t family, int j, int count)
{
    uint64_t draw = Generator::MixSeed(0, SIZE_FAMILY + family, static_cast<uint64_t>(j)) % 1000;
    double nine = 0.15 + 0.6 * j / std::max(1, count - 1);
    double eight = 0.35;
    double x = static_cast<double>(draw) / 1000.0;
    return x < nine ? 9 : (x < nine + eight ? 8 : 7);
}

// The size of board `j` past the tables. Classic boards there play in order, so they rise in
// runs of ten (the draws of a run sorted), and none is more than one size smaller than the largest
// of the five classic levels before it (six boards back, since one of those levels may be a
// mix-colour one that plays the other catalogue).
int RestSize(uint64_t family, int j, int count)
{
    if (family != CLASSIC_FAMILY)
    {
        return RestDraw(family, j, count);
    }
    static const std::vector<int> s_Sizes = [count]
    {
        constexpr int RUN = 10;
        std::vector<int> sizes;
        sizes.reserve(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
        {
            sizes.push_back(RestDraw(CLASSIC_FAMILY, k, count));
        }
        for (int k = 0; k < count; k += RUN)
        {
            std::sort(sizes.begin() + k, sizes.begin() + std::min(count, k + RUN));
        }
        for (int k = 1; k < count; ++k)
        {
            for (int back = 1; back <= 6 && back <= k; ++back)
            {
                sizes[static_cast<size_t>(k)] =
                    std::max(sizes[static_cast<size_t>(k)], sizes[static_cast<size_t>(k - back)] - 1);
            }
        }
        return sizes;
    }();
    return s_Sizes[static_cast<size_t>(j)];
}

bool HandPicked(int index)
{
    return index == Catalogue::LEVEL_7_RECORD || index == Catalogue::LEVEL_8_RECORD ||
           index == Catalogue::LEVEL_12_RECORD || index == Catalogue::LEVEL_15_RECORD;
}

// The hand-picked record of a level, or -1.
int HandPickedFor(int level)
{
    switch (level)
    {
    case 7:
        return Catalogue::LEVEL_7_RECORD;
    case 8:
        return Catalogue::LEVEL_8_RECORD;
    case 12:
        return Catalogue::LEVEL_12_RECORD;
    case 15:
        return Catalogue::LEVEL_15_RECORD;
    default:
        return -1;
    }
}

// The table slots of size class `size` that are not hand-picked, in index order.
std::vector<int> FreeSlots(int size)
{
    std::vector<int> slots;
    const SpawnRange range = LevelHelper::LevelSpawnRange(size);
    for (int index = range.first; index < range.end; ++index)
    {
        if (!HandPicked(index))
        {
            slots.push_back(index);
        }
    }
    return slots;
}

// The levels of the tables (3 and on) of size class `size` without a hand-picked record.
std::vector<int> FreeLevels(int size)
{
    std::vector<int> levels;
    for (int n = Catalogue::FIRST_PINNED_LEVEL; n <= Catalogue::TABLE_COUNT; ++n)
    {
        if (Catalogue::LevelSize(n) == size && HandPickedFor(n) < 0)
        {
            levels.push_back(n);
        }
    }
    return levels;
}

// Extra conditions some hand-picked slots need.
bool SlotAccepts(bool mix, int index, const RuleBoard& board)
{
    if (mix || index != Catalogue::LEVEL_7_RECORD)
    {
        return true;
    }
    // Level 7 shows one bulb already lit: the cell at row 1, column 3 starts solved even as a
    // target, so the record puts a target there and at least one more to turn.
    int special = board.Index(1, 3);
    return board.targets.size() >= 2 && board.At(special).type == GridType::GRID_TARGET;
}

} // namespace

// The catalogues hold exactly the records the game's size classes draw from.
static_assert(LevelHelper::LevelSpawnRange(0).end == Catalogue::CLASSIC_COUNT);
static_assert(LevelHelper::MixLevelSpawnRange(0).end == Catalogue::MIX_COUNT);

GenerateOptions Catalogue::ClassicSlot(int index)
{
    // The tutorial records keep their designed boards; every other record is grown unique.
    if (index == 0)
    {
        GenerateOptions o = Square(3, 0);
        o.targets = 1;
        o.unique = false;
        return o;
    }
    if (index == 1)
    {
        GenerateOptions o = Square(3, 5);
        o.targets = 1;
        o.unique = false;
        return o;
    }
    if (index == LEVEL_7_RECORD)
    {
        GenerateOptions o = Square(4, 10);
        o.targets = 3;
        o.unique = false;
        return o;
    }
    if (index == LEVEL_8_RECORD || index == LEVEL_15_RECORD)
    {
        GenerateOptions o = Square(4, 12);
        o.targets = 2;
        o.unique = false;
        return o;
    }
    if (index == LEVEL_12_RECORD)
    {
        GenerateOptions o = Square(4, 15);
        o.loop = true;
        o.unique = false;
        return o;
    }
    const int size = Validator::SizeClassOf(false, index);
    const SpawnRange range = LevelHelper::LevelSpawnRange(size);
    const int i = index - range.first;
    const int count = range.Count();
    GenerateOptions o;
    switch (size)
    {
    case 3:
        return Square(3, Ramp(i, count, 8, 30));
    case 4:
        // The class-4 records after the hand-picked ones (13-16).
        return Square(4, Ramp(index - 17, range.end - 17, 18, 40));
    case 5:
        o = Square(5, Ramp(i, count, 25, 50));
        o.loop = index % 5 == 0;
        return o;
    case 6:
        o = Square(6, Ramp(i, count, 30, 60));
        o.loop = index % 4 == 0;
        return o;
    case 7:
        o = Square(7, Ramp(i, count, 35, 65));
        o.loop = index % 4 == 0;
        return o;
    case 8:
        o = Square(8, Ramp(i, count, 40, 70));
        o.loop = index % 4 == 1;
        return o;
    default:
        o = Square(RestSize(CLASSIC_FAMILY, i, count), Ramp(i, count, 40, 100));
        o.loop = index % 5 == 2;
        return o;
    }
}

GenerateOptions Catalogue::MixSlot(int index)
{
    const int size = Validator::SizeClassOf(true, index);
    const SpawnRange range = LevelHelper::MixLevelSpawnRange(size);
    const int i = index - range.first;
    const int count = range.Count();
    GenerateOptions o;
    switch (size)
    {
    case 4:
        o = Square(4, i * 5);
        o.targets = 2;
        o.unique = false; // they teach level 15 as designed
        break;
    case 5:
        o = Square(5, Ramp(i, count, 10, 35));
        break;
    case 6:
        o = Square(6, Ramp(i, count, 25, 50));
        o.loop = index == 14;
        break;
    case 7:
        o = Square(7, Ramp(i, count, 30, 60));
        o.loop = index % 4 == 0;
        break;
    case 8:
        o = Square(8, Ramp(i, count, 40, 65));
        o.loop = index % 4 == 2;
        break;
    default:
        o = Square(RestSize(MIX_FAMILY, i, count), Ramp(i, count, 40, 90));
        o.loop = index % 5 == 3;
        break;
    }
    o.multiColor = true;
    return o;
}

SlotAim Catalogue::AimOf(bool mix, int index)
{
    SlotAim aim;
    const int size = Validator::SizeClassOf(mix, index);
    const GenerateOptions options = mix ? MixSlot(index) : ClassicSlot(index);
    if (!options.unique)
    {
        aim.candidates = 1; // a tutorial record: the first board that passes, as designed
        return aim;
    }
    const SpawnRange range = mix ? LevelHelper::MixLevelSpawnRange(size) : LevelHelper::LevelSpawnRange(size);
    const int i = index - range.first;
    const int count = range.Count();
    switch (size)
    {
    case 3:
    case 4:
        aim.rounds = 0; // gentle: the first board that passes
        aim.candidates = 1;
        break;
    case 5:
        aim.rounds = Ramp(i, count, 4, 6);
        break;
    case 6:
        aim.rounds = Ramp(i, count, 6, 8);
        break;
    case 7:
        // The mix-colour records of class 7 and 8 recur at every mix level past 115 of their size:
        // the strongest boards of their size.
        aim.rounds = mix ? STRONGEST : Ramp(i, count, 8, 10);
        aim.candidates = mix ? 2 * CANDIDATES : CANDIDATES;
        break;
    case 8:
        aim.rounds = mix ? STRONGEST : Ramp(i, count, 9, 11);
        aim.candidates = mix ? 2 * CANDIDATES : CANDIDATES;
        break;
    default:
    {
        // Past the tables: 7 x 7 to 9 x 9, rising with the index; every fifth one needs a trial.
        // Every size aims at about the same strength, so a smaller board never drops far below the
        // larger ones around it.
        const int board = options.rows;
        const int low = board >= 9 ? 13 : 12;
        aim.rounds = Ramp(i, count, low, low + 2);
        aim.trial = index % 5 == 0;
        aim.candidates = 2 * CANDIDATES;
        break;
    }
    }
    return aim;
}

int Catalogue::Strength(const GradeResult& grade)
{
    return grade.rounds + 2 * grade.depth;
}

std::string Catalogue::BuildSlot(uint64_t seed, bool mix, int index, const std::vector<LevelPlay>& plays)
{
    GenerateOptions options = mix ? MixSlot(index) : ClassicSlot(index);
    const SlotAim aim = AimOf(mix, index);
    std::string best;
    int bestScore = -1;
    int found = 0;
    // A slot whose candidates all miss its aim draws up to three times as many.
    for (int attempt = 0;
         attempt < 4000 && (found < aim.candidates || (bestScore < 1000 && found < 3 * aim.candidates));
         ++attempt)
    {
        options.seed = Generator::MixSeed(seed, mix ? MIX_FAMILY : CLASSIC_FAMILY,
                                          static_cast<uint64_t>(index), static_cast<uint64_t>(attempt));
        std::optional<GeneratedLevel> level = Generator::Generate(options);
        if (!level || !SlotAccepts(mix, index, level->board))
        {
            continue;
        }
        const RuleBoard& board = level->board;
        bool wonSomewhere = false;
        for (const LevelPlay& play : plays)
        {
            if (LevelPlays::StartsWon(board, play))
            {
                wonSomewhere = true;
                break;
            }
        }
        if (wonSomewhere)
        {
            continue;
        }
        // A board the solver cannot crack quickly, from rotation 0 and from the scramble of every
        // level that plays it, is left out: it is a maze of near misses rather than a puzzle.
        Solver solver(board);
        bool solved = solver.Solve({}, 1, SOLVER_BUDGET).status == SolveStatus::SOLVED;
        for (size_t p = 0; p < plays.size() && solved; ++p)
        {
            const LevelPlay& play = plays[p];
            if (play.chooseBlock || play.blank)
            {
                continue; // the same rotations as another play of the level, or choosers
            }
            RuleOptions rules;
            rules.oneWay = play.oneWay && !board.isMultiColor;
            Solver played(board, rules);
            solved = played.Solve(LevelPlays::StartRotations(board, play), 1, SOLVER_BUDGET).status ==
                     SolveStatus::SOLVED;
        }
        if (!solved)
        {
            continue;
        }
        if (options.unique)
        {
            // The generator keeps boards the solver proves unique; a shipped one is counted again
            // under the shipping budget.
            SolveResult count = solver.Solve({}, 2, SOLVER_BUDGET);
            if (!count.exhausted || count.solutions != 1)
            {
                continue;
            }
        }
        ++found;
        // Of the candidates, the first whose strength lies in the slot's aim (from its aim to
        // AIM_WINDOW above), else the one nearest to it.
        const GradeResult grade = Grader(board).Grade();
        const int strength = Strength(grade);
        const bool strongest = aim.rounds == STRONGEST;
        const bool reaches = grade.finished && strength >= aim.rounds &&
                             (strongest || strength <= aim.rounds + AIM_WINDOW) &&
                             (!aim.trial || grade.depth >= 1);
        const int miss =
            strength < aim.rounds ? aim.rounds - strength : std::max(0, strength - aim.rounds - AIM_WINDOW);
        const int score =
            !grade.finished ? 0
            : reaches       ? 1000
                            : 500 + (strongest ? strength : -miss) - (aim.trial && grade.depth == 0 ? 50 : 0);
        if (score > bestScore)
        {
            bestScore = score;
            best = level->record;
        }
        if (reaches || (!options.unique && found >= aim.candidates))
        {
            break;
        }
    }
    if (best.empty())
    {
        throw std::runtime_error(std::string(mix ? "mix-colour" : "classic") + " slot " +
                                 std::to_string(index) + ": no board passed its checks");
    }
    return best;
}

int Catalogue::LevelSize(int level)
{
    if (HandPickedFor(level) >= 0)
    {
        return 4;
    }
    return level <= 17 ? 3 : level <= 24 ? 4 : level <= 39 ? 5 : level <= 68 ? 6 : level <= 97 ? 7 : 8;
}

std::map<std::pair<bool, int>, std::vector<LevelPlay>> Catalogue::PlaysBySlot()
{
    // Levels past the tables pick by fixed rules. A table level may get any free slot of its size
    // class (the order of difficulty decides which), so each such slot hears every classic play
    // of every level of its class; a hand-picked slot only its own level's.
    LevelTables shape;
    shape.classic.assign(CLASSIC_COUNT, "");
    shape.mix.assign(MIX_COUNT, "");
    shape.matrixSize = MatrixSizeTable();
    shape.difficulty.assign(TABLE_COUNT, "-1");
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(shape);
    std::map<std::pair<bool, int>, std::vector<LevelPlay>> plays;
    for (int level = 1; level <= LevelPlays::CHECKED_LEVELS; ++level)
    {
        for (LevelPlay play : LevelPlays::PlaysOf(level, *config))
        {
            if (play.mix || level < FIRST_PINNED_LEVEL || level > TABLE_COUNT)
            {
                plays[{play.mix, play.index}].push_back(play);
                continue;
            }
            int picked = HandPickedFor(level);
            for (int slot : picked >= 0 ? std::vector<int>{picked} : FreeSlots(LevelSize(level)))
            {
                play.index = slot;
                plays[{false, slot}].push_back(play);
            }
        }
    }
    return plays;
}

std::vector<std::string> Catalogue::MatrixSizeTable()
{
    std::vector<std::string> table;
    for (int n = 1; n <= TABLE_COUNT; ++n)
    {
        table.push_back(std::to_string(LevelSize(n)));
    }
    return table;
}

std::vector<std::string> Catalogue::DifficultyTable(const std::vector<std::string>& classic)
{
    std::vector<std::string> table(TABLE_COUNT, "-1");
    for (int n = 1; n <= TABLE_COUNT; ++n)
    {
        if (HandPickedFor(n) >= 0)
        {
            table[static_cast<size_t>(n - 1)] = std::to_string(HandPickedFor(n));
        }
    }
    if (classic.size() < static_cast<size_t>(LevelHelper::LevelSpawnRange(8).end))
    {
        throw std::runtime_error("the classic catalogue is too short for the level tables");
    }
    for (int size = 3; size <= 8; ++size)
    {
        // Within a size class the levels meet the slots in order of the player's grade (ties by index).
        std::vector<std::pair<int, int>> order;
        for (int slot : FreeSlots(size))
        {
            const RuleBoard board = LevelBoard::FromRecord(classic[static_cast<size_t>(slot)]);
            order.emplace_back(Strength(Grader(board).Grade()), slot);
        }
        std::sort(order.begin(), order.end());
        std::vector<int> levels = FreeLevels(size);
        if (levels.size() != order.size())
        {
            throw std::logic_error("size class " + std::to_string(size) + " has " +
                                   std::to_string(levels.size()) + " levels for " +
                                   std::to_string(order.size()) + " records");
        }
        for (size_t k = 0; k < levels.size(); ++k)
        {
            table[static_cast<size_t>(levels[k] - 1)] = std::to_string(order[k].second);
        }
    }
    return table;
}

LevelTables Catalogue::Build(uint64_t seed, const std::function<void(const std::string&)>& progress)
{
    LevelTables tables;
    tables.matrixSize = MatrixSizeTable();
    auto plays = PlaysBySlot();
    static const std::vector<LevelPlay> NONE;
    // Slots do not depend on each other: a few threads take them in turn, each slot built alone.
    tables.classic.assign(CLASSIC_COUNT, "");
    tables.mix.assign(MIX_COUNT, "");
    std::vector<std::pair<bool, int>> slots;
    for (bool mix : {false, true})
    {
        for (int i = 0; i < (mix ? MIX_COUNT : CLASSIC_COUNT); ++i)
        {
            slots.emplace_back(mix, i);
        }
    }
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex lock;
    std::string failure;
    auto work = [&]
    {
        for (size_t k = next++; k < slots.size(); k = next++)
        {
            const auto [mix, i] = slots[k];
            auto it = plays.find({mix, i});
            try
            {
                std::string record = BuildSlot(seed, mix, i, it == plays.end() ? NONE : it->second);
                (mix ? tables.mix : tables.classic)[static_cast<size_t>(i)] = std::move(record);
            }
            catch (const std::exception& error)
            {
                std::lock_guard<std::mutex> guard(lock);
                failure = error.what();
            }
            const size_t finished = ++done;
            if (progress && finished % 200 == 0)
            {
                std::lock_guard<std::mutex> guard(lock);
                progress(std::to_string(finished) + " / " + std::to_string(slots.size()) + " records");
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, BUILD_THREADS);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
    {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool)
    {
        thread.join();
    }
    if (!failure.empty())
    {
        throw std::runtime_error(failure);
    }
    tables.difficulty = DifficultyTable(tables.classic);
    return tables;
}

std::string Catalogue::Text(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
    {
        text += entry;
        text += '\n';
    }
    return text;
}

uint64_t Catalogue::Digest(const LevelTables& tables)
{
    // FNV-1a over the four texts, each closed by a zero byte.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const auto* list : {&tables.classic, &tables.mix, &tables.matrixSize, &tables.difficulty})
    {
        for (char ch : Text(*list))
        {
            hash = (hash ^ static_cast<unsigned char>(ch)) * 0x100000001B3ull;
        }
        hash = (hash ^ 0u) * 0x100000001B3ull;
    }
    return hash;
}

} // namespace Korvel::Authoring
