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
#include <sqlite3.h>

#include <filesystem>
#include <thread>

namespace
{

using namespace Korvel;

// Takes records and drops them: the push path alone.
struct DroppingOutbox final : IAnalyticsOutbox
{
    // Counts from the outbox's creation, so anything added during the fixture's start-up frames is
    // included too.
    uint64_t records = 0;
    // The record is taken by value and destroyed on return, so the cost of freeing it stays in the
    // measured push.
    void Add(AnalyticsRecord) override { ++records; }
};

// The push path from the first frames on (the SDK set-ups answer within them).
struct PushBench : Bench::ServicesScene
{
    // The lambda may capture the parameter by reference and move from it, because the base
    // constructor calls it once, before returning. The ten frames advance the manual clock by
    // 10/60 s, about 0.17 s.
    explicit PushBench(std::shared_ptr<IAnalyticsOutbox> outbox)
        : ServicesScene(
              [&outbox](ServicesController& controller)
              {
                  controller.config =
                      ServicesConfig::LoadFile(ContentPaths::Find().Config(ServicesConfig::FILE_NAME));
                  // Has to be set before the scene loads, which is why it is done in the configure
                  // step.
                  controller.analyticsOutbox = std::move(outbox);
              },
              10)
    {
    }
    void Push()
    {
        // The parameters are built anew for each push because PushEvent is given them by move;
        // building them is part of the measured cost.
        AnalyticParams params;
        params["level"] = 12;
        params["time"] = 31;
        services->PushEvent("game_over", 1.0f, std::move(params));
    }
};

void BM_PushEvent(benchmark::State& state)
{
    // The benchmark keeps its own share of the outbox, to read the count after the loop.
    auto outbox = std::make_shared<DroppingOutbox>();
    PushBench bench(outbox);
    Bench::MeasureWithAllocs(state, [&] { bench.Push(); });
    // Records per push, which shows how many sink records one event turns into.
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(outbox->records) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PushEvent)->Unit(benchmark::kMicrosecond);

// The floor for BM_PushEvent: the same event, made once, appended to a vector by copy.
void BM_PushEventFloor(benchmark::State& state)
{
    struct Pushed
    {
        std::string name;
        float value;
        AnalyticParams params;
    };
    Pushed event{"game_over", 1.0f, {}};
    event.params["level"] = 12;
    event.params["time"] = 31;
    constexpr size_t KEPT = 4096;
    std::vector<Pushed> events;
    // Capacity for the full 4096 events is reserved before the measurement, so the vector itself
    // does not allocate in the loop; what is counted comes from copying the event.
    events.reserve(KEPT);
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 events.push_back(event);
                                 if (events.size() == KEPT)
                                 {
                                     // Clearing destroys the copies but keeps the capacity, so
                                     // memory stays bounded however many iterations run.
                                     events.clear();
                                 }
                             });
}
BENCHMARK(BM_PushEventFloor)->Unit(benchmark::kMicrosecond);

// The same into the real outbox (its worker writes an in-memory file); allocations include the
// worker's.
void BM_PushEventToOutbox(benchmark::State& state)
{
    // Declared before the outbox and the bench, and so destroyed after them; the outbox is
    // constructed with a reference to it.
    Engine::MainThreadDispatcher dispatcher;
    auto outbox = std::make_shared<AnalyticsOutbox>(":memory:", dispatcher);
    PushBench bench(outbox);
    Bench::MeasureWithAllocs(state, [&] { bench.Push(); });
    // Runs after the measurement has ended: whatever the worker still has to write then is in
    // neither the time nor the allocation count.
    outbox->WaitIdle();
}
BENCHMARK(BM_PushEventToOutbox)->Unit(benchmark::kMicrosecond);

// The outbox at its cap of 100,000 events: every event written drops the oldest. A file in the
// temporary folder, the sinks' own record shape; events per second over batches of 1000 adds.
constexpr size_t OUTBOX_CAP = 100000;
// Adds per iteration, shared with the SQLite floor so that one iteration means the same work in
// both.
constexpr int OUTBOX_BATCH = 1000;

// The process id in the name keeps benchmark programs running at the same time off each other's
// files.
std::filesystem::path OutboxFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".sqlite");
}
void RemoveOutboxFile(const std::filesystem::path& path)
{
    // SQLite can leave a write-ahead log, its shared memory file and a rollback journal beside the
    // database. Removing a file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        std::filesystem::remove(path.string() + suffix);
    }
}
AnalyticsRecord OutboxRecord(int i)
{
    AnalyticsRecord record{"firebase", "event", "play_level", 1.0, JsonValue::object()};
    // The level runs through 0 to 499 again and again while the count keeps growing: 1234 gives
    // level 234 and count 1234.
    record.params["level"] = i % 500;
    record.params["count"] = i;
    return record;
}

