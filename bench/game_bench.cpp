// One headless frame of the whole game (hub, controllers, board, interface) while a 9 x 9 level
// waits for a tap, and while its flow animates: the frame should not allocate.
#include "AllocCounter.h"
#include "BenchGame.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "frame/EventController.h"
#include "frame/Pool.h"
#include "game/ContentPaths.h"
#include "game/GameScene.h"

namespace Korvel
{
namespace
{

constexpr int LEVEL_9X9 = 300; // a 9 x 9 board in the shipped catalogues

struct GameFixture : Bench::BenchGame
{
    GameFixture() : BenchGame(LEVEL_9X9) { Step(240); } // spawned, grown, settled

    void TapSomeCell(int i)
    {
        GamePlayGroup& group = *scene.gamePlay;
        BaseComponent* cell =
            group.BoardTile(1 + i % (group.TotalRow - 2), 1 + (i / 3) % (group.TotalCol - 2));
        if (cell)
        {
            Engine::Vector2 screen = scene.camera->WorldToScreenPoint(Engine::Vector3(cell->CenterPos()));
            Engine::Input::PointerDown(screen);
            Step();
            Engine::Input::PointerUp(screen);
        }
    }
};

void BM_GameFrameIdle(benchmark::State& state)
{
    GameFixture fixture;
    Bench::MeasureWithAllocs(state, [&] { fixture.Step(); });
}
BENCHMARK(BM_GameFrameIdle);

// Frames while cells turn and the flow drains and grows again (a tap every 20 frames).
void BM_GameFrameAnimating(benchmark::State& state)
{
    GameFixture fixture;
    int frame = 0;
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 if (++frame % 20 == 0)
                                 {
                                     fixture.TapSomeCell(frame / 20);
                                 }
                                 fixture.Step();
                             });
}
BENCHMARK(BM_GameFrameAnimating);

} // namespace
} // namespace Korvel

BENCHMARK_MAIN();
