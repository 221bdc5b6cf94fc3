// The time server, the day counters, the location and the clock text, against a loopback server
// that answers well and badly. Requests go through the engine's HTTP client; results arrive on
// this thread from the dispatcher the test pumps.
#include "common/ClosedPort.h"
#include "common/LogCapture.h"
#include "common/LoopbackServe.h"
#include "data/JsonSerializerModule.h"
#include "data/SettingsStoreModule.h"
#include "engine/Dispatcher.h"
#include "engine/HttpClient.h"
#include "engine/SettingsStore.h"
#include "services/RetentionModule.h"
#include "services/TimeModule.h"
#include "services/TimeServerModule.h"
#include "services/UserLocationIP.h"
#include "tools/DateTime.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Korvel
{
namespace
{

using namespace std::chrono_literals;
using Engine::LogType;

// The good answer and two of the malformed ones are built around this same number, so those cases
// differ only in the text around it.
constexpr int64_t UNIX_SECONDS = 1'700'000'000; // 2023-11-14 22:13:20 UTC

using Korvel::Testing::ClosedPort;

// A loopback server with one path per kind of answer. "/silent" and "/trickle" hold their
// request until the test ends, so the client's time-out is what ends them.
class LoopbackServer
{
public:
    // Paths are registered and the port is bound before the serving thread starts, so Url can be
    // used as soon as the constructor returns.
    LoopbackServer()
    {
        // Registers a path with a fixed answer. The handler runs long after this lambda has
        // returned, so it holds its own copies of body and status.
        auto text = [this](const char* path, std::string body, int status = 200)
        {
            m_Server.Get(path,
                         [this, body, status](const httplib::Request&, httplib::Response& response)
                         {
                             // Fixed answers and the two held paths are counted here; requests to
                             // "/geo" are not.
                             ++hits;
                             response.status = status;
                             response.set_content(body, "text/plain");
                         });
        };
        // The trailing newline makes the client cope with white space around the number.
        text("/good", std::to_string(UNIX_SECONDS) + "\n");
        text("/json", "{\"time\":" + std::to_string(UNIX_SECONDS) + "}");
        // Starts like a valid number, so a parser that stopped at the first odd character would
        // wrongly accept it.
        text("/fraction", std::to_string(UNIX_SECONDS) + ".5");
        text("/status", "down for maintenance", 503);
        // Ten bytes over the module's own limit. The body is all digits, so its size is what is
        // wrong with it, and the test expects the request error rather than the parse error.
        text("/oversized", std::string(TimeServerModule::MAX_BODY_BYTES + 10, '7'));
        text(
            "/geo-gb",
            R"({"ipAddress":"81.2.69.160","countryCode":"GB","countryName":"United Kingdom","region":"England"})");
        text("/geo-us",
             R"({"ipAddress":"8.8.8.8","countryCode":"US","countryName":"United States","region":"CA"})");
        // Valid JSON without a country, followed by a country code of the wrong JSON type.
        text("/geo-empty", "{}");
        text("/geo-wrong", R"({"countryCode":44})");
        // Puts the "code" query parameter into the answer, so one path serves a whole table of
        // countries: "/geo?code=GB" answers with countryCode "GB".
        m_Server.Get("/geo",
                     [](const httplib::Request& request, httplib::Response& response)
                     {
                         response.set_content(R"({"ipAddress":"1.2.3.4","countryCode":")" +
                                                  request.get_param_value("code") + "\"}",
                                              "application/json");
                     });
        m_Server.Get("/silent",
                     [this](const httplib::Request&, httplib::Response& response)
                     {
                         ++hits;
                         // Nothing has been sent at this point, so the client sees an accepted
                         // connection with no answer.
                         WaitForEnd();
                         response.set_content("1", "text/plain");
                     });
        m_Server.Get("/trickle",
                     [this](const httplib::Request&, httplib::Response& response)
                     {
                         ++hits;
                         response.set_chunked_content_provider("text/plain",
                                                               [this](size_t, httplib::DataSink& sink)
                                                               {
                                                                   // Sends the start of a body and then stalls. "17"
                                                                   // would parse as a number, so a client that took the
                                                                   // partial body for a complete one would report a
                                                                   // false time.
                                                                   sink.write("17", 2);
                                                                   WaitForEnd();
                                                                   sink.done();
                                                                   return true;
                                                               });
                     });
        // The system picks a free port, so test processes running side by side do not collide.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = Korvel::Testing::Serve(m_Server);
    }
    // Held handlers are released before the server is stopped and its thread joined; otherwise the
    // join could wait until their 10 s limit runs out.
    ~LoopbackServer()
    {
        {
            // The flag changes under the mutex, so a handler that has just checked it and is about
            // to sleep cannot miss the notification.
            std::lock_guard lock(m_Mutex);
            m_Ended = true;
        }
        m_End.notify_all();
        m_Server.stop();
        m_Thread.join();
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }

    // Written by the server's handler threads and read by the test thread, hence atomic.
    std::atomic<int> hits{0};

private:
    void WaitForEnd()
    {
        std::unique_lock lock(m_Mutex);
        // The predicate covers both a wake-up without cause and an end that came before the wait
        // began. The 10 s limit keeps a handler from blocking forever.
        m_End.wait_for(lock, 10s, [this] { return m_Ended; });
    }

    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_End;
    bool m_Ended = false;
};

// Runs the body with the process in a fixed time zone (+05:30, no daylight saving).
class ZoneGuard
{
public:
    // In a POSIX TZ string the offset is what must be added to local time to get UTC, so "-5:30"
    // means five and a half hours ahead of UTC. tzset makes the C library read the new value.
    ZoneGuard()
    {
        const char* old = std::getenv("TZ");
        // The text is copied because the pointer from getenv may become invalid once setenv runs.
        // An unset variable is kept apart from an empty one.
        m_Old = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TZ", "IST-5:30", 1);
        ::tzset();
    }
    ~ZoneGuard()
    {
        // A variable that was unset is removed again; an empty TZ would not mean the same as a
        // missing one.
        if (m_Old)
        {
            ::setenv("TZ", m_Old->c_str(), 1);
        }
        else
        {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> m_Old;
};

// Joins a TimeServerModule to the loopback server, with the device clock pinned to DEVICE_NOW. The
// module gets its HTTP client and its running time through callbacks that read m_Client and
// realTime at each call, so a test can change either between requests.
class TimeLocationTest : public ::testing::Test
{
protected:
    TimeLocationTest()
        : m_Http(m_Dispatcher, Engine::HttpLimits{5s, 10s, size_t{1} << 20, 0}),
          m_QuickHttp(m_Dispatcher, Engine::HttpLimits{300ms, 400ms, size_t{1} << 20, 0}),
          time([this]() -> Engine::HttpClient* { return m_Client; }, m_Json, [this] { return realTime; })
    {
        Engine::Debug::SetConsoleEnabled(false);
        DateTime::SetNowOverride([] { return DEVICE_NOW.ticks; });
    }
    ~TimeLocationTest() override
    {
        // The override and the console switch are process-wide, so both are put back for the tests
        // that follow.
        DateTime::SetNowOverride({});
        Engine::Debug::SetConsoleEnabled(true);
    }

    // Pumps the dispatcher until the flag is set, for at most a few seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // Uses the steady clock, which the pinned device time does not affect.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            // Sleeps for at most 20 ms at a time, so the flag and the deadline are checked again
            // even when no work arrives.
            m_Dispatcher.WaitForWork(20ms);
            m_Dispatcher.Pump();
        }
        // Checked once more, because the last pump may have set the flag just as the deadline
        // passed.
        return done();
    }
    // One request; the callback's answer.
    std::optional<bool> Ask(const std::string& url, TimeCheckType type)
    {
        time.SetServerURL(url);
        time.SetCheckType(static_cast<int32_t>(type));
        // Stays empty until the callback runs, which keeps "no answer" apart from an answer of
        // false.
        std::optional<bool> answer;
        time.RequestTimeNow([&answer](bool ok) { answer = ok; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); })) << url << ": no answer";
        return answer;
    }

    static constexpr DateTime DEVICE_NOW{638'500'000'000'000'000};
    LoopbackServer server;
    // Declared before the clients that use it and after the server. Members are destroyed in
    // reverse order, so the module goes first, then the clients, the dispatcher and finally the
    // server.
    Engine::MainThreadDispatcher m_Dispatcher;
    // Answers are awaited with room for a loaded machine; only the cases about a server that
    // never finishes use the client with short time-outs.
    Engine::HttpClient m_Http;
    Engine::HttpClient m_QuickHttp;
    Engine::HttpClient* m_Client = &m_Http;
    JsonSerializerModule m_Json;
    float realTime = 1.0f;
    TimeServerModule time;
};

