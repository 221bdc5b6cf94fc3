// The board's per-check and per-frame work on a 9 x 9 playable board (11 x 11 with the border)
// whose cells are all connected, fed by three sources of colours 1, 2 and 3. Allocations are
// counted with the replaced global operator new of AllocCounter.h.
//
// Layout: row 1 holds the three sources (three-way style, at columns 1, 5 and 9) and crosses
// between them; every other row is vertical straights, so each column hangs from row 1. Every
// source reaches every cell that is not a source, and each cell mixes all three colours. The
// cells come from the templates of a game configuration, as the level code spawns them.
//
// The spawning steps repeat tests/board/BoardFixture.h, which cannot be included here: it is
// built on GoogleTest.
#include "board/BaseComponent.h"
#include "board/BoardBuilder.h"
#include "board/ColorConfig.h"
#include "board/GamePlayGroup.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"

#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using namespace Korvel;

constexpr int SIZE = 9;

struct BoardFixture
{
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    GameConfig config;
    GamePlayGroup* group = nullptr;

    BoardFixture()
    {
        AssignCellTemplates(config);
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        Engine::TweenManager::ResetStatics();
        Pool::Set(std::make_shared<ColorConfig>(ColorConfig::Defaults()));
        Pool::Set(std::make_shared<Game>());
        app = std::make_unique<Engine::App>(&clock);
        Engine::Scene* scene = app->LoadScene(std::make_unique<Engine::Scene>("Bench"));
        group = scene->CreateRoot("GamePlay")->AddComponent<GamePlayGroup>();
        group->LocateGroup();
        app->Step(1.0 / 60.0);
        Build();
    }
    ~BoardFixture()
    {
        app.reset();
        Engine::TweenManager::ResetStatics();
        EventController::ResetStatics();
    }

    static Engine::Vector2 Pos(int row, int col)
    {
        return {static_cast<float>(col - 1) - (SIZE - 1) * 0.5f,
                (SIZE - 1) * 0.5f - static_cast<float>(row - 1)};
    }

    // Spawns the board as the level code does and runs the first check.
    void Build()
    {
        group->OnResetAll();
        group->SetBoardSize(SIZE + 2, SIZE + 2);
        for (int c = 1; c <= SIZE; ++c)
        {
            BoardBuilder::SpawnWall(*group, config.wallObj, 0, c, false, StartPoint::TOP, false, Pos(0, c));
        }
        for (int c = 1; c <= SIZE; ++c)
        {
            BoardBuilder::SpawnWall(*group, config.wallObj, SIZE + 1, c, false, StartPoint::BOT, true,
                                    Pos(SIZE + 1, c));
        }
        for (int r = 1; r <= SIZE; ++r)
        {
            BoardBuilder::SpawnWall(*group, config.wallObj, r, 0, false, StartPoint::LEFT, false, Pos(r, 0));
        }
        for (int r = 1; r <= SIZE; ++r)
        {
            BoardBuilder::SpawnWall(*group, config.wallObj, r, SIZE + 1, false, StartPoint::RIGHT, true,
                                    Pos(r, SIZE + 1));
        }
        for (int r = 1; r <= SIZE; ++r)
        {
            for (int c = 1; c <= SIZE; ++c)
            {
                if (r == 1 && (c == 1 || c == 5 || c == 9))
                {
                    BoardBuilder::SpawnCell(*group, config.sourceObj, r, c, 0, c == 1 ? 1 : (c == 5 ? 2 : 3),
                                            3, Pos(r, c));
                }
                else if (r == 1)
                {
                    BoardBuilder::SpawnCell(*group, config.crossObj, r, c, 0, 0, 0, Pos(r, c));
                }
                else
                {
                    BoardBuilder::SpawnCell(*group, config.straightObj, r, c, 1, 0, 0, Pos(r, c));
                }
            }
        }
        group->isPlaying = true;
        group->isAllowTouch = true;
        for (BaseComponent* cell : group->listGrids)
        {
            cell->AfterInit();
        }
        group->CheckConnect();
    }

