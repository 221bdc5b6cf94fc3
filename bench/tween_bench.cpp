// The tween engine's frame cost and its allocations: a running tween must not allocate per frame.
#include "AllocCounter.h"

#include "engine/App.h"
#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Korvel::Engine;

constexpr float FRAME = 1.0f / 60.0f;

// An App with `count` nodes, each running a forever tween of one of the engine's kinds, the
// mix the board and the screens run at once (turns, fades, shakes, arrow paths, sequences).
struct World
{
    ManualClock clock;
    std::unique_ptr<App> app;
    std::vector<Node*> nodes;
    int updates = 0;

    explicit World(int count)
    {
        Debug::SetConsoleEnabled(false);
        Random::Seed(3);
        app = std::make_unique<App>(&clock);
        Scene* scene = app->LoadScene(std::make_unique<Scene>("Bench"));
        const std::vector<Vector2> path{{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        for (int i = 0; i < count; ++i)
        {
            Node* node = scene->CreateRoot("N");
            auto* sprite = node->AddComponent<SpriteRenderer>();
            nodes.push_back(node);
            switch (i % 5)
            {
            case 0:
                Tween::LocalRotateBy(node, -90.0f, 0.15f).SetLoops(-1, LoopType::Incremental);
                break;
            case 1:
                Tween::Fade(sprite, 0.0f, 0.75f).SetLoops(-1, LoopType::Yoyo).OnUpdate([this] { ++updates; });
                break;
            case 2:
                Tween::ShakeLocalPosition(node, 1.0f, 10.0f, 20).SetLoops(-1);
                break;
            case 3:
                Tween::LocalPath(node, path, 2.0f, {.lookAlongPath = true}).SetLoops(-1);
                break;
            default:
            {
                Sequence seq = Tween::NewSequence();
                seq.Append(Tween::LocalMoveY(node, 2.0f, 0.3f))
                    .Insert(0.4f, Tween::ScaleX(node, 0.0f, 0.3f))
                    .InsertCallback(0.6f, [this] { ++updates; })
                    .Append(Tween::ScaleX(node, 1.0f, 0.3f))
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            }
            }
        }
        // Two frames: the tweens join the running list and read their start values.
        Step();
        Step();
    }
    ~World()
    {
        app.reset();
        TweenManager::ResetStatics();
    }
    void Step() { TweenManager::Instance().FrameUpdate(FRAME, FRAME); }
};

void BM_TweenFrame(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    Korvel::Bench::MeasureWithAllocs(state, [&] { world.Step(); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(world.updates);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

// Start, run and finish short tweens over and over: after the first round every tween object
// comes from the free list.
void BM_TweenChurn(benchmark::State& state)
{
    World world(0);
    Scene* scene = world.app->LoadScene(std::make_unique<Scene>("Churn"));
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i)
    {
        nodes.push_back(scene->CreateRoot("C"));
    }
    auto round = [&]
    {
        for (Node* node : nodes)
        {
            Tween::LocalRotateBy(node, -90.0f, 0.0f);
        }
        world.Step();
        world.Step();
    };
    round();
    Korvel::Bench::MeasureWithAllocs(state, round);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenChurn);

} // namespace

BENCHMARK_MAIN();
