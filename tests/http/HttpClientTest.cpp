// The HTTP client against a loopback server: answers, failures, cancelling and shutdown. Every
// result must arrive through the dispatcher, on the thread that pumps it.
#include "engine/HttpClient.h"
#include "common/ClosedPort.h"
#include "common/LogCapture.h"
#include "common/LoopbackServe.h"
#include "engine/App.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Korvel::Engine
{
namespace
{

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// A latch the server's handlers wait on; opening it lets every held request finish at once.
class Gate
{
public:
    // Opening is final: the flag is never set back, so a Wait that starts later returns true at
    // once. Each test has its own gates through the fixture.
    void Open()
    {
        {
            // The flag changes under the mutex, so a waiter cannot check it, miss the change and
            // then sleep through the notification. The inner scope frees the mutex before the
            // waiters are woken.
            std::lock_guard lock(m_Mutex);
            m_Open = true;
        }
        m_Changed.notify_all();
    }
    // True when opened within maxWait.
    bool Wait(std::chrono::milliseconds maxWait)
    {
        std::unique_lock lock(m_Mutex);
        // The predicate covers a gate opened before the wait began and wake-ups without a cause.
        // On a time-out it returns the flag's current value, so a closed gate gives false.
        return m_Changed.wait_for(lock, maxWait, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

using Korvel::Testing::ClosedPort;

// Handlers run on the server's threads while the test body runs on the pumping thread; the two
// gates are how they meet. Clients are locals of the test body, so they are gone before TearDown
// stops the server.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Debug::SetConsoleEnabled(false);
        m_Server.Get("/hello",
                     [](const httplib::Request& request, httplib::Response& response)
                     {
                         response.set_header("X-Reply", "yes");
                         // A request without X-Token yields an empty value, so the body is then
                         // "hello " with its trailing space.
                         response.set_content("hello " + request.get_header_value("X-Token"), "text/plain");
                     });
        m_Server.Post("/echo",
                      [](const httplib::Request& request, httplib::Response& response)
                      {
                          response.set_header("X-Content-Type", request.get_header_value("Content-Type"));
                          // The server decodes the form field here, so a test can compare the
                          // decoded name with the raw body echoed below.
                          response.set_header("X-Name", request.get_param_value("name"));
                          response.set_content(request.body, "text/plain");
                      });
        m_Server.Get("/fail",
                     [](const httplib::Request&, httplib::Response& response)
                     {
                         response.status = 500;
                         response.set_content("boom secret-body", "text/plain");
                     });
        // Tells the test that the request has arrived, then holds the answer until release. The 5
        // s limit lets the handler end by itself if the gate is never opened.
        m_Server.Get("/hold",
                     [this](const httplib::Request&, httplib::Response& response)
                     {
                         m_Arrived.Open();
                         m_Release.Wait(5s);
                         response.set_content("late", "text/plain");
                     });
        m_Server.Get("/trickle",
                     [this](const httplib::Request&, httplib::Response& response)
                     {
                         // The wait on the release gate doubles as the pause between bytes. Up to
                         // 100 bytes at 40 ms each last about 4 s, and no single gap is long, so a
                         // limit on the total time has to end the request. Opening the gate ends
                         // the stream early.
                         response.set_chunked_content_provider(
                             "text/plain",
                             [this, sent = 0](size_t, httplib::DataSink& sink) mutable
                             {
                                 // A byte, then a pause, for far longer than the client allows.
                                 if (++sent > 100 || m_Release.Wait(40ms))
                                 {
                                     sink.done();
                                     return true;
                                 }
                                 return sink.write("x", 1);
                             });
                     });
        // Sent with a known length of 4096 bytes, so a client can refuse it from the headers
        // alone.
        m_Server.Get("/big", [](const httplib::Request&, httplib::Response& response)
                     { response.set_content(std::string(4096, 'b'), "text/plain"); });
        m_Server.Get("/big-chunked",
                     [](const httplib::Request&, httplib::Response& response)
                     {
                         // Four chunks of 1024 bytes with no length announced: the client can find
                         // the size only by counting what arrives. The fifth call sends nothing
                         // and closes the stream.
                         response.set_chunked_content_provider(
                             "text/plain",
                             [sent = 0](size_t, httplib::DataSink& sink) mutable
                             {
                                 if (++sent > 4)
                                 {
                                     sink.done();
                                     return true;
                                 }
                                 // The temporary string lives until the end of the full statement,
                                 // so its data stays valid during the write.
                                 return sink.write(std::string(1024, 'c').data(), 1024);
                             });
                     });
        // The system picks a free port, so the tests depend on no fixed one. Binding comes before
        // the server thread starts because Url needs the number.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_Port, 0);
        m_ServerThread = Korvel::Testing::Serve(m_Server);
    }

    void TearDown() override
    {
        // The gate opens first so that held and trickling handlers return at once; otherwise
        // stopping could wait for their own limits. The join comes last, since it returns only
        // after the server has stopped.
        m_Release.Open();
        m_Server.stop();
        m_ServerThread.join();
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }

    // Pumps the dispatcher until the slot is filled, for at most a few seconds; true when filled.
    bool PumpUntil(const std::optional<HttpResponse>& slot) { return PumpUntil(slot, m_Dispatcher); }
    // Callbacks run inside Pump on this same thread, so the slot needs no lock. The dispatcher is
    // a parameter because the app brings its own.
    static bool PumpUntil(const std::optional<HttpResponse>& slot, MainThreadDispatcher& dispatcher)
    {
        const auto deadline = SteadyTime::now() + 5s;
        while (!slot && SteadyTime::now() < deadline)
        {
            // Waits in short slices, so the deadline is checked again even when no work arrives.
            dispatcher.WaitForWork(50ms);
            dispatcher.Pump();
        }
        return slot.has_value();
    }

    // A callback that keeps the result and checks it runs on the pumping thread.
    HttpClient::Callback Into(std::optional<HttpResponse>& slot)
    {
        // The slot is held by reference and must outlive the request. The thread id is taken when
        // the callback is made, so Into has to be called on the thread that will pump.
        return [&slot, main = std::this_thread::get_id()](const HttpResponse& response)
        {
            EXPECT_EQ(std::this_thread::get_id(), main);
            // Checked before the slot is overwritten, or a second call would go unnoticed.
            EXPECT_FALSE(slot.has_value()) << "a callback ran twice";
            slot = response;
        };
    }

    MainThreadDispatcher m_Dispatcher;
    httplib::Server m_Server;
    std::thread m_ServerThread;
    int m_Port = 0;
    Gate m_Release; // lets held requests finish
    Gate m_Arrived; // a held request has reached the server
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndHeadersWithExtraRequestHeaders)
{
    HttpClient client(m_Dispatcher);
    std::optional<HttpResponse> result;
    client.Get(Url("/hello"), Into(result), {.headers = {{"X-Token", "t0k"}}});
    // Checked before any pump: a request counts as in flight until its callback has been
    // delivered, even if the server has already answered.
    EXPECT_EQ(client.InFlight(), 1u);
    ASSERT_TRUE(PumpUntil(result)) << "no result arrived";
    EXPECT_TRUE(result->Ok());
    EXPECT_EQ(result->error, HttpError::None);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "hello t0k");
    // The odd casing is deliberate: header lookup must ignore case, and a header that is absent
    // gives null.
    ASSERT_NE(result->Header("x-REPLY"), nullptr);
    EXPECT_EQ(*result->Header("X-Reply"), "yes");
    EXPECT_EQ(result->Header("X-Missing"), nullptr);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, FormFieldsArriveEscapedAndJsonArrivesAsItIs)
{
    HttpClient client(m_Dispatcher);
    std::optional<HttpResponse> form;
    // The second field name is the two UTF-8 bytes of a single letter. Each byte is escaped on its
    // own, giving %C3%BC.
    client.PostForm(Url("/echo"), {{"name", "a b&c=d"}, {"\xC3\xBC", "100%"}}, Into(form));
    ASSERT_TRUE(PumpUntil(form)) << "no result arrived";
    EXPECT_EQ(form->status, 200);
    // Fields keep their order, a space becomes %20 and not a plus sign, and the & and = inside the
    // value are escaped so that they cannot split the field.
    EXPECT_EQ(form->body, "name=a%20b%26c%3Dd&%C3%BC=100%25");
    EXPECT_EQ(*form->Header("X-Name"), "a b&c=d");
    EXPECT_EQ(*form->Header("X-Content-Type"), "application/x-www-form-urlencoded");

    std::optional<HttpResponse> json;
    // The space inside the value would show at once if JSON went through the form escaping.
    const std::string text = R"({"name":"a b","n":[1,2]})";
    client.PostJson(Url("/echo"), text, Into(json));
    ASSERT_TRUE(PumpUntil(json)) << "no result arrived";
    EXPECT_EQ(json->status, 200);
    EXPECT_EQ(json->body, text);
    EXPECT_EQ(*json->Header("X-Content-Type"), "application/json");
}

TEST_F(HttpClientTest, AnErrorStatusIsDeliveredAndLoggedWithoutBodyOrQuery)
{
    Testing::LogCapture log(LogType::Warning);
    HttpClient client(m_Dispatcher);
    std::optional<HttpResponse> result;
    // The query and the body each carry a marker text, which the log is searched for below.
    client.Get(Url("/fail?key=hidden-key"), Into(result));
    ASSERT_TRUE(PumpUntil(result)) << "no result arrived";
    // An answer of 500 is still an answer: the transport error stays None, the body is kept, and
    // only Ok() turns false.
    EXPECT_EQ(result->error, HttpError::None);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "boom secret-body");
    EXPECT_FALSE(result->Ok());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("GET " + Url("/fail") + " answered 500"), std::string::npos)
        << log.lines[0].text;
    EXPECT_EQ(log.lines[0].text.find("secret-body"), std::string::npos);
    EXPECT_EQ(log.lines[0].text.find("hidden-key"), std::string::npos);
}