    // Every playable cell grows again from its delay, its drawn colour from the unlit colour.
    void Rearm()
    {
        for (BaseComponent* cell : group->listGrids)
        {
            if (!cell->IsWall() && !cell->IsSource())
            {
                cell->SetColorDefault();
            }
        }
        for (int c : {1, 5, 9})
        {
            group->BoardTile(1, c)->SetDataRot(2); // the sources' ends turn away from row 1
        }
        group->CheckConnect();
        for (int c : {1, 5, 9})
        {
            group->BoardTile(1, c)->SetDataRot(0);
        }
        group->CheckConnect();
    }
};

void BM_CheckConnect9x9(benchmark::State& state)
{
    BoardFixture board;
    board.group->CheckConnect(); // settle: every cell had water in the check before
    Bench::MeasureWithAllocs(state, [&] { board.group->CheckConnect(); });
    state.counters["cells"] = static_cast<double>(board.group->listGrids.size());
}
BENCHMARK(BM_CheckConnect9x9);

// The floor of the check above: the least work the same job needs, written plainly. Three
// breadth-first spreads, one per source, over the open-side masks of the same board (border
// included), each position keeping the set of colours that reached it; no cells are touched.
void BM_CheckConnect9x9Floor(benchmark::State& state)
{
    BoardFixture board;
    GamePlayGroup& group = *board.group;
    const int width = group.TotalCol;
    const int count = group.TotalRow * group.TotalCol;
    std::vector<uint8_t> open(static_cast<size_t>(count), 0);
    std::vector<bool> isSource(static_cast<size_t>(count), false);
    std::vector<std::pair<int, int>> sources; // position, colour
    for (BaseComponent* cell : group.listGrids)
    {
        int index = cell->Row * width + cell->Col;
        open[static_cast<size_t>(index)] = MaskOf(cell->CurrentLine);
        if (cell->IsSource())
        {
            isSource[static_cast<size_t>(index)] = true;
            sources.emplace_back(index, cell->CurrentColor);
        }
    }
    const int step[4] = {-width, 1, width, -1}; // top, right, bottom, left
    std::vector<uint16_t> colors(static_cast<size_t>(count));
    std::vector<int> queue(static_cast<size_t>(count));
    Bench::MeasureWithAllocs(
        state,
        [&]
        {
            std::fill(colors.begin(), colors.end(), uint16_t{0});
            for (auto [source, color] : sources)
            {
                const auto bit = static_cast<uint16_t>(1u << color);
                int tail = 0;
                queue[static_cast<size_t>(tail++)] = source;
                for (int head = 0; head < tail; ++head)
                {
                    int at = queue[static_cast<size_t>(head)];
                    for (int side = 0; side < 4; ++side)
                    {
                        if ((open[static_cast<size_t>(at)] & (1u << side)) == 0)
                        {
                            continue;
                        }
                        int next = at + step[side];
                        if (next < 0 || next >= count ||
                            (open[static_cast<size_t>(next)] & (1u << ((side + 2) & 3))) == 0 ||
                            isSource[static_cast<size_t>(next)] ||
                            (colors[static_cast<size_t>(next)] & bit) != 0)
                        {
                            continue;
                        }
                        colors[static_cast<size_t>(next)] |= bit;
                        queue[static_cast<size_t>(tail++)] = next;
                    }
                }
            }
            benchmark::DoNotOptimize(colors.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_CheckConnect9x9Floor);

void BM_CellsUpdate9x9(benchmark::State& state)
{
    BoardFixture board;
    constexpr float DT = 1.0f / 60.0f;
    constexpr int FRAMES_PER_ARM = 8; // well before the nearest cell's growth (0.325 s) ends
    board.Rearm();
    int frame = 0;
    uint64_t allocations = 0;
    int animating = 0;
    Bench::TakeAllocations();
    for (auto _ : state)
    {
        board.group->OnUpdate(DT);
        if (++frame == FRAMES_PER_ARM)
        {
            state.PauseTiming();
            allocations += Bench::TakeAllocations();
            animating = 0;
            for (BaseComponent* cell : board.group->listGrids)
            {
                animating += cell->Water().IsScale() ? 1 : 0;
            }
            board.Rearm();
            frame = 0;
            Bench::TakeAllocations();
            state.ResumeTiming();
        }
    }
    allocations += Bench::TakeAllocations();
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations() ? state.iterations() : 1));
    state.counters["animating"] = animating;
}
BENCHMARK(BM_CellsUpdate9x9);

} // namespace

BENCHMARK_MAIN();
