// The collector: batch checks with their reasons and limits, each event stored once, many
// loopback clients at once, the HTTP end's keys, CORS, rate limit and caps, and the report
// read back from a small fixture. The storage tests run on SQLite and, when the environment
// names a PostgreSQL server (LUMEN_TEST_POSTGRES, as ./test does), on PostgreSQL too.
#include "collector/Collector.h"
#include "collector/CollectorServer.h"
#include "collector/PostgresStore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace Korvel::Collector
{
namespace
{

// Names a database file that no other test object uses: the process id separates test programs
// running side by side, the counter separates objects within one. Only the path is made here;
// whoever opens it creates the file.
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
        // SQLite's write-ahead log leaves two side files next to the database. Removing a file
        // that does not exist is no error, so all three names can be tried.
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

// A fresh database on the test PostgreSQL server, dropped at the end.
class TempPostgres
{
public:
    explicit TempPostgres(const std::string& server)
        : m_Server(server), m_Name("lumen_" + std::to_string(::getpid()) + "_" + std::to_string(s_Next++))
    {
        // Process ids come round again, so a database of this name may be left from a run that was
        // cut short; CREATE would then fail.
        Admin("DROP DATABASE IF EXISTS " + m_Name);
        Admin("CREATE DATABASE " + m_Name);
    }
    // FORCE ends sessions still connected to the database, which would otherwise make the server
    // refuse the drop.
    ~TempPostgres() { Admin("DROP DATABASE IF EXISTS " + m_Name + " WITH (FORCE)"); }
    std::string Url() const { return m_Server + "/" + m_Name; }

private:
    // Runs one statement on a connection of its own to the server's "postgres" database, because a
    // database cannot be dropped from a connection to itself. The server address must therefore
    // carry no database name: one is appended here and in Url().
    void Admin(const std::string& sql)
    {
        PGconn* c = PQconnectdb((m_Server + "/postgres").c_str());
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }
    static inline int s_Next = 0;
    std::string m_Server;
    std::string m_Name;
};

// An event that passes every check, for tests to spoil or extend. Its fixed time puts all such
// events on one day, and it has no "seq", which is optional. Ids read install-session-number:
// there is no session member, so the report's session count rests on the id.
Json Event(const std::string& id, const std::string& name, Json params = Json::object(), double value = 1.0)
{
    return Json{{"id", id},     {"time", 1766577600000}, {"sdk", "facebook"},          {"kind", "event"},
                {"name", name}, {"value", value},        {"params", std::move(params)}};
}

std::string Batch(const std::string& install, std::vector<Json> events)
{
    return Json{{"install", install}, {"events", std::move(events)}}.dump();
}

// Each case pairs a body with the status and a piece of the error text. Only that piece must
// occur, so the wording round it may change, but the member's path or the limit has to be named.
TEST(CollectorBatch, RefusesBadBatchesNamingTheMemberOrTheLimit)
{
    Json bad = Event("i-1-2", "x");
    bad.erase("time");
    std::string good = Batch("i", {Event("i-1-1", "x")});
    // Replaces or adds one member of an otherwise good event, so that a refusal can only come from
    // that member.
    auto with = [](const char* member, Json value)
    {
        Json e = Event("i-1-1", "x");
        e[member] = std::move(value);
        return Batch("i", {e});
    };
    // Written as text, not through Json, to get 50000 distinct members k0, k1 and so on in one
    // object. It has to stay under MAX_BODY_BYTES, or the answer would be 413 before the members
    // are counted.
    std::string wide = R"({"install":"i","events":[{"params":{)";
    for (int i = 0; i < 50000; ++i)
    {
        wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    wide += "}}]}";
    // A parser that recurses once per bracket could run out of stack on 100000 levels, so the
    // depth limit has to act during parsing and not on the finished tree.
    const std::string deep = R"({"install":"i","events":[{"params":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}]}";
    // Strings holding a NUL are built with an explicit length, since a plain literal would end at
    // the NUL. 18446744073709551615 is the largest unsigned 64-bit number and does not fit a
    // signed one, so it must be refused and not wrap to -1.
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
        {deep, 400, "nesting deeper than the limit of 32"},
        {wide, 400, "more than the limit of 64 members"},
        {with("name", std::string(MAX_STRING_BYTES + 1, 'n')), 400, "events[0].name: string of 1025 bytes"},
        {with("params", Json{{"note", std::string(2000, 'n')}}), 400,
         "events[0].params.note: string of 2000"},
        {with("name", std::string("play\0level", 10)), 400, "events[0].name: string holds a NUL"},
        {with("params", Json{{"a", Json{{"b", std::string("x\0", 2)}}}}), 400,
         "events[0].params.a.b: string holds a NUL"},
        {with("time", 18446744073709551615ULL), 400, "events[0].time: 18446744073709551615 is outside"},
        {with("time", -1), 400, "events[0].time: -1 is outside"},
        {with("time", MAX_TIME_MS + 1), 400, "events[0].time"},
        {with("params", Json{{"level", 18446744073709551615ULL}}), 400,
         "events[0].params.level: integer out of range"},
        {with("seq", 0), 400, "events[0].seq: want an integer from 1"},
        {with("seq", "3"), 400, "events[0].seq"},
    };
    for (const auto& c : cases)
    {
        ParsedBatch r = ParseBatch(c.body);
        EXPECT_EQ(r.status, c.status) << c.reason;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    // The time limit is inclusive: MAX_TIME_MS passes, while one more was refused above.
    ParsedBatch edge = ParseBatch(with("time", MAX_TIME_MS));
    EXPECT_EQ(edge.status, 200) << edge.error;
    ParsedBatch numbered = ParseBatch(with("seq", 7));
    ASSERT_EQ(numbered.status, 200) << numbered.error;
    EXPECT_EQ(numbered.batch.events[0].seq, 7);
}

// Each storage test runs on SQLite and on the test PostgreSQL server when there is one.
class CollectorStorage : public testing::TestWithParam<std::string>
{
protected:
    // Opens the storage named by the parameter. A skip here also keeps the test body from running,
    // so Store() is not reached while m_Storage is null.
    void SetUp() override
    {
        if (GetParam() == "sqlite")
        {
            m_Storage = std::make_unique<EventStore>(m_File.Path());
            return;
        }
        const char* server = std::getenv("LUMEN_TEST_POSTGRES");
        if (!server || !*server)
        {
            GTEST_SKIP() << "LUMEN_TEST_POSTGRES names no PostgreSQL server";
        }
        m_Postgres = std::make_unique<TempPostgres>(server);
        m_Storage = std::make_unique<PostgresStore>(m_Postgres->Url());
    }
    Storage& Store() { return *m_Storage; }

private:
    // The order of these members matters. They are destroyed from the last to the first: the
    // storage closes its connection, then the PostgreSQL database is dropped, then the SQLite
    // files are removed.
    TempDb m_File;
    std::unique_ptr<TempPostgres> m_Postgres;
    std::unique_ptr<Storage> m_Storage;
};

INSTANTIATE_TEST_SUITE_P(Both, CollectorStorage, testing::Values("sqlite", "postgres"));

// Sends good, broken, repeated and mixed batches in turn and follows the counts; an event is
// recognised by its id.
TEST_P(CollectorStorage, StoresEachEventOnceAndNothingOfARefusedBatch)
{
    std::string good = Batch("i", {Event("i-1-1", "x"), Event("i-1-2", "x")});
    // The body breaks off inside the first event, and the count after it shows that nothing was
    // written.
    EXPECT_EQ(Store().Ingest(R"({"install":"i","events":[{"id":)").status, 400);
    EXPECT_EQ(Store().EventCount(), 0);
    EXPECT_EQ(Store().Ingest(good).body, (Json{{"accepted", 2}, {"duplicates", 0}}));
    // A repeated batch is not an error: the sender gets the same kind of answer with everything
    // counted as duplicates, so it can drop the batch after a lost reply.
    EXPECT_EQ(Store().Ingest(good).body, (Json{{"accepted", 0}, {"duplicates", 2}}));
    // A batch with one new event among stored ones, and events on far-apart days.
    Json old = Event("i-1-3", "x");
    // Zero and MAX_TIME_MS are the two ends of the accepted range. With the two events already
    // stored, the total becomes 4.
    old["time"] = 0;
    Json late = Event("i-1-4", "x");
    late["time"] = MAX_TIME_MS;
    EXPECT_EQ(Store().Ingest(Batch("i", {Event("i-1-1", "x"), old, late})).body,
              (Json{{"accepted", 2}, {"duplicates", 1}}));
    EXPECT_EQ(Store().EventCount(), 4);
    EXPECT_TRUE(Store().Reachable());
}

// Feeds two installs through Ingest and checks every section of the report against numbers that
// can be counted by hand from the events below.
TEST_P(CollectorStorage, ReportCountsPlayersPerLevelVariantDayAndGaps)
{
    auto level = [](int n)
    {
        return Json{{"level", n}, {"Dx", 1}, {"Dy", 1}};
    };
    auto over = [](int n, int won)
    {
        return Json{{"level", n}, {"result_level", won}};
    };
    // Adds the running number from which gaps are found; it counts per install and event name, so
    // other events in between need no number.
    auto numbered = [](Json e, int seq)
    {
        e["seq"] = seq;
        return e;
    };
    // Install a has two sessions and starts level 2 in both, the first time with a loss. Starting
    // a level twice must still count as one player.
    IngestResult a = Store().Ingest(Batch(
        "a", {Event("a-1-1", "AB_20230106", Json{{"version", "AB_20230106_v1"}}, 1),
              numbered(Event("a-1-2", "play_level", level(1)), 1), Event("a-1-3", "game_over", over(1, 1)),
              numbered(Event("a-1-4", "play_level", level(2)), 2), Event("a-1-5", "game_over", over(2, 0)),
              numbered(Event("a-2-1", "play_level", level(2)), 5), Event("a-2-2", "show_full_ad"),
              Event("a-2-3", "rev_all_ad", Json::object(), 0.02),
              Event("a-2-4", "rev_full_ad", Json::object(), 0.02)}));
    Json firebaseCopy = Event("a-1-9", "play_level", level(3));
    firebaseCopy["sdk"] = "firebase"; // counted once: only the app-events copy is read
    IngestResult b =
        Store().Ingest(Batch("b", {Event("b-1-1", "AB_20230106", Json{{"version", "AB_20230106_v2"}}, 2),
                                   numbered(Event("b-1-2", "play_level", level(1)), 2),
                                   Event("b-1-3", "game_over", over(1, 1)), firebaseCopy}));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    ASSERT_EQ(b.status, 200) << b.body.dump();
    Json r = Store().Report();
    // Level 1 was started and won by a and b; level 2 was started by a alone and not won. Level 3
    // is absent, as only the firebase copy names it.
    EXPECT_EQ(r["funnel"],
              Json::parse(R"([{"level":1,"started":2,"won":2},{"level":2,"started":1,"won":0}])"));
    // Three starts from a and one from b.
    EXPECT_EQ(r["events"]["play_level"], 4);
    // Install a stored 1, 2 and 5 of play_level (3 and 4 lost), install b only 2 (1 lost).
    EXPECT_EQ(r["gaps"], Json::parse(R"({"play_level":3})"));
    ASSERT_EQ(r["days"].size(), 1u);
    EXPECT_EQ(r["days"][0]["day"], "2025-12-24");
    EXPECT_EQ(r["days"][0]["installs"], 2);
    // The sessions are a-1, a-2 and b-1.
    EXPECT_EQ(r["days"][0]["sessions"], 3);
    // Nine events from a and three from b; the firebase copy is left out here too.
    EXPECT_EQ(r["days"][0]["events"], 12);
    EXPECT_EQ(r["days"][0]["adverts"], 1);
    // Two events carry 0.02 each, but the day shows 0.02 and not 0.04: the total and the
    // per-format revenue event describe the same money.
    EXPECT_DOUBLE_EQ(r["days"][0]["revenue"].get<double>(), 0.02);
    EXPECT_EQ(r["retention"]["Dy"], Json::parse(R"([{"Dy":1,"players":2}])"));
    ASSERT_EQ(r["abTests"].size(), 2u);
    EXPECT_EQ(r["abTests"][0]["variant"], "AB_20230106_v1");
    EXPECT_EQ(r["abTests"][0]["players"], 1);
    // Install a is the only player of this variant and got as far as level 2.
    EXPECT_DOUBLE_EQ(r["abTests"][0]["levelReached"].get<double>(), 2.0);
    // Formats are listed even when nothing was shown: only the interstitial has events here, yet
    // there are three rows and the second shows 0.
    ASSERT_EQ(r["formats"].size(), 3u);
    EXPECT_EQ(r["formats"][0]["format"], "interstitial");
    EXPECT_EQ(r["formats"][0]["shown"], 1);
    EXPECT_DOUBLE_EQ(r["formats"][0]["revenue"].get<double>(), 0.02);
    EXPECT_EQ(r["formats"][1]["shown"], 0);
    // Both renderings take the finished report, not the store, so they can be checked on the same
    // value.
    std::string html = ReportHtml(r);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<td>AB_20230106_v1</td><td>1</td><td>2.0000</td>"), std::string::npos);
    EXPECT_NE(ReportText(r).find("level 2  1  0"), std::string::npos);
}

// Opens a table without a "seq" column and expects a working report, then checks that opening a
// wrong path fails.
TEST(CollectorStore, ReadsAFileOfTheEarlierSchemaAndRefusesAMissingOne)
{
    TempDb db;
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.Path().c_str(), &raw), SQLITE_OK);
        // The table and its one row are written with plain SQL, since the store itself would
        // create its current columns.
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "CREATE TABLE events (id TEXT PRIMARY KEY, install TEXT NOT NULL, session TEXT NOT "
                         "NULL, day TEXT NOT NULL, time INTEGER NOT NULL, sdk TEXT NOT NULL, kind TEXT NOT "
                         "NULL, name TEXT NOT NULL, value REAL NOT NULL, params TEXT NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO events VALUES ('a-1-1', 'a', 'a-1', '2026-12-24', 0, 'facebook', "
                         "'event', 'play_level', 1, '{\"level\":4,\"Dx\":2}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    // With false as the second argument the store opens an existing file and does not create one.
    EventStore store(db.Path(), false);
    Json r = store.Report();
    EXPECT_EQ(r["funnel"], Json::parse(R"([{"level":4,"started":1,"won":0}])"));
    EXPECT_EQ(r["retention"]["Dx"], Json::parse(R"([{"Dx":2,"players":1}])"));
    // A try block is used because the message, with the path in it, is checked as well as the
    // type.
    try
    {
        EventStore missing(db.Path() + ".typo", false);
        ADD_FAILURE() << "a missing file was opened";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "no such database " + db.Path() + ".typo");
    }
    // The failed open must not leave an empty file behind, or the next try would find a database
    // there.
    EXPECT_FALSE(std::filesystem::exists(db.Path() + ".typo"));
}