TEST_F(HttpClientTest, TransportFailuresArriveAsErrorKindsWithAMessage)
{
    struct Case
    {
        const char* name;
        std::string url;
        HttpRequestOptions options;
        HttpError error;
    };
    // Both size cases send 4096 bytes against a cap of 1000, and the streamed one passes it within
    // its first 1024-byte chunk. The trickle delivers only a handful of bytes before its 300 ms
    // are over.
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", {}, HttpError::Connect},
        {"no answer in time", Url("/hold"), {.totalTimeout = 200ms}, HttpError::Timeout},
        {"slow trickle", Url("/trickle"), {.totalTimeout = 300ms}, HttpError::Timeout},
        {"announced length over the cap", Url("/big"), {.maxResponseBytes = 1000}, HttpError::TooLarge},
        {"streamed body over the cap", Url("/big-chunked"), {.maxResponseBytes = 1000}, HttpError::TooLarge},
        {"scheme other than http", "file:///etc/hostname", {}, HttpError::Other},
    };
    // One client serves all the cases, so a failed request must leave it fit for the next.
    HttpClient client(m_Dispatcher);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        Testing::LogCapture log(LogType::Warning);
        std::optional<HttpResponse> result;
        client.Get(c.url, Into(result), c.options);
        ASSERT_TRUE(PumpUntil(result)) << "no result arrived";
        EXPECT_EQ(result->error, c.error) << HttpErrorName(result->error) << ": " << result->message;
        EXPECT_FALSE(result->message.empty());
        // Bytes that arrived before the failure are dropped: the trickle case has received some by
        // then, yet its body must be empty.
        EXPECT_TRUE(result->body.empty());
        EXPECT_FALSE(result->Ok());
        EXPECT_TRUE(log.Logged(LogType::Warning, std::string("failed (") + HttpErrorName(c.error) + ")"));
    }
}

