// The collector's HTTP end over GNU libmicrohttpd: POST /v1/batch into a storage, GET /health,
// CORS for the web edition's origins, write keys and a per-install rate limit. Connections wait
// in epoll, not in a worker each, so slow or idle peers hold no thread; each peer has a cap on
// its connections and an idle connection is closed after a few seconds.
#pragma once

#include "collector/Collector.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace Korvel::Collector
{

using Clock = std::chrono::steady_clock;

// A game sends a batch of 200 at a time, one in flight: 120 a minute empties even a full
// outbox (100,000 events) in a few minutes and stops a runaway sender.
constexpr double SERVE_BATCHES_PER_MINUTE = 120.0;

struct ServerOptions
{
    // The write keys a batch may carry in X-Write-Key; empty = every batch is taken (a
    // development collector; `serve` says so at start).
    std::vector<std::string> writeKeys;
    // The page origins (e.g. "https://play.example.com") whose batches a browser may post; "*"
    // allows any.
    std::vector<std::string> corsOrigins;
    unsigned threads = 8;
    // Seconds a connection may stay silent (between requests, or within a request's header or
    // body) before it is closed.
    unsigned idleTimeoutSeconds = 5;
    unsigned connectionsPerPeer = 256;
    unsigned maxConnections = 16000;
    int backlog = 4096;
    // Batches one install may send per minute (a bucket that refills at this rate and holds a
    // minute's worth); 0 = no limit (`serve` sets SERVE_BATCHES_PER_MINUTE unless configured).
    double installBatchesPerMinute = 0.0;
    // The clock of the rate limit; tests step their own.
    std::function<Clock::time_point()> now = []
    {
        return Clock::now();
    };
};

// Events and batches counted since the last minute line.
struct Tally
{
    std::atomic<int64_t> accepted{0};
    std::atomic<int64_t> duplicates{0};
    std::atomic<int64_t> refused{0}; // batches answered 4xx or 5xx
};

// The line `serve` logs once a minute; Poll returns it when a minute has passed since the last.
class MinuteLog
{
public:
    MinuteLog(Tally& tally, Clock::time_point start) : m_Tally(tally), m_Last(start) {}
    // The line to log (and the tally starts again), or empty before a minute has passed.
    std::string Poll(Clock::time_point now);

private:
    Tally& m_Tally;
    Clock::time_point m_Last;
};

class Server
{
public:
    explicit Server(Storage& storage, ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port (port 0 = any free one) and serves on threads of its own; the bound
    // port, or -1 with Error() saying why ("address in use", …). Returns once listening.
    int Start(const std::string& host, int port);
    const std::string& Error() const { return m_Error; }
    void Stop();
    Tally& Counts() { return m_Tally; }

    struct Answer
    {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    struct Request
    {
        std::string method;
        std::string path;
        std::string origin;   // empty when absent
        std::string writeKey; // empty when absent
        std::string body;
    };
    // One request's answer (the HTTP end's whole logic; the tests call it directly too).
    Answer Handle(const Request& request);

private:
    bool KeyAccepted(const std::string& key) const;
    bool OriginAllowed(const std::string& origin) const;
    bool TakeToken(const std::string& install);

    Storage& m_Storage;
    ServerOptions m_Options;
    Tally m_Tally;
    MHD_Daemon* m_Daemon = nullptr;
    int m_Socket = -1;
    std::string m_Error;

    struct Bucket
    {
        double tokens = 0.0;
        Clock::time_point last;
    };
    std::mutex m_BucketMutex;
    std::map<std::string, Bucket> m_Buckets;
};

} // namespace Korvel::Collector
