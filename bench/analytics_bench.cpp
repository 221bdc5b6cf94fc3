// The analytics push through the three SDK sinks (enrichment, the count update in the settings
// store, the sinks' parameter conversion) into an outbox, with its allocations; and the
// collector's ingest rate with 8 loopback clients posting batches of 100 events.
#include "AllocCounter.h"
#include "BenchServices.h"

#include "collector/Collector.h"
#include "collector/CollectorServer.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "game/ContentPaths.h"
#include "services/AnalyticsOutbox.h"
#include "services/ServicesController.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

namespace
{

using namespace Korvel;

// Takes records and drops them: the push path alone.
struct DroppingOutbox final : IAnalyticsOutbox
{
    uint64_t records = 0;
    void Add(AnalyticsRecord) override { ++records; }
};

// The push path from the first frames on (the SDK set-ups answer within them).
struct PushBench : Bench::ServicesScene
{
    explicit PushBench(std::shared_ptr<IAnalyticsOutbox> outbox)
        : ServicesScene(
              [&outbox](ServicesController& controller)
              {
                  controller.config =
                      ServicesConfig::LoadFile(ContentPaths::Find().Config(ServicesConfig::FILE_NAME));
                  controller.analyticsOutbox = std::move(outbox);
              },
              10)
    {
    }
    void Push()
    {
        AnalyticParams params;
        params["level"] = 12;
        params["time"] = 31;
        services->PushEvent("game_over", 1.0f, std::move(params));
    }
};

void BM_PushEvent(benchmark::State& state)
{
    auto outbox = std::make_shared<DroppingOutbox>();
    PushBench bench(outbox);
    Bench::MeasureWithAllocs(state, [&] { bench.Push(); });
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(outbox->records) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PushEvent)->Unit(benchmark::kMicrosecond);

// The floor for BM_PushEvent: the same event made the same way and appended to a vector.
void BM_PushEventFloor(benchmark::State& state)
{
    struct Pushed
    {
        std::string name;
        float value;
        AnalyticParams params;
    };
    constexpr size_t KEPT = 4096;
    std::vector<Pushed> events;
    events.reserve(KEPT);
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 AnalyticParams params;
                                 params["level"] = 12;
                                 params["time"] = 31;
                                 events.push_back({"game_over", 1.0f, std::move(params)});
                                 if (events.size() == KEPT)
                                 {
                                     events.clear();
                                 }
                             });
}
BENCHMARK(BM_PushEventFloor)->Unit(benchmark::kMicrosecond);

// The same into the real outbox (its worker writes an in-memory file); allocations include the
// worker's.
void BM_PushEventToOutbox(benchmark::State& state)
{
    Engine::MainThreadDispatcher dispatcher;
    auto outbox = std::make_shared<AnalyticsOutbox>(":memory:", dispatcher);
    PushBench bench(outbox);
    Bench::MeasureWithAllocs(state, [&] { bench.Push(); });
    outbox->WaitIdle();
}
BENCHMARK(BM_PushEventToOutbox)->Unit(benchmark::kMicrosecond);

void BM_CollectorIngest(benchmark::State& state)
{
    constexpr int CLIENTS = 8;
    constexpr int BATCHES = 10;
    constexpr int EVENTS = 100;
    auto path =
        std::filesystem::temp_directory_path() / ("lumen-ingest-" + std::to_string(::getpid()) + ".sqlite");
    {
        Collector::EventStore store(path.string());
        Collector::Server server(store);
        int port = server.Start("127.0.0.1", 0);
        uint64_t round = 0;
        int64_t events = 0;
        for (auto _ : state)
        {
            ++round;
            std::vector<std::thread> clients;
            for (int c = 0; c < CLIENTS; ++c)
            {
                clients.emplace_back(
                    [&, c]
                    {
                        httplib::Client client("127.0.0.1", port);
                        for (int b = 0; b < BATCHES; ++b)
                        {
                            Collector::Json batch{{"install", "c" + std::to_string(c)},
                                                  {"events", Collector::Json::array()}};
                            for (int e = 0; e < EVENTS; ++e)
                            {
                                batch["events"].push_back(
                                    {{"id", "c" + std::to_string(c) + "-" + std::to_string(round) + "-" +
                                                std::to_string(b * EVENTS + e)},
                                     {"time", 1766577600000},
                                     {"sdk", "facebook"},
                                     {"kind", "event"},
                                     {"name", "play_level"},
                                     {"value", 1.0},
                                     {"params", {{"level", e}, {"count", b}}}});
                            }
                            client.Post("/v1/batch", batch.dump(), "application/json");
                        }
                    });
            }
            for (auto& t : clients)
            {
                t.join();
            }
            events += CLIENTS * BATCHES * EVENTS;
        }
        state.counters["events_per_s"] =
            benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
        if (store.EventCount() != events)
        {
            state.SkipWithError("the collector lost or duplicated events");
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::filesystem::remove(path.string() + suffix);
    }
}
BENCHMARK(BM_CollectorIngest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