TEST_F(HttpClientTest, CancelCallsBackOnceWithCancelledAndDropsTheRealResult)
{
    HttpClient client(m_Dispatcher);

    // Cancelled while the server holds it.
    std::optional<HttpResponse> held;
    const HttpRequestId holdId = client.Get(Url("/hold"), Into(held));
    // Waits until the handler runs, so the cancel meets a request that is really under way and not
    // one still about to be sent.
    ASSERT_TRUE(m_Arrived.Wait(5s));
    client.Cancel(holdId);
    ASSERT_TRUE(PumpUntil(held)) << "no result arrived";
    EXPECT_EQ(held->error, HttpError::Cancelled);

    // Cancelled after its answer was posted but before it was pumped.
    std::optional<HttpResponse> answered;
    const HttpRequestId helloId = client.Get(Url("/hello"), Into(answered));
    // Returns once the answer is queued. Nothing has pumped it yet, so the cancel must still win
    // over a finished request.
    ASSERT_TRUE(m_Dispatcher.WaitForWork(5s));
    client.Cancel(helloId);
    // The repeated cancel must queue nothing: a second callback would raise the pump count to 3.
    client.Cancel(helloId);
    EXPECT_EQ(m_Dispatcher.Pump(), 2u); // the answer (dropped), then the one cancel
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->error, HttpError::Cancelled);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsAtOnceAndCallsNothingLater)
{
    int calls = 0;
    auto count = [&calls](const HttpResponse&)
    {
        ++calls;
    };
    // The dispatcher belongs to the fixture and outlives the client, so work already queued
    // remains after the client is gone.
    auto client = std::make_unique<HttpClient>(m_Dispatcher); // default 15 s time-out
    client->Get(Url("/hello"), count);
    ASSERT_TRUE(m_Dispatcher.WaitForWork(5s)); // an answer already posted, not yet pumped
    client->Get(Url("/hold"), count);
    ASSERT_TRUE(m_Arrived.Wait(5s));

    const auto start = SteadyTime::now();
    client.reset();
    // The server would hold the request for up to 5 s and the client's own limit is 15 s, so
    // finishing within 2 s shows that destruction aborts it instead of waiting.
    EXPECT_LT(SteadyTime::now() - start, 2s);
    // The answer posted earlier may still be in the queue; pumping it must not reach the callback
    // of a destroyed client.
    m_Dispatcher.Pump();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, TheAppOwnsOneClientThatAnswersThroughItsDispatcher)
{
    // Declared before the app, which holds its address, so that it is destroyed after it.
    ManualClock clock;
    App app(&clock);
    HttpClient& http = app.Http();
    EXPECT_EQ(&http, &app.Http());
    EXPECT_EQ(http.Limits().connectTimeout, 5s);
    EXPECT_EQ(http.Limits().totalTimeout, 15s);
    // The shift gives 1,048,576 bytes, one mebibyte.
    EXPECT_EQ(http.Limits().maxResponseBytes, 1u << 20);

    std::optional<HttpResponse> result;
    http.Get(Url("/hello"), Into(result));
    // Results go to the app's dispatcher; pumping the fixture's own would never fill the slot.
    ASSERT_TRUE(PumpUntil(result, app.Dispatcher())) << "no result arrived";
    EXPECT_EQ(result->body, "hello ");
}

} // namespace
} // namespace Korvel::Engine
