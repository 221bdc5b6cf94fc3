// One headless frame of the whole game (hub, controllers, board, interface) while a 9 x 9 level
// waits for a tap, and while its flow animates: the frame should not allocate.
#include "AllocCounter.h"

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

struct GameFixture
{
    Engine::ManualClock clock;
    Engine::MemorySettingsStore store;
    std::unique_ptr<Engine::App> app;
    GameScene game;

    GameFixture()
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        Engine::Settings::SetStore(&store);
        app = std::make_unique<Engine::App>(&clock);
        Engine::Random::Seed(1);
        Engine::Screen::SetSize(450, 800);
        game = BuildGameScene(*app, ContentPaths::Find());
        Pool::Get<PlayerSecret>()->level = LEVEL_9X9;
        app->StepFrames(240, 1.0 / 60.0); // spawned, grown, settled
    }
    ~GameFixture()
    {
        app.reset();
        EventController::ResetStatics();
        Engine::Settings::SetStore(nullptr);
    }
    void TapSomeCell(int i)
    {
        GamePlayGroup& group = *game.gamePlay;
        BaseComponent* cell =
            group.BoardTile(1 + i % (group.TotalRow - 2), 1 + (i / 3) % (group.TotalCol - 2));
        if (cell)
        {
            Engine::Vector2 screen = game.camera->WorldToScreenPoint(Engine::Vector3(cell->CenterPos()));
            Engine::Input::PointerDown(screen);
            app->Step(1.0 / 60.0);
            Engine::Input::PointerUp(screen);
        }
    }
};

void BM_GameFrameIdle(benchmark::State& state)
{
    GameFixture fixture;
    Bench::MeasureWithAllocs(state, [&] { fixture.app->Step(1.0 / 60.0); });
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
                                 fixture.app->Step(1.0 / 60.0);
                             });
}
BENCHMARK(BM_GameFrameAnimating);

} // namespace
} // namespace Korvel

BENCHMARK_MAIN();
