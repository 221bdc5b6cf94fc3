// The outbox on disk and its sender against a loopback server: bounds, ids that survive a
// retry, back-off, refused batches and the bounded flush.
#include "services/AnalyticsOutbox.h"

#include "common/LoopbackServe.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/mman.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <numeric>
#include <set>
#include <thread>

namespace Korvel
{
namespace
{

using namespace std::chrono_literals;

// Drives the outbox on real files in scratch directories, and the sender over HTTP against a
// server on 127.0.0.1. Records go in through Add, WaitIdle lets the outbox settle before counts
// are read, and TakeBatch answers through a callback that the tests wait for by pumping the
// dispatcher. The kill tests fork a child that adds events and dies by SIGKILL, then open its file
// in the parent. TempDir joins the process id with a shared counter, so directories differ between
// processes and within one, and its destructor removes the whole tree.
class TempDir
{
public:
    TempDir()
    {
        m_Path = std::filesystem::temp_directory_path() /
                 ("lumen-outbox-" + std::to_string(::getpid()) + "-" + std::to_string(s_Next++));
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir() { std::filesystem::remove_all(m_Path); }
    std::string File(const char* name) const { return (m_Path / name).string(); }

private:
    static inline int s_Next = 0;
    std::filesystem::path m_Path;
};

// Fills sdk, kind, name, value and params in that order. Sequence numbers run per SDK and name, so
// events made here with the same name share one series.
AnalyticsRecord Event(const std::string& name)
{
    return {"facebook", "event", name, 1.0, JsonValue::object()};
}

// Turns the callback of TakeBatch into a plain return value by pumping the dispatcher until the
// callback has set done. With 200 waits of up to 20 ms it gives up after about 4 seconds; the
// expectation then fails and the caller gets an empty batch. Taking doesn't remove rows: they stay
// pending until Remove or Refuse is called with them.
OutboxBatch TakeNow(AnalyticsOutbox& outbox, Engine::MainThreadDispatcher& dispatcher, size_t max)
{
    OutboxBatch taken;
    bool done = false;
    outbox.TakeBatch(max,
                     [&](OutboxBatch b)
                     {
                         taken = std::move(b);
                         done = true;
                     });
    for (int i = 0; i < 200 && !done; ++i)
    {
        dispatcher.WaitForWork(20ms);
        dispatcher.Pump();
    }
    EXPECT_TRUE(done);
    return taken;
}

TEST(Outbox, KeepsTheNewestWithinItsBoundsAndAcrossReopening)
{
    TempDir dir;
    Engine::MainThreadDispatcher dispatcher;
    std::string install;
    {
        // The first bound is 5 events. Eight adds push out e0, e1 and e2, which makes 3 dropped,
        // and e3 to e7 stay as the 5 pending.
        AnalyticsOutbox outbox(dir.File("o.sqlite"), dispatcher, {5, size_t{1} << 20});
        for (int i = 0; i < 8; ++i)
        {
            outbox.Add(Event("e" + std::to_string(i)));
        }
        outbox.WaitIdle();
        EXPECT_EQ(outbox.Dropped(), 3u);
        EXPECT_EQ(outbox.Pending(), 5u);
        install = outbox.InstallId();
        EXPECT_EQ(install.size(), 16u);
    }
    // The second run opens the same file with the same bounds. Its one add is the sixth event, so
    // e3 goes too and e4 to e7 plus the new one remain.
    AnalyticsOutbox outbox(dir.File("o.sqlite"), dispatcher, {5, size_t{1} << 20});
    outbox.Add(Event("next run"));
    OutboxBatch batch = TakeNow(outbox, dispatcher, 10);
    JsonValue body = JsonValue::parse(batch.body);
    // The batch comes from the second outbox and the expected id from the first, so this shows
    // that the install id is kept in the file and not made anew at each start.
    EXPECT_EQ(body["install"], install);
    ASSERT_EQ(body["events"].size(), 5u);
    EXPECT_EQ(body["events"][0]["name"], "e4"); // e0 and the next run's add pushed out the oldest
    // An id is the install id, the run and the position of the Add within that run, counted from
    // 1. e4 was the fifth add of run 1, and dropping earlier events didn't renumber it; the last
    // event is the first add of run 2.
    EXPECT_EQ(body["events"][0]["id"], install + "-1-5");
    EXPECT_EQ(body["events"][4]["id"], install + "-2-1");
    outbox.Remove(batch.rows);
    outbox.WaitIdle();
    EXPECT_EQ(outbox.Pending(), 0u);
}

// A process killed right after its pushes returned: the next start has every event, numbered per
// SDK and name without a gap, and the numbering goes on from there.
TEST(Outbox, EventsAddedJustBeforeAKillAreThereAtTheNextStartNumberedWithoutGaps)
{
    TempDir dir;
    const std::string file = dir.File("o.sqlite");
    // The fork comes before this test makes a dispatcher or an outbox. Only the calling thread
    // lives on in a child, so a worker started earlier would be missing there.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child leaves this block only through SIGKILL, which runs no destructors: the outbox
        // gets no orderly close, and the directory stays for the parent to read.
        Engine::MainThreadDispatcher dispatcher;
        AnalyticsOutbox outbox(file, dispatcher);
        for (int i = 0; i < 2000; ++i)
        {
            outbox.Add(Event(i % 2 == 0 ? "even" : "odd"));
        }
        // The same name under another SDK must start a series of its own at 1 and not continue the
        // facebook one.
        outbox.Add({"firebase", "event", "even", 1.0, JsonValue::object()});
        ::kill(::getpid(), SIGKILL);
    }
    // Waiting for the child's end makes sure that nobody is still writing the file when the parent
    // opens it.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    Engine::MainThreadDispatcher dispatcher;
    AnalyticsOutbox outbox(file, dispatcher);
    outbox.Add(Event("even"));
    OutboxBatch batch = TakeNow(outbox, dispatcher, 3000);
    JsonValue events = JsonValue::parse(batch.body)["events"];
    std::map<std::string, std::vector<int64_t>> seqs;
    std::set<std::string> ids;
    for (const JsonValue& e : events)
    {
        // Numbers are collected in the order of the batch, so the comparison with 1, 2, 3 and so
        // on checks the order of the events as well as gaps and repeats.
        seqs[e["sdk"].get<std::string>() + "/" + e["name"].get<std::string>()].push_back(
            e["seq"].get<int64_t>());
        ids.insert(e["id"].get<std::string>());
    }
    std::vector<int64_t> even(1001);
    std::iota(even.begin(), even.end(), 1);
    std::vector<int64_t> odd(1000);
    std::iota(odd.begin(), odd.end(), 1);
    EXPECT_EQ(seqs["facebook/even"], even); // 1000 before the kill, the next after it
    EXPECT_EQ(seqs["facebook/odd"], odd);
    EXPECT_EQ(seqs["firebase/even"], (std::vector<int64_t>{1}));
    // 1001 even, 1000 odd and 1 firebase event make 2002, so as many distinct ids means that no
    // two events share one.
    EXPECT_EQ(ids.size(), 2002u);
}

// The worker commits many adds at once while Add journals the next ones: a kill at any moment of
// that (here after a varying number of adds, with the worker mostly inside a commit) leaves the
// next start with each event whose Add returned exactly once, numbered without a gap.
TEST(Outbox, AKillDuringTheBatchedCommitsLosesAndRepeatsNothing)
{
    // Shared memory stays common to both processes after the fork, where an ordinary variable
    // would be copied. That lets the parent read how far the child got after the child is dead.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* returned = new (shared) std::atomic<int>(0);
    for (int killAt : {300, 1024, 1500, 2600, 5000})
    {
        SCOPED_TRACE(killAt);
        TempDir dir;
        const std::string file = dir.File("o.sqlite");
        // Set back before the fork, because the mapping serves every round: a count left from the
        // last one could make the new child's killer fire at once.
        returned->store(0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Engine::MainThreadDispatcher dispatcher;
            AnalyticsOutbox outbox(file, dispatcher);
            // The killer spins on the count instead of sleeping, so the signal follows closely on
            // the chosen add while the main thread keeps adding.
            std::thread killer(
                [&]
                {
                    while (returned->load() < killAt)
                    {
                    }
                    ::kill(::getpid(), SIGKILL);
                });
            for (;;)
            {
                outbox.Add(Event("e"));
                // Counted only after Add has returned, so each counted event must be found later.
                // A kill between these two lines leaves the count one behind.
                ++*returned;
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The child goes on adding until the signal lands, so the count may be past killAt. The
        // checks below use this number and not killAt.
        const int added = returned->load();

        Engine::MainThreadDispatcher dispatcher;
        AnalyticsOutbox outbox(file, dispatcher);
        OutboxBatch batch = TakeNow(outbox, dispatcher, 100000);
        std::vector<int64_t> seqs;
        std::set<std::string> ids;
        const JsonValue events = JsonValue::parse(batch.body)["events"];
        for (const JsonValue& e : events)
        {
            seqs.push_back(e["seq"].get<int64_t>());
            ids.insert(e["id"].get<std::string>());
        }
        // The add under way when the kill came may have reached the journal too.
        ASSERT_TRUE(seqs.size() == static_cast<size_t>(added) ||
                    seqs.size() == static_cast<size_t>(added) + 1)
            << seqs.size() << " stored of " << added;
        // The expected list takes the stored size, which was checked just above. Comparing with 1
        // to that size then catches an event missing in the middle or stored twice, which a bare
        // count could hide if both happened.
        std::vector<int64_t> expected(seqs.size());
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(seqs, expected);
        EXPECT_EQ(ids.size(), seqs.size());
    }
    ::munmap(shared, sizeof(std::atomic<int>));
}

// Add writes the stored line itself: every field comes back as given, and the text is the JSON
// library's own for the same object, escapes and numbers included.
TEST(Outbox, StoresEachEventAsTheJsonOfItsFields)
{
    JsonValue params = JsonValue::object();
    params["level"] = 12;
    params["where"] = "a \"b\"";
    // The records cover quotes, backslashes, line breaks and tabs, a two-byte UTF-8 letter, a
    // control character, negative, fractional and large values, and params that are filled, empty
    // or an array.
    const std::vector<AnalyticsRecord> records = {
        {"firebase", "event", "plain", 1.0, JsonValue::object()},
        {"facebook", "property", "quote \" back \\ line\n tab\t", -3.0, params},
        {"firebase", "event", "caf\xc3\xa9 \x01", 0.125, JsonValue::object()},
        {"attribution", "event", "big", 1e15, JsonValue::object()},
        {"attribution", "event", "small", -0.0, JsonValue::object()},
        {"attribution", "event", "fraction", 1234.5678, JsonValue::array()},
    };
    TempDir dir;
    Engine::MainThreadDispatcher dispatcher;
    AnalyticsOutbox outbox(dir.File("o.sqlite"), dispatcher);
    for (const AnalyticsRecord& r : records)
    {
        outbox.Add(r);
    }
    OutboxBatch batch = TakeNow(outbox, dispatcher, 10);
    JsonValue events = JsonValue::parse(batch.body)["events"];
    ASSERT_EQ(events.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const JsonValue& e = events[i];
        SCOPED_TRACE(records[i].name);
        EXPECT_EQ(e["sdk"], records[i].sdk);
        EXPECT_EQ(e["kind"], records[i].kind);
        EXPECT_EQ(e["name"], records[i].name);
        EXPECT_EQ(e["value"].get<double>(), records[i].value);
        EXPECT_EQ(e["params"], records[i].params);
        // The number in the id counts all adds of the run, whatever their SDK or name, unlike seq,
        // which counts per SDK and name.
        EXPECT_EQ(e["id"], outbox.InstallId() + "-1-" + std::to_string(i + 1));
        // Dumping the parsed event gives the library's own text for it. Finding that text in the
        // raw body shows that key order, spacing and escapes agree as well, which the field checks
        // above can't see.
        EXPECT_NE(batch.body.find(e.dump()), std::string::npos);
    }
}

// A kill between the commit and the emptying of the pending file: its lines are stored already
// and are not stored again.
TEST(Outbox, PendingLinesAlreadyCommittedAreNotStoredTwice)
{
    TempDir dir;
    const std::string file = dir.File("o.sqlite");
    Engine::MainThreadDispatcher dispatcher;
    std::string events;
    {
        AnalyticsOutbox outbox(file, dispatcher);
        for (int i = 0; i < 3; ++i)
        {
            outbox.Add(Event("e"));
        }
        outbox.WaitIdle();
        // Taking leaves the three rows stored. Their dumped text, one event per line, recreates
        // what the pending file would still hold after such a kill.
        JsonValue batch = JsonValue::parse(TakeNow(outbox, dispatcher, 10).body);
        for (const JsonValue& e : batch["events"])
        {
            events += e.dump() + "\n";
        }
    }
    // Written after the first outbox has closed and before the next one opens. The temporary
    // stream flushes and closes at the end of this statement, so the file is complete by then.
    std::ofstream(file + ".pending-0") << events;
    AnalyticsOutbox outbox(file, dispatcher);
    outbox.WaitIdle();
    // Storing the lines a second time would give 6.
    EXPECT_EQ(outbox.Pending(), 3u);
}

// Dropped and refused events are counted apart. Five adds under a bound of 3 drop 2, and refusing
// one of the three left makes 1 refused and 2 pending. The counts are read from the path alone
// after the outbox has closed, and a file that doesn't exist gives no counts instead of zeros.
TEST(Outbox, RefusedAndDroppedEventsAreCountedInTheFile)
{
    TempDir dir;
    const std::string file = dir.File("o.sqlite");
    Engine::MainThreadDispatcher dispatcher;
    {
        AnalyticsOutbox outbox(file, dispatcher, {3, size_t{1} << 20});
        for (int i = 0; i < 5; ++i)
        {
            outbox.Add(Event("e"));
        }
        outbox.WaitIdle();
        OutboxBatch batch = TakeNow(outbox, dispatcher, 1);
        outbox.Refuse(batch.rows);
        outbox.WaitIdle();
    }
    auto counts = AnalyticsOutbox::ReadCounts(file);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->pending, 2u);
    EXPECT_EQ(counts->dropped, 2u);
    EXPECT_EQ(counts->refused, 1u);
    EXPECT_FALSE(AnalyticsOutbox::ReadCounts(dir.File("none.sqlite")).has_value());
}

// Add, WaitIdle and TakeBatch must all still return when the file can't be opened. The callback
// has to come with an empty batch, or TakeNow would use up its waits and fail.
TEST(Outbox, AnUnopenableFileStoresNothingAndSaysWhy)
{
    Engine::MainThreadDispatcher dispatcher;
    AnalyticsOutbox outbox("/nonexistent-dir/x/o.sqlite", dispatcher);
    outbox.Add(Event("lost"));
    outbox.WaitIdle();
    EXPECT_NE(outbox.OpenError().find("/nonexistent-dir/x/o.sqlite"), std::string::npos);
    EXPECT_TRUE(TakeNow(outbox, dispatcher, 10).rows.empty());
}

// A loopback server answering each batch with the next status of a script (200 after it).
class ScriptedServer
{
public:
    explicit ScriptedServer(std::vector<int> statuses) : m_Statuses(std::move(statuses))
    {
        m_Server.Post("/v1/batch",
                      [this](const httplib::Request& req, httplib::Response& res)
                      {
                          // The handler runs on the server's side while the test thread reads the
                          // lists, so both take this lock, and Bodies and Keys return copies made
                          // under it.
                          std::lock_guard lock(m_Mutex);
                          m_Bodies.push_back(req.body);
                          m_Keys.push_back(req.get_header_value("X-Write-Key"));
                          // The current body is already in the list, so n is this request's index
                          // from 0. With the script {503, 503}, requests 0 and 1 get 503 and
                          // request 2 gets 200.
                          size_t n = m_Bodies.size() - 1;
                          res.status = n < m_Statuses.size() ? m_Statuses[n] : 200;
                          res.set_content("{}", "application/json");
                      });
        // The system picks a free port, so no fixed one has to be available. Binding before
        // serving makes the port known to Url as soon as the constructor is done.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = Korvel::Testing::Serve(m_Server);
    }
    // stop has to come first: it ends the serving loop, and without that the join would wait for
    // ever.
    ~ScriptedServer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/v1/batch"; }
    std::vector<std::string> Bodies()
    {
        std::lock_guard lock(m_Mutex);
        return m_Bodies;
    }
    std::vector<std::string> Keys()
    {
        std::lock_guard lock(m_Mutex);
        return m_Keys;
    }

private:
    httplib::Server m_Server;
    std::vector<int> m_Statuses;
    std::mutex m_Mutex;
    std::vector<std::string> m_Bodies;
    std::vector<std::string> m_Keys;
    int m_Port = 0;
    std::thread m_Thread;
};

class SenderTest : public ::testing::Test
{
protected:
    // The console switch holds for the whole process, so TearDown must turn it on again for the
    // tests that follow.
    void SetUp() override { Engine::Debug::SetConsoleEnabled(false); }
    void TearDown() override { Engine::Debug::SetConsoleEnabled(true); }
    // Frames of `dt` seconds until done() or the frame budget runs out.
    template <typename F> void RunFrames(AnalyticsSender& sender, float dt, F done, int frames = 400)
    {
        // done() is asked after Pump and before FrameUpdate, so replies that have arrived are seen
        // first and a condition already met gives the sender no further frame. Running out of
        // frames is no failure by itself; the caller's expectations decide.
        for (int i = 0; i < frames; ++i)
        {
            dispatcher.WaitForWork(5ms);
            dispatcher.Pump();
            if (done())
            {
                return;
            }
            sender.FrameUpdate(dt, dt);
        }
    }

    TempDir dir;
    Engine::MainThreadDispatcher dispatcher;
};

TEST_F(SenderTest, RetriesWithTheSameIdsAfterBackingOffAndEmptiesTheOutbox)
{
    ScriptedServer server({503, 503});
    Engine::HttpClient http(dispatcher);
    AnalyticsOutbox outbox(dir.File("o.sqlite"), dispatcher);
    // The options begin with the most events in a batch and the first back-off in seconds; the
    // write key comes last.
    AnalyticsSender sender(outbox, http, server.Url(), {100, 1.0f, 60.0f, "k"});
    outbox.Add(Event("a"));
    outbox.Add(Event("b"));
    outbox.WaitIdle();
    // Frames of 0 seconds let the first request go out but use up none of the back-off that
    // follows its failure.
    RunFrames(sender, 0.0f, [&] { return sender.Failures() == 1; });
    EXPECT_FLOAT_EQ(sender.Backoff(), 1.0f);
    RunFrames(
        sender, 0.0f, [] { return false; }, 20); // no time passes: no retry
    EXPECT_EQ(server.Bodies().size(), 1u);
    // At half a second a frame, the first wait of 1 second is over in about two frames. The second
    // failure doubles the wait to 2 seconds.
    RunFrames(sender, 0.5f, [&] { return sender.Failures() == 2; });
    EXPECT_FLOAT_EQ(sender.Backoff(), 2.0f);
    RunFrames(sender, 0.5f, [&] { return sender.SentEvents() == 2; });
    outbox.WaitIdle();
    EXPECT_EQ(outbox.Pending(), 0u);
    auto bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    // Whole bodies are compared, so the last try carries the same events under the same ids as the
    // first, and a receiver can recognise repeats.
    EXPECT_EQ(bodies[0], bodies[2]);
}

// Only a batch refused as malformed is dropped; a refused key, a wrong address, a time-out, too
// many requests or a server error keep it, and it goes again after the back-off.
TEST_F(SenderTest, OnlyAMalformedBatchIsDroppedEveryOtherRefusalIsKeptAndRetried)
{
    struct Case
    {
        int status;
        bool dropped;
    };
    const Case cases[] = {{400, true},  {413, true},  {422, true},  {401, false}, {403, false},
                          {404, false}, {408, false}, {429, false}, {500, false}};
    for (const Case& c : cases)
    {
        TempDir caseDir;
        ScriptedServer server({c.status});
        Engine::HttpClient http(dispatcher);
        AnalyticsOutbox outbox(caseDir.File("o.sqlite"), dispatcher);
        // One event per batch keeps the two events in separate requests, so the fate of the first
        // can be told from that of the second.
        AnalyticsSender sender(outbox, http, server.Url(), {1, 1.0f, 60.0f, "the-key"});
        outbox.Add(Event("first"));
        outbox.Add(Event("second"));
        outbox.WaitIdle();
        RunFrames(sender, 0.25f, [&] { return sender.SentEvents() == (c.dropped ? 1u : 2u); });
        EXPECT_EQ(sender.RefusedEvents(), c.dropped ? 1u : 0u) << c.status;
        auto bodies = server.Bodies();
        // A dropped batch gives two requests, first and second, with 1 event sent. A kept one
        // gives three, first, first again and second, with 2 sent.
        ASSERT_EQ(bodies.size(), 3u - (c.dropped ? 1u : 0u)) << c.status;
        EXPECT_NE(bodies[0].find("first"), std::string::npos) << c.status;
        EXPECT_EQ(bodies[1].find("first") != std::string::npos, !c.dropped) << c.status; // sent again
        EXPECT_EQ(server.Keys(), std::vector<std::string>(bodies.size(), "the-key")) << c.status;
        outbox.WaitIdle();
        EXPECT_EQ(outbox.Pending(), 0u) << c.status;
    }
}

TEST_F(SenderTest, TheQuitFlushSendsWhatIsLeftOrGivesUpInTime)
{
    ScriptedServer server({});
    Engine::HttpClient http(dispatcher);
    AnalyticsOutbox outbox(dir.File("o.sqlite"), dispatcher);
    AnalyticsSender sender(outbox, http, server.Url(), {50, 1.0f, 60.0f, ""});
    for (int i = 0; i < 120; ++i)
    {
        outbox.Add(Event("e"));
    }
    // 120 events at 50 a batch need three requests, of 50, 50 and 20, so one Flush must go on from
    // batch to batch. There's no WaitIdle before it: events just added have to be included.
    EXPECT_TRUE(sender.Flush(dispatcher, 2000ms));
    EXPECT_EQ(sender.SentEvents(), 120u);

    // Nothing is expected to listen on this port, so the sending fails. Flush must then return
    // false within its 2000 ms, with 500 ms of slack for the test, and leave the event stored.
    AnalyticsSender nowhere(outbox, http, "http://127.0.0.1:9/v1/batch");
    outbox.Add(Event("stays"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(nowhere.Flush(dispatcher, 2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(outbox.Pending(), 1u);
}

} // namespace
} // namespace Korvel
