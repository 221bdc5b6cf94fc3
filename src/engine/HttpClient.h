// The engine's HTTP client: GET, form POST and JSON POST over http and https.
//
// Transfers run on one worker thread of the client's own; their results come back through the
// main-thread dispatcher, so callbacks always run on the main thread, inside its Pump. The two
// threads meet only in the client's request and cancel queues (behind its mutex) and in the
// dispatcher.
//
// Cancelling: Cancel(id) calls the callback once, from the next Pump, with HttpError::Cancelled
// (a result that was already on its way is dropped). Destroying the client aborts everything in
// flight at once, joins the worker and calls no callback of any request again, even one whose
// result was already posted.
#pragma once

#include "engine/Dispatcher.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Korvel::Engine
{

enum class HttpError : uint8_t
{
    None,      // an answer arrived (whatever its status)
    Connect,   // refused, unreachable, or the host name did not resolve
    Timeout,   // the connect or the total time-out passed
    TooLarge,  // the answer was bigger than the size cap; its body is dropped
    Cancelled, // Cancel was called
    Other,     // TLS, protocol and every other transport failure
};

const char* HttpErrorName(HttpError error);

enum class HttpMethod : uint8_t
{
    Get,
    Post,
};

using HttpHeader = std::pair<std::string, std::string>;

struct HttpResponse
{
    HttpError error = HttpError::None;
    std::string message; // what went wrong, empty when error is None
    long status = 0;     // the answer's status code, 0 when none arrived
    std::string body;
    std::vector<HttpHeader> headers; // names in lower case, in arrival order

    // A 2xx answer.
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    // The first header of that name (any case), null when absent.
    const std::string* Header(std::string_view name) const;
    // What went wrong, for a log line: the error's name and message, or the answer's status.
    std::string Failure() const;
};

// Limits of a client, and of one request where it overrides them.
struct HttpLimits
{
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    size_t maxResponseBytes = size_t{1} << 20;
    long maxRedirects = 3; // redirects are followed to http and https only
};

struct HttpRequestOptions
{
    std::vector<HttpHeader> headers{};
    std::optional<std::chrono::milliseconds> connectTimeout{};
    std::optional<std::chrono::milliseconds> totalTimeout{};
    std::optional<size_t> maxResponseBytes{};
};

using HttpRequestId = uint64_t;

class HttpClient
{
public:
    using Callback = std::function<void(const HttpResponse& response)>;

    // The dispatcher must outlive the client.
    explicit HttpClient(MainThreadDispatcher& dispatcher, HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The limits of requests sent from now on, unless a request's options override them.
    const HttpLimits& Limits() const { return m_Limits; }

    HttpRequestId Get(std::string url, Callback callback, HttpRequestOptions options = {});
    // Fields are escaped and sent as application/x-www-form-urlencoded.
    HttpRequestId PostForm(std::string url, const std::vector<HttpHeader>& fields, Callback callback,
                           HttpRequestOptions options = {});
    // The body is sent as it is, as application/json.
    HttpRequestId PostJson(std::string url, std::string json, Callback callback,
                           HttpRequestOptions options = {});
    // Any request; the callback runs once, from a later Pump of the dispatcher.
    HttpRequestId Send(HttpMethod method, std::string url, std::string body, Callback callback,
                       HttpRequestOptions options);

    // No effect on a request that has already been delivered or cancelled.
    void Cancel(HttpRequestId id);
    // Requests whose callback has not run yet.
    size_t InFlight() const { return m_Callbacks->size(); }

    // "a=1&b=x%20y": each name and value escaped.
    static std::string FormEncode(const std::vector<HttpHeader>& fields);
    // Every byte but the unreserved ones (letters, digits, "-._~") as "%XX" (so a space is
    // "%20", never "+").
    static std::string PercentEncode(std::string_view text);

private:
    struct Job;
    struct Transfer;
    using CallbackMap = std::unordered_map<HttpRequestId, Callback>;

    // The worker's loop: adopts new requests, drops cancelled ones, moves every transfer on.
    void Run();
    // Main thread: answers a cancelled request's callback ("cancelled") on the next pump, unless
    // the client is gone by then.
    void AnswerCancelled(Callback callback);
    // Worker side: posts a result; on the main thread it logs a failure and calls the callback.
    void Deliver(HttpRequestId id, HttpResponse response, const std::string& what);
    // Worker side: turns a finished transfer (with its libcurl result code) into a result.
    void Finish(Transfer& transfer, int code);

    MainThreadDispatcher& m_Dispatcher;
    HttpLimits m_Limits;
    HttpRequestId m_NextId = 1;
    // Main thread only. Posted results hold a weak reference, so none runs once the client is gone.
    std::shared_ptr<CallbackMap> m_Callbacks = std::make_shared<CallbackMap>();
    std::weak_ptr<CallbackMap> m_CallbacksWeak = m_Callbacks;

    // Shared with the worker, behind the mutex.
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Job>> m_NewJobs;
    std::vector<HttpRequestId> m_Cancelled;
    bool m_Stopping = false;
    void* m_Multi = nullptr; // the worker's transfer set; the main thread only wakes it

    std::thread m_Worker;
};

} // namespace Korvel::Engine
