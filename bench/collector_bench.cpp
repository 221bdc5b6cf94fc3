// The collector's report over 1,000,000 stored events (SQLite) against its floor: one plain
// GROUP BY over the same file (every row read once, counted per day and name, with the
// distinct installs), through the SQLite library directly. The goal is a ratio of at most 3
// (1.67 s against 0.58 s, 2.9x, when written).
#include "collector/Collector.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{

using namespace Korvel::Collector;

constexpr int EVENTS = 1000000;
constexpr int INSTALLS = 5000;

// A file of EVENTS events as a game fleet sends them: each install plays levels (start, end,
// adverts, revenue), reports its A/B variants, and every push goes to two SDKs.
const std::string& Fixture()
{
    static const std::string s_Path = []
    {
        auto path = std::filesystem::temp_directory_path() /
                    ("lumen-report-" + std::to_string(::getpid()) + ".sqlite");
        EventStore store(path.string());
        // Install by install, a batch per install: step s of an install is its s-th push.
        const int perInstall = EVENTS / INSTALLS / 2;
        for (int install = 0; install < INSTALLS; ++install)
        {
            Batch batch;
            batch.install = "i" + std::to_string(install);
            for (int step = 0; step < perInstall; ++step)
            {
                int level = 1 + step / 4;
                const char* names[] = {"play_level", "game_over", "show_full_ad", "rev_all_ad"};
                const char* name = step == 0 ? "AB_20230106" : names[step % 4];
                for (const char* sdk : {"facebook", "firebase"})
                {
                    Event e;
                    e.session = batch.install + "-" + std::to_string(1 + step / 40);
                    e.id = e.session + "-" + std::to_string(step) + sdk;
                    e.time = 1766577600000 + int64_t{step / 40} * 86400000 + install;
                    e.sdk = sdk;
                    e.kind = "event";
                    e.name = name;
                    e.value = step % 4 == 3 ? 0.002 : 1.0;
                    e.level = level;
                    e.resultLevel = step % 4 == 1 ? std::optional<int64_t>(1) : std::nullopt;
                    e.dx = 1 + step / 40;
                    e.dy = 1 + step / 40;
                    e.seq = step + 1;
                    if (step == 0)
                    {
                        e.variant = install % 2 ? "AB_20230106_v1" : "AB_20230106_v2";
                    }
                    e.params = R"({"level":)" + std::to_string(level) + R"(,"count":)" +
                               std::to_string(step) + R"(,"Dx":)" + std::to_string(*e.dx) + R"(,"Dy":)" +
                               std::to_string(*e.dy) + "}";
                    batch.events.push_back(std::move(e));
                }
            }
            store.Store(batch);
        }
        return path.string();
    }();
    return s_Path;
}

void BM_CollectorReport1M(benchmark::State& state)
{
    EventStore store(Fixture(), false);
    for (auto _ : state)
    {
        Json report = store.Report();
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_CollectorReport1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CollectorReportFloor1M(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Fixture().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT day, name, COUNT(*), COUNT(DISTINCT install) FROM events GROUP BY day, name", -1,
            &stmt, nullptr);
        int64_t rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            rows += sqlite3_column_int64(stmt, 2);
        }
        sqlite3_finalize(stmt);
        if (rows != EVENTS)
        {
            state.SkipWithError("the floor did not read every row");
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_CollectorReportFloor1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::filesystem::remove(Fixture() + suffix);
    }
    return 0;
}
