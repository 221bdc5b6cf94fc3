// The collector: batch checks with their reasons, each event stored once, many loopback
// clients at once, and the report read back from a small fixture.
#include "collector/Collector.h"
#include "collector/CollectorServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace Korvel::Collector
{
namespace
{

// Hands out a database path that is unique by process id and a counter, so parallel test processes
// don't share a file. It only makes the name; the store creates the file. Declare it before the
// store, so that the store is destroyed first and the files are removed after that.
class TempDb
{
public:
    TempDb()
    {
        m_Path = std::filesystem::temp_directory_path() / ("lumen-collector-" + std::to_string(::getpid()) +
                                                           "-" + std::to_string(s_Next++) + ".sqlite");
    }
    ~TempDb()
    {
        // SQLite's write-ahead log and shared-memory files sit beside the database under these
        // suffixes. Removing one that doesn't exist is not an error.
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            std::filesystem::remove(m_Path.string() + suffix);
        }
    }
    std::string Path() const { return m_Path.string(); }

private:
    static inline int s_Next = 0;
    std::filesystem::path m_Path;
};

// A complete event record. The time is the same fixed value in each one, so everything a test
// stores falls on one day. The sdk is "facebook" unless the test overwrites it.
Json Event(const std::string& id, const std::string& name, Json params = Json::object(), double value = 1.0)
{
    return Json{{"id", id},     {"time", 1766577600000}, {"sdk", "facebook"},          {"kind", "event"},
                {"name", name}, {"value", value},        {"params", std::move(params)}};
}

std::string Batch(const std::string& install, std::vector<Json> events)
{
    return Json{{"install", install}, {"events", std::move(events)}}.dump();
}

// Each case gives a body, the expected status and a fragment of the error text. The fragments are
// searched for, not compared whole, so the wording around them may change.
TEST(CollectorIngest, RefusesBadBatchesWithAReasonAndStoresNothingOfThem)
{
    TempDb db;
    EventStore store(db.Path());
    // A record that is valid but for its missing time. In the cases below it stands second, after
    // a valid one, so the reason has to name index 1 and the whole batch must be refused.
    Json bad = Event("i-1-2", "x");
    bad.erase("time");
    std::string good = Batch("i", {Event("i-1-1", "x")});
    const struct
    {
        std::string body;
        int status;
        std::string reason;
    } cases[] = {
        {"not json", 400, "not JSON"},
        {good.substr(0, good.size() / 2), 400, "not JSON"},
        {"[]", 400, "install"},
        {R"({"install": "i"})", 400, "events"},
        {Batch("i", {}), 400, "events: 0 events"},
        {Batch("i", std::vector<Json>(MAX_BATCH_EVENTS + 1, Event("i-1-1", "x"))), 400, "1001 events"},
        {Batch("i", {Event("i-1-1", "x"), bad}), 400, "events[1].time"},
        {std::string(MAX_BODY_BYTES + 1, ' '), 413, "over the limit"},
    };
    // All cases run against one store, so anything a refused batch left behind would show in the
    // count after the loop.
    for (const auto& c : cases)
    {
        IngestResult r = store.Ingest(c.body);
        EXPECT_EQ(r.status, c.status) << c.body.substr(0, 60);
        EXPECT_NE(r.body["error"].get<std::string>().find(c.reason), std::string::npos) << r.body.dump();
    }
    EXPECT_EQ(store.EventCount(), 0);
    // The id i-1-1 was already in a refused batch. Being accepted now shows that the refusal did
    // not record it either; sending the same batch again then counts it as a duplicate, still with
    // one event stored.
    EXPECT_EQ(store.Ingest(good).body, (Json{{"accepted", 1}, {"duplicates", 0}}));
    EXPECT_EQ(store.Ingest(good).body, (Json{{"accepted", 0}, {"duplicates", 1}}));
    EXPECT_EQ(store.EventCount(), 1);
}

// Two players cover the report's counts: "a" plays two sessions, wins level 1 and loses level 2,
// while "b" plays one session and wins level 1.
TEST(CollectorReport, CountsPlayersPerLevelVariantAndDay)
{
    TempDb db;
    EventStore store(db.Path());
    auto level = [](int n)
    {
        return Json{{"level", n}, {"Dx", 1}, {"Dy", 1}};
    };
    auto over = [](int n, int won)
    {
        return Json{{"level", n}, {"result_level", won}};
    };
    IngestResult a = store.Ingest(
        Batch("a", {Event("a-1-1", "AB_20230106", Json{{"version", "AB_20230106_v1"}}, 1),
                    Event("a-1-2", "play_level", level(1)), Event("a-1-3", "game_over", over(1, 1)),
                    Event("a-1-4", "play_level", level(2)), Event("a-1-5", "game_over", over(2, 0)),
                    Event("a-2-1", "play_level", level(2)), Event("a-2-2", "show_full_ad"),
                    Event("a-2-3", "rev_all_ad", Json::object(), 0.02)}));
    // This copy would add a start of level 3 and a fifth play_level if the report read it.
    Json firebaseCopy = Event("a-1-9", "play_level", level(3));
    firebaseCopy["sdk"] = "firebase"; // counted once: only the app-events copy is read
    IngestResult b =
        store.Ingest(Batch("b", {Event("b-1-1", "AB_20230106", Json{{"version", "AB_20230106_v2"}}, 2),
                                 Event("b-1-2", "play_level", level(1)),
                                 Event("b-1-3", "game_over", over(1, 1)), firebaseCopy}));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    ASSERT_EQ(b.status, 200) << b.body.dump();
    Json r = store.Report();
    // The funnel counts players, not plays: "a" starts level 2 in both sessions, yet level 2 shows
    // one start.
    EXPECT_EQ(r["funnel"],
              Json::parse(R"([{"level":1,"started":2,"won":2},{"level":2,"started":1,"won":0}])"));
    // Events are counted one by one here: three play_level from "a" and one from "b".
    EXPECT_EQ(r["events"]["play_level"], 4);
    ASSERT_EQ(r["days"].size(), 1u);
    EXPECT_EQ(r["days"][0]["installs"], 2);
    // Sessions follow the middle number of the ids: a-1, a-2 and b-1 make three.
    EXPECT_EQ(r["days"][0]["sessions"], 3);
    EXPECT_EQ(r["days"][0]["adverts"], 1);
    EXPECT_DOUBLE_EQ(r["days"][0]["revenue"].get<double>(), 0.02);
    EXPECT_EQ(r["retention"]["Dy"], Json::parse(R"([{"Dy":1,"players":2}])"));
    ASSERT_EQ(r["abTests"].size(), 2u);
    EXPECT_EQ(r["abTests"][0]["variant"], "AB_20230106_v1");
    // Only "a" is in variant v1, and the highest level it played is 2.
    EXPECT_DOUBLE_EQ(r["abTests"][0]["levelReached"].get<double>(), 2.0);
    EXPECT_NE(ReportHtml(r).find("<svg"), std::string::npos);
    EXPECT_NE(ReportText(r).find("level 2  1  0"), std::string::npos);
}

// Checks that concurrent clients neither lose nor double an event, and that oversized and
// truncated bodies get an answer without stopping the server.
TEST(CollectorServer, FiftyClientsLoseAndDuplicateNothingAndBadBodiesLeaveItServing)
{
    TempDb db;
    EventStore store(db.Path());
    Server server(store);
    // Port 0 asks the system for a free port; Start returns the one in use.
    int port = server.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    constexpr int CLIENTS = 50;
    constexpr int BATCHES = 200;
    // The client threads only count problems in atomics; the checks are made on the test thread
    // once all have been joined.
    std::atomic<int> failures{0};
    std::atomic<int> retries{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c)
    {
        clients.emplace_back(
            [&, c]
            {
                httplib::Client client("127.0.0.1", port);
                std::string install = "c" + std::to_string(c);
                for (int b = 0; b < BATCHES; ++b)
                {
                    // Ids are unique over all clients and batches, such as c7-1-30a and c7-1-30b,
                    // so only a deliberate or retried resend can repeat one.
                    std::string id = install + "-1-" + std::to_string(b);
                    std::string body = Batch(install, {Event(id + "a", "e"), Event(id + "b", "e")});
                    // Every tenth batch goes twice, as after a lost answer; a send that got no
                    // answer is sent again, as the game's sender does.
                    for (int send = 0; send < (b % 10 == 0 ? 2 : 1); ++send)
                    {
                        bool ok = false;
                        // Up to five attempts per send. An answer other than 200 is also tried
                        // again, but only missing answers count as retries, and the fifth miss
                        // counts as a failure instead.
                        for (int attempt = 0; attempt < 5 && !ok; ++attempt)
                        {
                            auto res = client.Post("/v1/batch", body, "application/json");
                            ok = res && res->status == 200;
                            retries += (!res && attempt < 4) ? 1 : 0;
                        }
                        failures += ok ? 0 : 1;
                    }
                }
            });
    }
    for (auto& t : clients)
    {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // The limit is 50 * 200 / 100 = 100 retries, against 11000 sends: 220 from each client, as 20
    // of its 200 batches go twice.
    EXPECT_LT(retries.load(), CLIENTS * BATCHES / 100); // a closing keep-alive connection, now and then
    // 50 * 200 * 2 = 20000 events, with the doubled batches adding nothing.
    EXPECT_EQ(store.EventCount(), CLIENTS * BATCHES * 2);

    httplib::Client client("127.0.0.1", port);
    auto big = client.Post("/v1/batch", std::string(2 * MAX_BODY_BYTES, 'x'), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    auto cut = client.Post("/v1/batch", R"({"install":"z","events":[{"id":)", "application/json");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->status, 400);
    auto after = client.Post("/v1/batch", Batch("z", {Event("z-1-1", "e")}), "application/json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // Just the one event from the last, valid batch has been added, so the cut body for the same
    // install left no trace.
    EXPECT_EQ(store.EventCount(), CLIENTS * BATCHES * 2 + 1);
}

} // namespace
} // namespace Korvel::Collector