TEST_F(TimeLocationTest, OfflineNeverAsksAndReportsTrueEveryMinuteOnTheDeviceClock)
{
    time.SetServerURL(server.Url("/good"));
    int successes = 0;
    // The check type is left at its default here; the address is a working one, so zero hits shows
    // that the module chose not to ask.
    time.RequestTimeAuto(60.0f, [&successes](bool ok) { successes += ok ? 1 : 0; });
    // The steps end at 150 s, well before the next report would be due at 180 s, so the expected
    // count does not hang on a boundary.
    for (int second = 0; second <= 150; ++second)
    {
        realTime = 1.0f + static_cast<float>(second);
        time.Tick();
    }
    EXPECT_EQ(successes, 3); // at 0, 60 and 120 s
    EXPECT_EQ(server.hits.load(), 0);
    EXPECT_FALSE(time.IsHaveTimeNow());
    EXPECT_EQ(time.GetTimeNow(), DEVICE_NOW);
    EXPECT_EQ(time.GetTimeNowToLocal(), DEVICE_NOW);
}

TEST_F(TimeLocationTest, UnixSecondsSetTheUtcAndTheLocalSnapshot)
{
    // Must be in place before the request, since the local snapshot depends on the process's zone.
    // 22:13:20 plus 19,800 s is 03:43:20 on the next day.
    ZoneGuard zone;
    Testing::LogCapture log;
    EXPECT_EQ(Ask(server.Url("/good"), TimeCheckType::AllOnline), true);
    ASSERT_TRUE(time.IsHaveTimeNow());
    const DateTime utc = DateTime::FromDate(2023, 11, 14, 22, 13, 20);
    EXPECT_EQ(time.GetTimeNow(), utc);
    EXPECT_EQ(time.GetTimeNowToLocal(), utc.AddSeconds(5.5 * 3600));
    EXPECT_TRUE(log.Mentions("Time Server now:2023-11-14 22:13:20"));
    EXPECT_TRUE(log.Mentions("Time Server to Local now:2023-11-15 03:43:20"));
    // A snapshot: it does not move on with the device clock.
    realTime += 30.0f;
    EXPECT_EQ(time.GetTimeNow(), utc);
}

