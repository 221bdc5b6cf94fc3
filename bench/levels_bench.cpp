// Spawning a level: clear the board and build a 9 x 9 level (parse, pooled cells, scramble,
// first connection check). Allocations are counted with a replaced global operator new; the
// record's parse is counted on its own, so what the spawn adds beyond it shows separately.
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"
#include "game/GameConfig.h"
#include "game/GameScene.h"
#include "levels/GameController.h"
#include "levels/LevelHelper.h"

#include "AllocCounter.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Korvel;

// A scene whose player stands at `level`, with the catalogue record of that level replaced.
struct SpawnFixture
{
    Engine::MemorySettingsStore store;
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    GameScene scene;
    int level = 0;

    SpawnFixture(int aLevel, const std::string& record) : level(aLevel)
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        Engine::Settings::SetStore(&store);
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        app = std::make_unique<Engine::App>(&clock);
        scene =
            BuildGameScene(*app, ContentPaths::Find(),
                           [&](Engine::Scene&, GameScene& built)
                           {
                               auto player = std::make_shared<PlayerSecret>();
                               player->level = level;
                               Pool::Set<PlayerSecret>(player);
                               built.gameConfig->levelDataNormal.listText[static_cast<size_t>(level - 1)] =
                                   record;
                           });
        app->Step(1.0 / 60.0);
        app->Step(1.0 / 60.0);
    }
    ~SpawnFixture()
    {
        app.reset();
        Engine::Settings::SetStore(nullptr);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
    }
    void Spawn()
    {
        scene.game->SetNewLevel(level);
        app->Step(1.0 / 60.0); // the spawn's one-frame wait, then scramble and first check
    }
};

std::string SquareRecord(int size)
{
    // A winding path from a source to a target through every cell.
    std::string cells;
    for (int i = 0; i < size * size; ++i)
    {
        cells += (i ? "_" : "");
        cells += (i == 0) ? "512" : (i == size * size - 1 ? "520" : (i % 3 == 0 ? "201" : "100"));
    }
    std::string n = std::to_string(size);
    return "Size0" + n + "x0" + n + ":classic:01:" + cells;
}

void RunSpawn(benchmark::State& state, int size)
{
    const std::string record = SquareRecord(size);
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

BENCHMARK(BM_SpawnLevel9x9)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnLevel3x3)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
