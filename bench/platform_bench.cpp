// One full frame of the game drawn by the software renderer: a 9 x 9 level at 450 x 800 with the
// interface, its flow animating (a cell next to the source keeps turning, so the flow drains and
// grows again), update and draw together. The atlas is drawn once before the timing.
#include "board/BaseComponent.h"
#include "board/BaseGrid.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"
#include "game/GameScene.h"
#include "levels/GameController.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"
#include "ui/InterfaceBuilder.h"
#include "ui/PagedScroll.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/ScreenShop.h"
#include "ui/UIGroup.h"

#include "AllocCounter.h"
#include "BenchGame.h"
#include "FloorFrame.h"
#include "devmenu/DevMenuOverlay.h"
#include "modules/CheatCode.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Korvel;

constexpr int WIDTH = 450;
constexpr int HEIGHT = 800;
constexpr int LEVEL = 116;

struct FrameFixture : Bench::BenchGame
{
    BaseGrid* turner = nullptr;
    int frame = 0;

    explicit FrameFixture(int size) : BenchGame(LEVEL, Bench::SquareRecord(size))
    {
        Step(2);
        // The rotatable cell nearest the source (spawn order: walls, then row by row).
        for (BaseComponent* cell : scene.gamePlay->listGrids)
        {
            if (auto* grid = dynamic_cast<BaseGrid*>(cell); grid && !cell->IsSource() && !cell->IsTarget())
            {
                turner = grid;
                break;
            }
        }
    }
    // One frame: keep the flow moving, update, draw.
    void Frame(Platform::SceneRenderer& renderer)
    {
        if (turner && ++frame % 20 == 0 && scene.gamePlay->isAllowTouch)
        {
            turner->OnRotation();
        }
        Step();
        renderer.RenderFrame(*app);
    }
};

using Drawn = Bench::DrawnFrame;
using Bench::MeasureFloor;

void BM_FrameSoftware9x9(benchmark::State& state)
{
    FrameFixture fixture(9);
    Drawn drawn(WIDTH, HEIGHT, *fixture.scene.pictures);
    for (int i = 0; i < 30; ++i)
    {
        fixture.Frame(drawn.renderer); // the atlas, text textures and lists warmed up
    }
    Bench::MeasureWithAllocs(state, [&] { fixture.Frame(drawn.renderer); });
    state.counters["cells"] = static_cast<double>(fixture.scene.gamePlay->listGrids.size());
    state.counters["fills"] = static_cast<double>(drawn.renderer.FillsDrawn());
    state.counters["draw_calls"] = static_cast<double>(drawn.target.Renderer().DrawCalls());
}

BENCHMARK(BM_FrameSoftware9x9)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameSoftware9x9Floor(benchmark::State& state)
{
    FrameFixture fixture(9);
    Drawn drawn(WIDTH, HEIGHT, *fixture.scene.pictures);
    for (int i = 0; i < 30; ++i)
    {
        fixture.Frame(drawn.renderer);
    }
    MeasureFloor(state, drawn, [&] { fixture.Frame(drawn.renderer); });
}

BENCHMARK(BM_FrameSoftware9x9Floor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An idle frame of the 9 x 9 board: nothing turns, every animation has ended.
void BM_FrameIdle9x9(benchmark::State& state)
{
    FrameFixture fixture(9);
    Drawn drawn(WIDTH, HEIGHT, *fixture.scene.pictures);
    for (int i = 0; i < 240; ++i)
    {
        fixture.Step();
        drawn.renderer.RenderFrame(*fixture.app);
    }
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 fixture.Step();
                                 drawn.renderer.RenderFrame(*fixture.app);
                             });
}

BENCHMARK(BM_FrameIdle9x9)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame with the developer menu open over a 9 x 9 board (update, the menu built with ImGui,
// the software draw of both); and the same closed, which must cost what a frame without it does.
void MenuFrame(benchmark::State& state, bool open)
{
    FrameFixture fixture(9);
    auto* overlay = fixture.scene.cheatCode->GetNode().AddComponent<DevMenu::DevMenuOverlay>();
    overlay->cheatCode = fixture.scene.cheatCode;
    if (open)
    {
        fixture.scene.cheatCode->SetCheatCodeState(KorvelModules_::ShowCheatCodeState::ShowCheatCode);
    }
    Platform::OffscreenTarget target(WIDTH, HEIGHT);
    Platform::SceneRenderer renderer(target.Renderer(), *fixture.scene.pictures);
    renderer.AddOverlay(*overlay);
    for (int i = 0; i < 30; ++i)
    {
        fixture.Frame(renderer);
    }
    Bench::MeasureWithAllocs(state, [&] { fixture.Frame(renderer); });
    state.counters["draw_calls"] = static_cast<double>(target.Renderer().DrawCalls());
    renderer.RemoveOverlay(*overlay);
}

void BM_FrameMenuOpen(benchmark::State& state)
{
    MenuFrame(state, true);
}
BENCHMARK(BM_FrameMenuOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameMenuClosed(benchmark::State& state)
{
    MenuFrame(state, false);
}
BENCHMARK(BM_FrameMenuClosed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame with the shop open over a 9 x 9 board and a page drag in progress: the finger
// sweeps back and forth across the tile tab's paged view without letting go.
// The shop with a drag in progress, drawn through `drawn`; `measure` times its frames.
template <typename Measure> void ShopFrames(benchmark::State& state, Measure&& measure)
{
    FrameFixture fixture(9);
    Drawn drawn(WIDTH, HEIGHT, *fixture.scene.pictures);
    fixture.scene.ui.group->OpenShop();
    fixture.Step(30); // the shop and the gold panel shown
    const Engine::Vector2 centre{WIDTH * 0.5f, HEIGHT * 0.5f};
    Engine::Input::PointerDown(centre);
    fixture.Step();
    int frame = 0;
    auto dragFrame = [&]
    {
        float sweep = static_cast<float>((frame++ % 40) - 20) * 6.0f; // -120 .. +114 pixels
        Engine::Input::PointerMove(centre + Engine::Vector2(sweep, 0.0f));
        fixture.Step();
        drawn.renderer.RenderFrame(*fixture.app);
    };
    for (int i = 0; i < 60; ++i)
    {
        dragFrame(); // the atlas, text textures and lists warmed up
    }
    if (!fixture.scene.ui.shop->Scroll(ItemShopType::Tile)->IsDragging())
    {
        state.SkipWithError("the drag did not take hold of the paged view");
        return;
    }
    measure(drawn, dragFrame);
}

void BM_FrameShop(benchmark::State& state)
{
    ShopFrames(state,
               [&](Drawn& drawn, auto& dragFrame)
               {
                   Bench::MeasureWithAllocs(state, dragFrame);
                   state.counters["fills"] = static_cast<double>(drawn.renderer.FillsDrawn());
                   state.counters["draw_calls"] = static_cast<double>(drawn.target.Renderer().DrawCalls());
               });
}

BENCHMARK(BM_FrameShop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameShopFloor(benchmark::State& state)
{
    ShopFrames(state, [&](Drawn& drawn, auto& dragFrame) { MeasureFloor(state, drawn, dragFrame); });
}

BENCHMARK(BM_FrameShopFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