// Fifty threads send batches at once over real connections, some of them twice, and the stored
// count must come out exact; then oversized and broken bodies go to the same server, which must
// keep answering.
TEST(CollectorServer, FiftyClientsLoseAndDuplicateNothingAndBadBodiesLeaveItServing)
{
    TempDb db;
    EventStore store(db.Path());
    Server server(store);
    // Port 0 lets the system choose a free port; Start returns the one it got.
    int port = server.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0) << server.Error();
    constexpr int CLIENTS = 50;
    constexpr int BATCHES = 200;
    std::atomic<int> failures{0};
    std::atomic<int> retries{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c)
    {
        // The counters are shared by reference, but c is copied, as the loop changes it while the
        // threads run.
        clients.emplace_back(
            [&, c]
            {
                httplib::Client client("127.0.0.1", port);
                std::string install = "c" + std::to_string(c);
                for (int b = 0; b < BATCHES; ++b)
                {
                    // Ids are unique across clients and batches, such as c7-1-20a and c7-1-20b,
                    // and stay the same on a repeat, which is what lets the store recognise it.
                    std::string id = install + "-1-" + std::to_string(b);
                    std::string body = Batch(install, {Event(id + "a", "e"), Event(id + "b", "e")});
                    // Every tenth batch goes twice, as after a lost answer; a send that got no
                    // answer is sent again, as the game's sender does.
                    for (int send = 0; send < (b % 10 == 0 ? 2 : 1); ++send)
                    {
                        bool ok = false;
                        for (int attempt = 0; attempt < 5 && !ok; ++attempt)
                        {
                            auto res = client.Post("/v1/batch", body, "application/json");
                            ok = res && res->status == 200;
                            // Counts only sends that got no answer and have another attempt left;
                            // a wrong status is tried again too, but not counted here.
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
    EXPECT_LT(retries.load(), CLIENTS * BATCHES / 100); // a closing keep-alive connection, now and then
    // 50 x 200 x 2 = 20000 events. The 20 batches each client sends twice add nothing.
    EXPECT_EQ(store.EventCount(), CLIENTS * BATCHES * 2);

    httplib::Client client("127.0.0.1", port);
    // The collector answers 413 and closes while the client still writes the body.
    std::signal(SIGPIPE, SIG_IGN);
    // The client must still read the 413 although its own write was broken off, so an answer is
    // required before its status is looked at.
    auto big = client.Post("/v1/batch", std::string(2 * MAX_BODY_BYTES, 'x'), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    // A new client, because the server closed the connection of the one before.
    httplib::Client next("127.0.0.1", port);
    auto cut = next.Post("/v1/batch", R"({"install":"z","events":[{"id":)", "application/json");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->status, 400);
    auto after = next.Post("/v1/batch", Batch("z", {Event("z-1-1", "e")}), "application/json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // Of the three bodies sent after the load, only the last was good, so the count grows by one.
    EXPECT_EQ(store.EventCount(), CLIENTS * BATCHES * 2 + 1);
    auto health = next.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

// Calls Handle directly, without a socket or a started server. A request lists method, path,
// origin, write key and body, in that order.
TEST(CollectorServer, AnswersKeysOriginsMethodsAndAddressesAsConfigured)
{
    TempDb db;
    EventStore store(db.Path());
    ServerOptions options;
    options.writeKeys = {"key-one", "key-two"};
    options.corsOrigins = {"https://play.example"};
    Server server(store, options);
    const std::string body = Batch("i", {Event("i-1-1", "x")});
    // Every call sends the same event, so only the first that gets through stores anything.
    auto post = [&](std::string key, std::string origin = "")
    {
        return server.Handle({"POST", "/v1/batch", std::move(origin), std::move(key), body});
    };
    auto header = [](const Server::Answer& a, const std::string& name)
    {
        for (const auto& [n, v] : a.headers)
        {
            if (n == name)
            {
                return v;
            }
        }
        return std::string("(none)");
    };
    // A missing key, the beginning of a valid key and a valid key with more after it are all
    // refused: keys must match whole.
    EXPECT_EQ(post("").status, 401);
    EXPECT_EQ(post("key-on").status, 401);
    EXPECT_EQ(post("key-one-and-more").status, 401);
    EXPECT_EQ(store.EventCount(), 0);
    Server::Answer fromPage = post("key-two", "https://play.example");
    EXPECT_EQ(fromPage.status, 200) << fromPage.body;
    EXPECT_EQ(header(fromPage, "Access-Control-Allow-Origin"), "https://play.example");
    // A good key is enough to be served; an origin outside the list only loses the header, without
    // which a browser keeps the answer from the page.
    EXPECT_EQ(header(post("key-one", "https://other.example"), "Access-Control-Allow-Origin"), "(none)");

    // A browser sends its preflight without the write key, so this has to succeed with an empty
    // one.
    Server::Answer preflight = server.Handle({"OPTIONS", "/v1/batch", "https://play.example", "", ""});
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), "Content-Type, X-Write-Key");
    EXPECT_EQ(header(preflight, "Access-Control-Allow-Methods"), "POST, OPTIONS");
    EXPECT_EQ(server.Handle({"OPTIONS", "/v1/batch", "https://other.example", "", ""}).status, 403);

    const struct
    {
        Server::Request request;
        int status;
        std::string reason;
    } cases[] = {
        {{"GET", "/v1/batch", "", "", ""}, 405, "method GET not allowed; POST /v1/batch"},
        {{"POST", "/v2/batch", "", "key-one", body}, 404, "no such address /v2/batch"},
        {{"GET", "/health", "", "", ""}, 200, "reachable"},
    };
    for (const auto& c : cases)
    {
        Server::Answer a = server.Handle(c.request);
        EXPECT_EQ(a.status, c.status) << c.request.path;
        EXPECT_NE(a.body.find(c.reason), std::string::npos) << a.body;
    }
    // One event was accepted, as the second good post was its duplicate. The three refusals are
    // the 401 answers; the 403, 404 and 405 answers are not counted.
    EXPECT_EQ(server.Counts().accepted.load(), 1);
    EXPECT_EQ(server.Counts().refused.load(), 3);
}

// Drives the limit with a clock the test moves by hand, so no real time has to pass.
TEST(CollectorServer, LimitsEachInstallsBatchesPerMinuteOnItsClock)
{
    TempDb db;
    EventStore store(db.Path());
    Clock::time_point now{};
    ServerOptions options;
    options.installBatchesPerMinute = 3;
    // Captures now by reference, so moving it forward below moves the server's clock as well.
    options.now = [&now]
    {
        return now;
    };
    Server server(store, options);
    int n = 0;
    auto post = [&](const std::string& install)
    {
        // The number grows with every call, refused ones included, so no event is taken for a
        // duplicate and the stored count equals the number of 200 answers.
        std::string id = install + "-1-" + std::to_string(++n);
        return server.Handle({"POST", "/v1/batch", "", "", Batch(install, {Event(id, "x")})}).status;
    };
    EXPECT_EQ(post("a"), 200);
    EXPECT_EQ(post("a"), 200);
    EXPECT_EQ(post("a"), 200);
    EXPECT_EQ(post("a"), 429);
    EXPECT_EQ(post("b"), 200);       // each install has its own allowance
    now += std::chrono::seconds(20); // a third of a minute gives one batch back
    EXPECT_EQ(post("a"), 200);
    EXPECT_EQ(post("a"), 429);
    EXPECT_EQ(store.EventCount(), 5);

    // The log counts from time zero and has nothing to say at 20 seconds, before its first minute
    // is over.
    MinuteLog log(server.Counts(), Clock::time_point{});
    EXPECT_EQ(log.Poll(now), "");
    // The two refused batches are the 429 answers above.
    EXPECT_EQ(log.Poll(Clock::time_point{} + std::chrono::minutes(1)),
              "last minute: 5 events accepted, 0 duplicates, 2 batches refused");
    // Each line gives the change since the one before, not the running totals, so a quiet minute
    // shows zeros.
    EXPECT_EQ(log.Poll(Clock::time_point{} + std::chrono::minutes(2)),
              "last minute: 0 events accepted, 0 duplicates, 0 batches refused");
}

// A raw loopback connection, for what an HTTP client would not send.
int Connect(int port)
{
    // The descriptor is returned open, and the caller has to close it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Sends one request and reads its whole answer (headers and Content-Length body), or
// everything up to the close when the server hangs up first.
std::string Exchange(int fd, const std::string& request)
{
    // MSG_NOSIGNAL turns a send on a closed connection into an error return, where SIGPIPE would
    // end the test program.
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    // An answer may come in several pieces. Zero means the server closed and a negative value an
    // error; both end the loop with what has arrived.
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
    {
        answer.append(buffer, static_cast<size_t>(got));
        size_t end = answer.find("\r\n\r\n");
        if (end == std::string::npos)
        {
            continue;
        }
        size_t length = 0;
        // A match after the end of the headers belongs to the body and is ignored. The 16 skips
        // "Content-Length: " itself; without the header the body counts as empty.
        if (size_t at = answer.find("Content-Length: "); at != std::string::npos && at < end)
        {
            length = std::stoul(answer.substr(at + 16));
        }
        // Stops by length, because a kept-alive connection stays open and another recv would wait.
        // With the headers ending at 100 and a body of 20, the answer is whole at 124 bytes.
        if (answer.size() >= end + 4 + length)
        {
            break;
        }
    }
    return answer;
}

// Checks what happens below the request handling: a port already taken, request lines that do not
// parse, and one connection too many from the same address.
TEST(CollectorServer, RefusesASecondListenerABadRequestLineAndPeersOverTheirCap)
{
    TempDb db;
    EventStore store(db.Path());
    ServerOptions options;
    options.connectionsPerPeer = 3;
    Server first(store, options);
    int port = first.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    Server second(store);
    // The first server still listens on this port, so the second must report failure and not share
    // it.
    EXPECT_EQ(second.Start("127.0.0.1", port), -1);
    EXPECT_EQ(second.Error(), "address in use");

    // The first line has no HTTP version and the second has spaces inside the method.
    for (const char* line : {"GET /v1/batch\r\n\r\n", "G E T /v1/batch HTTP/1.1\r\nHost: x\r\n\r\n"})
    {
        int bad = Connect(port);
        std::string answer = Exchange(bad, line);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer;
        // The 400 must come from reading the request line, not from looking up an address made of
        // its pieces.
        EXPECT_EQ(answer.find("no such address"), std::string::npos) << answer;
        close(bad);
    }

    // The cap on a daemon of its own, so the connections above cannot still be counted. Each
    // held connection is answered once before the next opens: the pool's threads accept in any
    // order, and only an answer proves the server has counted it.
    Server capped(store, options);
    int cappedPort = capped.Start("127.0.0.1", 0);
    ASSERT_GT(cappedPort, 0);
    // Without "Connection: close" an HTTP/1.1 connection stays open after the answer, which keeps
    // each of the three counted against the cap.
    const std::string health = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    int held[3] = {-1, -1, -1};
    for (int& fd : held)
    {
        fd = Connect(cappedPort);
        std::string answer = Exchange(fd, health);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer;
    }
    int over = Connect(cappedPort);
    // The fourth connection is closed without a single byte of answer, so the exchange returns an
    // empty string.
    EXPECT_EQ(Exchange(over, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"), "");
    close(over);
    // Turning the fourth away must not disturb those within the cap: the first held connection
    // still gets its answer.
    std::string ok = Exchange(held[0], "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(ok.substr(0, 12), "HTTP/1.1 200") << ok;
    for (int fd : held)
    {
        close(fd);
    }
}

} // namespace
} // namespace Korvel::Collector
