#include "authoring/Catalogue.h"

#include "authoring/RulesTerms.h"
#include "authoring/Validator.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"

#include <algorithm>
#include <map>
#include <stdexcept>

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
int RestSize(uint64_t family, int j, int count)
{
    uint64_t draw = Generator::MixSeed(0, SIZE_FAMILY + family, static_cast<uint64_t>(j)) % 1000;
    double nine = 0.15 + 0.6 * j / std::max(1, count - 1);
    double eight = 0.35;
    double x = static_cast<double>(draw) / 1000.0;
    return x < nine ? 9 : (x < nine + eight ? 8 : 7);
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
    if (index == 0)
    {
        GenerateOptions o = Square(3, 0);
        o.targets = 1;
        return o;
    }
    if (index == 1)
    {
        GenerateOptions o = Square(3, 5);
        o.targets = 1;
        return o;
    }
    if (index == LEVEL_7_RECORD)
    {
        GenerateOptions o = Square(4, 10);
        o.targets = 3;
        return o;
    }
    if (index == LEVEL_8_RECORD || index == LEVEL_15_RECORD)
    {
        GenerateOptions o = Square(4, 12);
        o.targets = 2;
        return o;
    }
    if (index == LEVEL_12_RECORD)
    {
        GenerateOptions o = Square(4, 15);
        o.loop = true;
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

std::string Catalogue::BuildSlot(uint64_t seed, bool mix, int index, const std::vector<LevelPlay>& plays)
{
    GenerateOptions options = mix ? MixSlot(index) : ClassicSlot(index);
    for (int attempt = 0; attempt < 4000; ++attempt)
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
        return level->record;
    }
    throw std::runtime_error(std::string(mix ? "mix-colour" : "classic") + " slot " + std::to_string(index) +
                             ": no board passed its checks");
}

std::map<std::pair<bool, int>, std::vector<LevelPlay>> Catalogue::PlaysBySlot()
{
    // The record choice needs only the tables and the catalogue sizes.
    LevelTables shape;
    shape.classic.assign(CLASSIC_COUNT, "");
    shape.mix.assign(MIX_COUNT, "");
    shape.matrixSize = MatrixSizeTable();
    shape.difficulty = DifficultyTable();
    std::shared_ptr<GameConfig> config = LevelPlays::MakeConfig(shape);
    std::map<std::pair<bool, int>, std::vector<LevelPlay>> plays;
    for (int level = 1; level <= LevelPlays::CHECKED_LEVELS; ++level)
    {
        for (const LevelPlay& play : LevelPlays::PlaysOf(level, *config))
        {
            plays[{play.mix, play.index}].push_back(play);
        }
    }
    return plays;
}

std::vector<std::string> Catalogue::MatrixSizeTable()
{
    std::vector<std::string> table;
    for (int n = 1; n <= TABLE_COUNT; ++n)
    {
        int base = n < 15 ? 3 : n <= 30 ? 4 : n <= 50 ? 5 : n <= 70 ? 6 : n <= 90 ? 7 : 8;
        int size = base;
        if (n % 5 == 0)
        {
            size = std::max(4, base); // mix-colour levels have no class-3 records
        }
        else if (n % 10 == 3)
        {
            size = std::max(3, base - 1); // a breather
        }
        else if (n % 10 == 9 && base < 8)
        {
            size = base + 1; // a step ahead
        }
        table.push_back(std::to_string(size));
    }
    return table;
}

std::vector<std::string> Catalogue::DifficultyTable()
{
    std::vector<std::string> table(TABLE_COUNT, "-1");
    table[6] = std::to_string(LEVEL_7_RECORD);
    table[7] = std::to_string(LEVEL_8_RECORD);
    table[11] = std::to_string(LEVEL_12_RECORD);
    table[14] = std::to_string(LEVEL_15_RECORD);
    return table;
}

LevelTables Catalogue::Build(uint64_t seed, const std::function<void(const std::string&)>& progress)
{
    LevelTables tables;
    tables.matrixSize = MatrixSizeTable();
    tables.difficulty = DifficultyTable();
    auto plays = PlaysBySlot();
    static const std::vector<LevelPlay> NONE;
    for (bool mix : {false, true})
    {
        int count = mix ? MIX_COUNT : CLASSIC_COUNT;
        auto& list = mix ? tables.mix : tables.classic;
        for (int i = 0; i < count; ++i)
        {
            auto it = plays.find({mix, i});
            list.push_back(BuildSlot(seed, mix, i, it == plays.end() ? NONE : it->second));
            if (progress && (i + 1) % 100 == 0)
            {
                progress(std::string(mix ? "mix colour " : "classic ") + std::to_string(i + 1) + " / " +
                         std::to_string(count));
            }
        }
    }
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
