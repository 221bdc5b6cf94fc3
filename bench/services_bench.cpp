// The services controller's per-frame step with the desktop advert network running and its
// loading loop asking every 3 s while both formats are ready (nothing to deliver): it must not
// allocate. And one frame of the game with an interstitial on screen: update plus software draw
// of the scene and the advert overlay.
#include "AllocCounter.h"
#include "BenchGame.h"
#include "BenchServices.h"
#include "FloorFrame.h"

#include "data/SecuritySettingsStore.h"
#include "engine/Scene.h"
#include "frame/EventController.h"
#include "game/GamePictures.h"
#include "platform/AdvertOverlay.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlRenderer.h"
#include "services/DesktopAdNetwork.h"
#include "services/ServicesController.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Korvel;

constexpr double FRAME = 1.0 / 60.0;

// The shipped configuration with a network that always fills.
std::shared_ptr<ServicesConfig> BenchConfig()
{
    auto config = ServicesConfig::LoadFile(ContentPaths::Find().Config(ServicesConfig::FILE_NAME));
    config->adNetwork.fillRate = 1.0f;
    config->adNetwork.displayFailRate = 0.0f;
    return config;
}

// Ten seconds in, the network initialised and both formats loaded.
struct ServicesOnly : Bench::ServicesScene
{
    ServicesOnly()
        : ServicesScene(
              [](ServicesController& controller)
              {
                  controller.isEditor = false;
                  controller.config = BenchConfig();
              },
              600)
    {
    }
};

void BM_ServicesFrame(benchmark::State& state)
{
    ServicesOnly fixture;
    if (!fixture.services->IsCanShowFullAds() || !fixture.services->IsRewardLoaded() ||
        !fixture.services->IsLoadingLoopRunning())
    {
        state.SkipWithError("the adverts did not load");
        return;
    }
    // A shown banner pays now and then, which is a delivery; this measures the idle step.
    fixture.services->SetActiveBanner(AdsEnum::BANNER_BOTTOM, false);
    for (int i = 0; i < 2400; ++i) // past the hidden banner's last pending payment
    {
        fixture.app->Step(FRAME);
    }
    Bench::MeasureWithAllocs(state, [&] { fixture.app->Step(FRAME); });
}

BENCHMARK(BM_ServicesFrame)->Unit(benchmark::kMicrosecond);

// A game frame with an interstitial on screen, drawn through `drawn`; `measure` times its frames.
template <typename Measure> void InterstitialFrames(benchmark::State& state, Measure&& measure)
{
    Testing::GameHarness game(ContentPaths::Find(), Secrets::ResolvePath());
    game.Start(3,
               [](GameScene& built)
               {
                   built.services->isEditor = false;
                   built.services->config = BenchConfig();
               });
    ServicesController& services = *game.scene.services;
    game.StepUntil([&] { return services.IsCanShowFullAds(); }, 600);
    services.ShowFullAds(nullptr, nullptr, nullptr, "");
    game.StepUntil([&] { return services.AdvertView().kind != AdvertView::Kind::None; }, 60);
    if (services.AdvertView().kind == AdvertView::Kind::None)
    {
        state.SkipWithError("no interstitial on screen");
        return;
    }
    Bench::DrawnFrame drawn(Testing::GameHarness::SCREEN_WIDTH, Testing::GameHarness::SCREEN_HEIGHT,
                            GamePictures::Catalogue());
    Platform::AdvertOverlay overlay(services.AdvertView());
    drawn.renderer.AddOverlay(overlay);
    auto frame = [&]
    {
        game.Step();
        drawn.renderer.RenderFrame(*game.app);
    };
    for (int i = 0; i < 30; ++i)
    {
        frame();
    }
    measure(drawn, frame);
    drawn.renderer.RemoveOverlay(overlay);
}

void BM_FrameInterstitial(benchmark::State& state)
{
    InterstitialFrames(state,
                       [&](Bench::DrawnFrame& drawn, auto& frame)
                       {
                           Bench::MeasureWithAllocs(state, frame);
                           state.counters["draw_calls"] =
                               static_cast<double>(drawn.target.Renderer().DrawCalls());
                       });
}

BENCHMARK(BM_FrameInterstitial)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FrameInterstitialFloor(benchmark::State& state)
{
    InterstitialFrames(state, [&](Bench::DrawnFrame& drawn, auto& frame)
                       { Bench::MeasureFloor(state, drawn, frame); });
}

BENCHMARK(BM_FrameInterstitialFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