void BM_OutboxAtCap(benchmark::State& state)
{
    auto path = OutboxFile("lumen-outbox-cap-");
    // Rows left by an earlier process with the same id would otherwise be part of the fill.
    RemoveOutboxFile(path);
    {
        Engine::MainThreadDispatcher dispatcher;
        OutboxLimits limits;
        limits.maxRows = OUTBOX_CAP;
        // A byte limit of 1 GiB, high enough for the row limit to be reached first: 100,000 rows
        // would need over 10,000 bytes each to hit it.
        limits.maxBytes = size_t{1} << 30;
        AnalyticsOutbox outbox(path.string(), dispatcher, limits);
        int next = 0;
        // Fills the outbox to its cap outside the timed loop, so that from the first iteration on
        // every add pushes an old row out.
        for (size_t i = 0; i < OUTBOX_CAP; ++i)
        {
            outbox.Add(OutboxRecord(next++));
        }
        // Without this wait, the first iteration would also be charged for writing the rest of the
        // fill.
        outbox.WaitIdle();
        int64_t events = 0;
        for (auto _ : state)
        {
            for (int i = 0; i < OUTBOX_BATCH; ++i)
            {
                outbox.Add(OutboxRecord(next++));
            }
            // The writing is done by the outbox's worker, so the iteration waits for it; otherwise
            // only the handing over would be timed.
            outbox.WaitIdle();
            events += OUTBOX_BATCH;
        }
        state.counters["events_per_s"] =
            benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
        // Guards the meaning of the result: if rows were missing or in excess, the loop did not
        // measure one drop per add.
        if (outbox.Pending() != OUTBOX_CAP)
        {
            state.SkipWithError("the outbox did not stay at its cap");
        }
    }
    // Comes after the inner block, whose end destroys the outbox that uses the file.
    RemoveOutboxFile(path);
}
// Real time is needed because the work happens on another thread, which the main thread's CPU time
// leaves out. The rate counter is divided by the same clock.
BENCHMARK(BM_OutboxAtCap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The floor for BM_OutboxAtCap: plain SQLite doing the same insert-and-drop on the same table in
// a file set up alike, one transaction per 1000 events, the statements prepared once, the
// bodies as long as the outbox's.
void BM_OutboxAtCapFloor(benchmark::State& state)
{
    auto path = OutboxFile("lumen-outbox-floor-");
    RemoveOutboxFile(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE events (row INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, bytes "
                 "INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* drop = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events (body, bytes) VALUES (?, ?)", -1, &insert, nullptr);
    // Row numbers only grow, so the smallest is the oldest. As the row is the table's integer
    // primary key, SQLite finds it at the start of the table without a scan.
    sqlite3_prepare_v2(db, "DELETE FROM events WHERE row = (SELECT MIN(row) FROM events)", -1, &drop,
                       nullptr);
    // One body serves all rows, so building strings is not part of the floor.
    const std::string body(OutboxRecord(0).params.dump().size() + 110, 'x');
    auto add = [&]
    {
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
        // SQLITE_STATIC tells SQLite not to copy the text, so the body must live until the
        // statement is done with it.
        sqlite3_bind_text(insert, 1, body.c_str(), static_cast<int>(body.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(body.size()));
        sqlite3_step(insert);
    };
    // A single transaction for the whole fill avoids 100,000 separate commits.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < OUTBOX_CAP; ++i)
    {
        add();
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    int64_t events = 0;
    for (auto _ : state)
    {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < OUTBOX_BATCH; ++i)
        {
            // Insert first, then drop: the table goes to 100,001 rows and back to 100,000, so its
            // size is the same at each step of the loop.
            add();
            sqlite3_reset(drop);
            sqlite3_step(drop);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        events += OUTBOX_BATCH;
    }
    state.counters["events_per_s"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    // Statements must be finalized before the close, which SQLite refuses while any are left.
    sqlite3_finalize(insert);
    sqlite3_finalize(drop);
    sqlite3_close(db);
    RemoveOutboxFile(path);
}
BENCHMARK(BM_OutboxAtCapFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CollectorIngest(benchmark::State& state)
{
    // One iteration posts 8 * 10 * 100 = 8000 events.
    constexpr int CLIENTS = 8;
    constexpr int BATCHES = 10;
    constexpr int EVENTS = 100;
    auto path =
        std::filesystem::temp_directory_path() / ("lumen-ingest-" + std::to_string(::getpid()) + ".sqlite");
    {
        Collector::EventStore store(path.string());
        Collector::Server server(store);
        // Port 0 asks for any free port; the clients connect to the one that Start returns.
        int port = server.Start("127.0.0.1", 0);
        // Part of every event id, so that ids do not repeat from one iteration to the next.
        uint64_t round = 0;
        int64_t events = 0;
        for (auto _ : state)
        {
            ++round;
            std::vector<std::thread> clients;
            for (int c = 0; c < CLIENTS; ++c)
            {
                // The client number is captured by value because the loop changes it while threads
                // run. The rest is captured by reference, which holds because the threads are
                // joined before the iteration ends.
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
                                // The last part numbers a client's events 0 to 999 within the
                                // round: client 3, round 2, batch 4, event 7 gives c3-2-407.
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
                            // The reply is not looked at here; a batch that did not arrive shows
                            // up in the count after the loop.
                            client.Post("/v1/batch", batch.dump(), "application/json");
                        }
                    });
            }
            // Joining within the iteration makes its time last until the slowest client is done.
            // Starting the threads and building the JSON are included.
            for (auto& t : clients)
            {
                t.join();
            }
            events += CLIENTS * BATCHES * EVENTS;
        }
        state.counters["events_per_s"] =
            benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
        // As the ids are all different, the store must hold exactly as many events as were sent:
        // fewer means loss, more means duplicates.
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
// A fixed count of five iterations puts 40,000 events into the store, so runs are compared at the
// same database size.
BENCHMARK(BM_CollectorIngest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