TEST_F(TimeLocationTest, EveryFaultIsLoggedAndTheCheckTypeDecidesTheAnswer)
{
    // The logged text is a fragment to look for, because the rest of a transport error can vary.
    struct Case
    {
        std::string url;
        const char* logged;
        bool timesOut = false;
    };
    // The first two bodies arrive intact and fail in parsing; the others fail as requests, which
    // is why their messages differ.
    const Case cases[] = {
        {server.Url("/json"), "error to long"},
        {server.Url("/fraction"), "error to long"},
        {server.Url("/status"), "Error get time server: status 503"},
        {server.Url("/silent"), "Error get time server: ", true},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/good", "Error get time server: "},
        {server.Url("/trickle"), "Error get time server: ", true},
        {server.Url("/oversized"), "Error get time server: "},
    };
    for (const Case& c : cases)
    {
        // The ordinary client's limits start at 5 s, which is as long as PumpUntil waits, so a
        // held request needs the short limits to fail in time.
        m_Client = c.timesOut ? &m_QuickHttp : &m_Http;
        for (TimeCheckType type : {TimeCheckType::AllOnline, TimeCheckType::Mix})
        {
            SCOPED_TRACE(c.url + (type == TimeCheckType::Mix ? " (mix)" : " (online)"));
            // A new capture for each pass, so a message from an earlier case cannot satisfy this
            // one.
            Testing::LogCapture log;
            // The same fault gives false when only the server counts and true in the mixed mode,
            // which falls back to the device clock.
            EXPECT_EQ(Ask(c.url, type), type == TimeCheckType::Mix);
            EXPECT_TRUE(log.Mentions(c.logged));
            EXPECT_FALSE(time.IsHaveTimeNow());
            EXPECT_EQ(time.GetTimeNow(), DEVICE_NOW);
        }
    }
}

