// Loading the content at start-up, and spawning a level: clear the board and build a 9 x 9
// level (parse, pooled cells, scramble, first connection check). Allocations are counted with a replaced
// global operator new; the record's parse is counted on its own, so what the spawn adds beyond it shows
// separately.
#include "board/GamePlayGroup.h"
#include "game/GameConfigLoader.h"
#include "levels/GameController.h"
#include "levels/LevelHelper.h"

#include "AllocCounter.h"
#include "BenchGame.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Korvel;

// A scene whose player stands at `level`, with the catalogue record of that level replaced.
struct SpawnFixture : Bench::BenchGame
{
    int level = 0;

    SpawnFixture(int aLevel, const std::string& record) : BenchGame(aLevel, record), level(aLevel)
    {
        Step(2);
    }
    void Spawn()
    {
        scene.game->SetNewLevel(level);
        Step(); // the spawn's one-frame wait, then scramble and first check
    }
};

void RunSpawn(benchmark::State& state, int size)
{
    const std::string record = Bench::SquareRecord(size);
    SpawnFixture fixture(116, record);
    for (int i = 0; i < 3; ++i)
    {
        fixture.Spawn(); // warm the pools and every list's capacity
    }
    Bench::MeasureWithAllocs(state, [&] { fixture.Spawn(); });
    Bench::TakeAllocations();
    benchmark::DoNotOptimize(LevelHelper::ParseLevel(record));
    auto parseAllocs = static_cast<double>(Bench::TakeAllocations());
    state.counters["parse_allocs"] = parseAllocs;
    state.counters["allocs_beyond_parse"] = state.counters["allocs"].value - parseAllocs;
    state.counters["cells"] = static_cast<double>(fixture.scene.gamePlay->listGrids.size());
}

void BM_SpawnLevel9x9(benchmark::State& state)
{
    RunSpawn(state, 9);
}
// The same on a 3 x 3 board: equal allocs_beyond_parse means nothing is allocated per cell.
void BM_SpawnLevel3x3(benchmark::State& state)
{
    RunSpawn(state, 3);
}

// Loading the shipped content as start-up does: the configuration, the level assets, and the
// parse of every catalogue record (1792 records today).
void BM_LoadContent(benchmark::State& state)
{
    const ContentPaths paths = ContentPaths::Find();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GameConfigLoader::Load(paths));
    }
}

BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnLevel9x9)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnLevel3x3)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
