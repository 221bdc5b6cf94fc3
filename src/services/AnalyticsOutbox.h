// The durable outbox of our analytics SDKs and its sender.
//
// The outbox is a SQLite file owned by one worker thread: the main thread only queues records
// (Add) and requests (TakeBatch, Remove), and answers come back through the main-thread
// dispatcher, so the main thread never waits on the disk. Each stored event gets an id made of
// the install's id, the run number and a sequence number, so a batch sent twice is counted once
// by the collector. The file is bounded in rows and bytes; the oldest events go first, counted.
//
// The sender moves batches from the outbox to the collector over the engine's HTTP client, one
// batch in flight, with back-off after a failure; a batch the collector refuses (4xx) is dropped
// so it cannot block the rest.
#pragma once

#include "engine/App.h"
#include "engine/Dispatcher.h"
#include "engine/HttpClient.h"
#include "services/AnalyticsSdk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Korvel
{

struct OutboxLimits
{
    size_t maxRows = 100000;
    size_t maxBytes = size_t{32} << 20;
};

// Events read for sending: their row numbers and the request body of the batch protocol.
struct OutboxBatch
{
    std::vector<int64_t> rows;
    std::string body;
};

class AnalyticsOutbox final : public IAnalyticsOutbox
{
public:
    static constexpr const char* FILE_NAME = "analytics-outbox.sqlite";

    // path ":memory:" keeps the outbox for this run only. Opening happens on the worker; a file
    // that cannot be opened leaves an outbox that stores nothing (OpenError says why).
    AnalyticsOutbox(std::string path, Engine::MainThreadDispatcher& dispatcher, OutboxLimits limits = {});
    ~AnalyticsOutbox() override;
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    void Add(AnalyticsRecord record) override;
    // Reads up to maxEvents of the oldest events; done runs from a later Pump of the dispatcher
    // (with an empty batch when there is nothing to send).
    void TakeBatch(size_t maxEvents, std::function<void(OutboxBatch)> done);
    void Remove(std::vector<int64_t> rows);
    // Blocks until the worker has done everything asked so far (tools, tests, quit).
    void WaitIdle();

    // Events stored and queued, as the worker last counted them.
    size_t Pending() const { return m_Stored.load() + m_Queued.load(); }
    // Events dropped to keep within the limits since start.
    uint64_t Dropped() const { return m_Dropped.load(); }
    std::string InstallId() const;
    std::string OpenError() const;

private:
    struct Queued
    {
        AnalyticsRecord record;
        int64_t timeMs;
    };
    struct Request
    {
        size_t maxEvents;
        std::function<void(OutboxBatch)> done;
    };
    class Store;

    void Run();

    Engine::MainThreadDispatcher& m_Dispatcher;
    std::string m_Path;
    OutboxLimits m_Limits;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::vector<Queued> m_Adds;
    std::vector<Request> m_Requests;
    std::vector<int64_t> m_Removes;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::string m_InstallId;
    std::string m_OpenError;

    std::atomic<size_t> m_Stored{0};
    std::atomic<size_t> m_Queued{0};
    std::atomic<uint64_t> m_Dropped{0};
    std::thread m_Worker;
};

struct SenderOptions
{
    size_t batchEvents = 200;
    float backoffMinSeconds = 1.0f;
    float backoffMaxSeconds = 60.0f;
};

// Sends the outbox to url (the collector's batch address) from the frame loop.
class AnalyticsSender final : public Engine::IFrameSystem
{
public:
    AnalyticsSender(AnalyticsOutbox& outbox, Engine::HttpClient& http, std::string url,
                    SenderOptions options = {});

    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    // Sends what is left for at most budget of real time (the quit step); true when the outbox
    // was emptied. Pumps the dispatcher while it waits.
    bool Flush(Engine::MainThreadDispatcher& dispatcher, std::chrono::milliseconds budget);

    bool IsBusy() const { return m_State != State::Idle; }
    uint64_t SentEvents() const { return m_Sent; }
    uint64_t RefusedEvents() const { return m_Refused; }
    int Failures() const { return m_Failures; }
    // Seconds until the next try after a failure.
    float Backoff() const { return m_Wait; }

private:
    enum class State
    {
        Idle,
        Reading,
        Posting,
    };
    void Advance(float seconds);
    void OnBatch(OutboxBatch batch);
    void OnAnswer(const std::vector<int64_t>& rows, const Engine::HttpResponse& response);

    AnalyticsOutbox& m_Outbox;
    Engine::HttpClient& m_Http;
    std::string m_Url;
    SenderOptions m_Options;
    State m_State = State::Idle;
    float m_Wait = 0.0f;
    int m_Failures = 0;
    uint64_t m_Sent = 0;
    uint64_t m_Refused = 0;
    uint64_t m_DroppedLogged = 0;
};

} // namespace Korvel