TEST_F(TimeLocationTest, AFailedAnswerClearsAnEarlierResultAndASecondRequestIsDropped)
{
    EXPECT_EQ(Ask(server.Url("/good"), TimeCheckType::AllOnline), true);
    int answers = 0;
    time.SetServerURL(server.Url("/status"));
    time.RequestTimeNow([&answers](bool) { ++answers; });
    EXPECT_FALSE(time.IsHaveTimeNow()); // cleared when the request starts
    // Adds 100 instead of 1, so the total shows which callback ran: 1 means only the first, 101
    // means both.
    time.RequestTimeNow([&answers](bool) { answers += 100; });
    EXPECT_TRUE(PumpUntil([&] { return !time.IsRequesting(); }));
    // One more pump gives a stray second callback the chance to show itself.
    m_Dispatcher.Pump();
    EXPECT_EQ(answers, 1);
    // One hit for "/good" and one for "/status"; the dropped request did not reach the server.
    EXPECT_EQ(server.hits.load(), 2);
}

TEST(TimeServerBody, OnlyAWholeDecimalNumberParses)
{
    // White space is allowed around the number but not inside it, and a single sign may lead it.
    // The limits are those of int64_t: the smallest value parses, while one above the largest is
    // refused rather than clamped or wrapped.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"1700000000", 1700000000},
        {"  1700000000\r\n", 1700000000},
        {"+42", 42},
        {"-42", -42},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"1700000000.5", std::nullopt},
        {"1e9", std::nullopt},
        {"{\"t\":1}", std::nullopt},
        {"17 00", std::nullopt},
        {"+-1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [body, expected] : cases)
    {
        EXPECT_EQ(TimeServerModule::ParseUnixSeconds(body), expected) << '"' << body << '"';
    }
}

// The day counters over a stepped device clock.
class RetentionTest : public ::testing::Test
{
protected:
    // Gives the same settable time as UTC and as local time, so the counters do not depend on the
    // machine's zone.
    class FixedTime final : public ITimeServer
    {
    public:
        DateTime now;
        void SetCheckType(int32_t) override {}
        void RequestTimeAuto(float, std::function<void(bool)>) override {}
        void RequestTimeNow(std::function<void(bool)>) override {}
        bool IsHaveTimeNow() const override { return true; }
        DateTime GetTimeNowToLocal() const override { return now; }
        DateTime GetTimeNow() const override { return now; }
        void SetServerURL(const std::string&) override {}
    };

    // The process-wide settings point at m_Store. The destructor's body clears that pointer before
    // the member itself is destroyed.
    RetentionTest() { Engine::Settings::SetStore(&m_Store); }
    ~RetentionTest() override { Engine::Settings::SetStore(nullptr); }

    // Counters (Dx, Dy) after an update at this time.
    std::pair<int, int> UpdateAt(DateTime when)
    {
        clock.now = when;
        RetentionModule retention(data, clock); // a new start each time: the counters come from the store
        retention.UpdateTimeNow();
        return {retention.GetCountDate(), retention.GetCountDay()};
    }

    Engine::MemorySettingsStore m_Store;
    JsonSerializerModule m_Json;
    SettingsStoreModule data{m_Json};
    FixedTime clock;
    // Set at 20:00 so that five hours later is already the next date but not yet a whole day,
    // which separates the two counters.
    const DateTime first = DateTime::FromDate(2026, 3, 10, 20, 0, 0);
};

