// Level authoring: generating a 9 x 9 classic record with its check, solving shipped 9 x 9
// records from the game's scramble, and validating both shipped catalogues.
#include "authoring/Generator.h"
#include "authoring/LevelPlays.h"
#include "authoring/RulesTerms.h"
#include "authoring/Validator.h"
#include "game/ContentPaths.h"
#include "game/GameConfigLoader.h"
#include "levels/GameConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Korvel;
using namespace Korvel::Authoring;

namespace
{

// Loads the whole game configuration on each call, so callers fetch the tables once, ahead of
// their timed loop.
LevelTables ShippedTables()
{
    std::shared_ptr<GameConfig> config = GameConfigLoader::Load(ContentPaths::Find());
    LevelTables tables;
    tables.classic = config->levelDataNormal.listText;
    tables.mix = config->levelDataMixColor.listText;
    tables.matrixSize = config->levelMatrixSize1.listText;
    tables.difficulty = config->levelDifficulty1.listText;
    return tables;
}

} // namespace

static void BM_Generate9x9(benchmark::State& state)
{
    GenerateOptions options;
    options.rows = 9;
    options.cols = 9;
    options.difficulty = 70;
    uint64_t seed = 0;
    for (auto _ : state)
    {
        // Each iteration uses a fresh seed (1, 2, 3, ...), so the mean covers many different
        // levels; every run of the function starts again from 1, which keeps the sequence
        // repeatable.
        options.seed = ++seed;
        auto level = Generator::Generate(options); // includes the rule check at the solution
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_Generate9x9);

static void BM_Solve9x9(benchmark::State& state)
{
    // Every shipped 9 x 9 classic record at the level that plays it past the tables (116 on).
    LevelTables tables = ShippedTables();
    // Solver input prepared ahead, so that parsing and scrambling stay out of the timing.
    struct Case
    {
        RuleBoard board;
        std::vector<int8_t> start;
    };
    std::vector<Case> cases;
    for (size_t i = 115; i < tables.classic.size(); ++i)
    {
        RuleBoard board = LevelBoard::FromRecord(tables.classic[i]);
        if (board.rows != 9 || board.cols != 9)
        {
            continue;
        }
        LevelPlay play;
        // Levels count from 1 and records from 0: index 115 is level 116.
        play.level = static_cast<int>(i) + 1;
        std::vector<int8_t> start = LevelPlays::StartRotations(board, play);
        // The start rotations are worked out from the board first, because the move below gives
        // the board away.
        cases.push_back({std::move(board), std::move(start)});
    }
    std::vector<double> times;
    size_t next = 0;
    int unsolved = 0;
    for (auto _ : state)
    {
        // Goes round the records in order; with more iterations than records they repeat, so
        // "unsolved" counts solves, not distinct records.
        const Case& c = cases[next++ % cases.size()];
        // Each solve is also timed by hand, solver construction included, because the percentiles
        // below need single samples and the library's own figure is a mean over the iterations.
        auto begin = std::chrono::steady_clock::now();
        Solver solver(c.board);
        SolveResult result = solver.Solve(c.start);
        auto end = std::chrono::steady_clock::now();
        unsolved += result.status == SolveStatus::SOLVED ? 0 : 1;
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["records"] = static_cast<double>(cases.size());
    // Both indexes rely on the sort above and stay below the size: 10 samples give index 5 for the
    // median (the upper of the middle two) and 9 for p90.
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["p90_ms"] = times.empty() ? 0.0 : times[times.size() * 9 / 10];
    state.counters["unsolved"] = unsolved;
}
BENCHMARK(BM_Solve9x9)->Unit(benchmark::kMillisecond);

static void BM_ValidateCatalogues(benchmark::State& state)
{
    LevelTables tables = ShippedTables();
    for (auto _ : state)
    {
        ValidationReport report = Validator::Validate(tables);
        benchmark::DoNotOptimize(report);
        // A failed validation is reported as an error instead of a time.
        if (!report.Ok())
        {
            state.SkipWithError("the shipped catalogues do not validate");
        }
    }
}
BENCHMARK(BM_ValidateCatalogues)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
