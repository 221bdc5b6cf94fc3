// The hub's per-frame dispatch and event delivery, with heap allocations per iteration.
#include "AllocCounter.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "frame/EventController.h"
#include "frame/EventList.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Korvel
{
namespace
{

constexpr int CONTROLLER_COUNT = 15;

class BenchController : public BaseBehaviour_, public IController, public IEventListener, public IEventUpdate
{
public:
    int updates = 0;
    int handled = 0;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override {}
    void BehaviourUpdate(float) override { ++updates; }
    void OnEventRaise(std::string_view gameEvent, EventParam) override
    {
        // Listeners compare names and ignore what they do not handle.
        if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            ++handled;
        }
    }
};

struct HubScene
{
    Engine::ManualClock clock;
    std::unique_ptr<Engine::App> app;
    EventController* hub = nullptr;

    HubScene()
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        app = std::make_unique<Engine::App>(&clock);
        auto scene = std::make_unique<Engine::Scene>("Bench");
        Engine::Node* root = scene->CreateRoot("Hub");
        hub = root->AddComponent<EventController>();
        for (int i = 0; i < CONTROLLER_COUNT; ++i)
        {
            root->CreateChild("Controller" + std::to_string(i))->AddComponent<BenchController>();
        }
        app->LoadScene(std::move(scene));
        app->Step(1.0 / 60);
    }
    ~HubScene()
    {
        app.reset();
        EventController::ResetStatics();
    }
};

void BM_HubFrame15(benchmark::State& state)
{
    HubScene scene;
    Bench::MeasureWithAllocs(state, [&] { scene.hub->Update(); });
}
BENCHMARK(BM_HubFrame15);

void BM_RaiseEvent15(benchmark::State& state)
{
    HubScene scene;
    const EventParam param;
    Bench::MeasureWithAllocs(state,
                             [&] { EventController::RaiseEvent(EventList::GamePlay::SHOP_ADD_GOLD, param); });
}
BENCHMARK(BM_RaiseEvent15);

// The floor for BM_RaiseEvent15: the least work the same delivery needs, written plainly.
// Fifteen listeners behind a virtual call, each comparing the event name.
class FloorListener
{
public:
    virtual ~FloorListener() = default;
    virtual void OnEvent(std::string_view gameEvent, const EventParam& param) = 0;
};

class FloorCounter : public FloorListener
{
public:
    int handled = 0;
    // The hub's listeners live in other translation units, so the floor's calls are real calls too.
    [[gnu::noipa]] void OnEvent(std::string_view gameEvent, const EventParam&) override
    {
        if (gameEvent == EventList::GamePlay::LEVEL_WIN)
        {
            ++handled;
        }
    }
};

void BM_RaiseEvent15Floor(benchmark::State& state)
{
    std::vector<std::unique_ptr<FloorListener>> listeners;
    for (int i = 0; i < CONTROLLER_COUNT; ++i)
    {
        listeners.push_back(std::make_unique<FloorCounter>());
    }
    const EventParam param;
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 for (auto& listener : listeners)
                                 {
                                     // Hides the listener's type, so the call stays virtual.
                                     FloorListener* target = listener.get();
                                     benchmark::DoNotOptimize(target);
                                     target->OnEvent(EventList::GamePlay::SHOP_ADD_GOLD, param);
                                 }
                             });
}
BENCHMARK(BM_RaiseEvent15Floor);

// A whole stepped engine frame around the hub, for context.
void BM_AppFrameHub15(benchmark::State& state)
{
    HubScene scene;
    Bench::MeasureWithAllocs(state, [&] { scene.app->Step(1.0 / 60); });
}
BENCHMARK(BM_AppFrameHub15);

} // namespace
} // namespace Korvel

BENCHMARK_MAIN();