TEST_F(RetentionTest, CountsCalendarDaysAndDaysSinceTheFirst)
{
    EXPECT_EQ(UpdateAt(first), std::make_pair(1, 1));
    // The two defaults differ, so the comparison cannot pass when both keys are missing.
    EXPECT_EQ(data.GetString(RetentionModule::FIRST_TIME, ""),
              data.GetString(RetentionModule::LAST_TIME, "x"));
    EXPECT_EQ(UpdateAt(first.AddSeconds(3600)), std::make_pair(1, 1));     // same day
    EXPECT_EQ(UpdateAt(first.AddSeconds(5 * 3600)), std::make_pair(2, 1)); // next date, not a whole day
    EXPECT_EQ(UpdateAt(first.AddDays(1)), std::make_pair(2, 2));           // same date again, one whole day
    // Dx counts the dates on which an update ran, so the skipped days add nothing and it goes from
    // 2 to 3. Dy is the number of whole days since the first, plus one: 4 + 1 = 5.
    EXPECT_EQ(UpdateAt(first.AddDays(4)), std::make_pair(3, 5));           // the fifth day
    EXPECT_EQ(UpdateAt(first.AddDays(4).AddSeconds(60)), std::make_pair(3, 5));
}

// Dx goes up whenever the date differs from that of the last update, even if it is earlier, so it
// rises to 3 and then 4 while the clock runs backwards.
TEST_F(RetentionTest, AClockSetBackKeepsTheDayCountUnlessLessThanADay)
{
    UpdateAt(first);
    UpdateAt(first.AddDays(3)); // Dx 2, Dy 4
    // More than a whole day before the first day: negative whole days leave Dy alone.
    EXPECT_EQ(UpdateAt(first.AddDays(-2)), std::make_pair(3, 4));
    // Less than a day back: zero whole days, Dy 1.
    EXPECT_EQ(UpdateAt(first.AddSeconds(-3600)), std::make_pair(4, 1));
}

TEST_F(RetentionTest, AStoredTimeThatIsNotANumberFallsBackToNow)
{
    data.SetString(RetentionModule::FIRST_TIME, "yesterday");
    // A readable last time one day earlier makes the date differ, which gives Dx 2. The unreadable
    // first time is replaced by now, so no whole day has passed and Dy is 1.
    data.SetString(RetentionModule::LAST_TIME, std::to_string(first.AddDays(-1).ticks));
    Testing::LogCapture log;
    EXPECT_EQ(UpdateAt(first), std::make_pair(2, 1));
    EXPECT_TRUE(log.Logged(LogType::Warning, "\"yesterday\""));
}

TEST_F(TimeLocationTest, TheRegionTableResolvesInItsOrder)
{
    // Reading the table makes no request, so no client is given.
    UserLocationIP location(nullptr, m_Json);
    const auto& regions = location.Regions();
    // The order matters as much as the sizes, because a country listed in several regions belongs
    // to the first of them.
    const std::pair<const char*, size_t> sizes[] = {
        {"gdpr", 29}, {"europe", 43},        {"oceania", 15},       {"africa", 53},
        {"asia", 37}, {"north america", 30}, {"south america", 15}, {"middle east", 13}};
    // Stops the test on a mismatch, since the loop below indexes both lists with the same counter.
    ASSERT_EQ(regions.size(), std::size(sizes));
    for (size_t i = 0; i < regions.size(); ++i)
    {
        EXPECT_EQ(regions[i].first, sizes[i].first);
        EXPECT_EQ(regions[i].second.size(), sizes[i].second) << sizes[i].first;
    }
}

TEST_F(TimeLocationTest, AnswersReplaceTheInfoAndFailuresKeepIt)
{
    UserLocationIP location([this]() -> Engine::HttpClient* { return &m_Http; }, m_Json,
                            server.Url("/geo-gb"));
    EXPECT_EQ(location.GetRegion(), "");
    EXPECT_FALSE(location.IsRegionGDPR());
    auto request = [&](UserLocationIP& where)
    {
        std::optional<bool> answer;
        where.RequestInfo([&answer](bool ok) { answer = ok; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        // A request that got no answer counts as a failure here, after the check above has already
        // reported it.
        return answer.value_or(false);
    };
    EXPECT_TRUE(request(location));
    EXPECT_TRUE(location.IsHasInfo());
    EXPECT_EQ(location.GetCountryCode(), "GB");
    EXPECT_EQ(location.GetCountryName(), "United Kingdom");
    EXPECT_EQ(location.GetAddressInfo(), "81.2.69.160");
    EXPECT_EQ(location.GetRegion(), "gdpr");
    EXPECT_TRUE(location.IsRegionGDPR());

    // Each address gets a new UserLocationIP, so IsHasInfo shows what that failure alone left
    // behind. "/json/x" has no handler, so the server answers 404.
    for (const std::string& url :
         {server.Url("/geo-empty"), server.Url("/geo-wrong"), server.Url("/json/x"), server.Url("/status"),
          server.Url("/silent"), "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"})
    {
        SCOPED_TRACE(url);
        Engine::HttpClient* client = url == server.Url("/silent") ? &m_QuickHttp : &m_Http;
        UserLocationIP again([client]() -> Engine::HttpClient* { return client; }, m_Json, url);
        EXPECT_FALSE(request(again));
        EXPECT_FALSE(again.IsHasInfo());
    }
    UserLocationIP us([this]() -> Engine::HttpClient* { return &m_Http; }, m_Json, server.Url("/geo-us"));
    EXPECT_TRUE(request(us));
    EXPECT_EQ(us.GetRegion(), "north america");
    EXPECT_FALSE(us.IsRegionGDPR());
}

TEST_F(TimeLocationTest, CountryCodesMapToTheFirstRegionListingThem)
{
    // "gb" shows that case is ignored. A code that is not listed and an empty one both give an
    // empty region, which does not count as GDPR.
    const std::pair<const char*, const char*> cases[] = {
        {"NA", "africa"}, {"GD", "north america"}, {"GB", "gdpr"}, {"gb", "gdpr"}, {"NO", "europe"},
        {"AM", "europe"}, {"GE", "europe"},        {"JP", "asia"}, {"ZZ", ""},     {"", ""},
    };
    for (const auto& [code, region] : cases)
    {
        UserLocationIP location([this]() -> Engine::HttpClient* { return &m_Http; }, m_Json,
                                server.Url(std::string("/geo?code=") + code));
        bool done = false;
        location.RequestInfo([&done](bool) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_EQ(location.GetRegion(), region) << code;
        EXPECT_EQ(location.IsRegionGDPR(), std::string(region) == "gdpr") << code;
    }
}

TEST(TimeText, SecondsBecomeAClockText)
{
    // The columns are GetTimeString without and with spaces round the colons, and
    // GetTimeStringMin3, which pads to at least hours, minutes and seconds.
    struct Case
    {
        int64_t seconds;
        const char* text;
        const char* spaced;
        const char* min3;
    };
    // Leading parts that are zero are dropped, but zeros after the first part stay: 3600 gives
    // "01:00:00" and 0 still gives "00". 90061 is 86400 + 3600 + 60 + 1, one of each unit, so days
    // appear as a fourth part.
    const Case cases[] = {
        {5, "05", "05", "00:00:05"},
        {65, "01:05", "01 : 05", "00:01:05"},
        {3725, "01:02:05", "01 : 02 : 05", "01:02:05"},
        {3600, "01:00:00", "01 : 00 : 00", "01:00:00"},
        {90061, "01:01:01:01", "01 : 01 : 01 : 01", "01:01:01:01"},
        {0, "00", "00", "00:00:00"},
    };
    TimeModule module;
    for (const Case& c : cases)
    {
        module.SetTotalSeconds(c.seconds);
        EXPECT_EQ(module.GetTimeString(false), c.text) << c.seconds;
        EXPECT_EQ(module.GetTimeString(true), c.spaced) << c.seconds;
        EXPECT_EQ(module.GetTimeStringMin3(false), c.min3) << c.seconds;
    }
    // The getters return the parts of the clock text, not totals: 3725 is 3600 + 2 * 60 + 5, so
    // the minutes are 2 and not 62.
    module.SetTotalSeconds(3725);
    EXPECT_EQ(module.GetHours(), 1);
    EXPECT_EQ(module.GetMinutes(), 2);
    EXPECT_EQ(module.GetSeconds(), 5);
}

} // namespace
} // namespace Korvel
