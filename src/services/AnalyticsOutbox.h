// The durable outbox of our analytics SDKs and its sender.
//
// The outbox is a SQLite file owned by one worker thread: the main thread only queues records
// (Add) and requests (TakeBatch, Remove), and answers come back through the main-thread
// dispatcher, so the main thread never waits on the database. Add numbers each event before it
// returns: an id made of the install's id, the run number and a sequence number (so a batch sent
// twice is counted once by the collector) and "seq", counting each SDK's events of one name from 1
// over the install's life (so a lost event shows as a gap). It also appends the event to a
// pending file, one write to the operating system, so that a process killed before the worker's
// commit loses nothing: the next open stores what the pending files hold. There are two pending
// files; Add appends to one while the worker empties the other after its commit. As the journal
// holds them, the worker commits journaled events in batches (see COMMIT_EVENTS), and at once
// when it is asked for anything else: a batch to send, a removal, WaitIdle, the stop. The
// database is bounded in rows and bytes; the oldest events go first, counted.
//
// The sender moves batches from the outbox to the collector over the engine's HTTP client, one
// batch in flight, with back-off after a failure. Only a batch the collector refuses as malformed
// (400, 413, 422) is dropped, as sending it again would be refused again; any other answer keeps
// it for the next try.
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
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

    // path ":memory:" keeps the outbox for this run only (and has no pending files). Opening
    // happens on the worker, and the constructor waits for it (the numbering continues from the
    // file); a file that cannot be opened leaves an outbox that stores nothing (OpenError says why).
    AnalyticsOutbox(std::string path, Engine::MainThreadDispatcher& dispatcher, OutboxLimits limits = {});
    ~AnalyticsOutbox() override;
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    void Add(AnalyticsRecord record) override;
    // Reads up to maxEvents of the oldest events; done runs from a later Pump of the dispatcher
    // (with an empty batch when there is nothing to send).
    void TakeBatch(size_t maxEvents, std::function<void(OutboxBatch)> done);
    void Remove(std::vector<int64_t> rows);
    // Removes events the collector refused, counting them in the file.
    void Refuse(std::vector<int64_t> rows);
    // Blocks until the worker has done everything asked so far, queued adds committed (tools,
    // tests, quit).
    void WaitIdle();

    // Events stored and queued, as the worker last counted them.
    size_t Pending() const { return m_Stored.load() + m_Queued.load(); }
    // Events dropped to keep within the limits since start.
    uint64_t Dropped() const { return m_Dropped.load(); }
    std::string InstallId() const;
    std::string OpenError() const;

    // What a file holds, for a report without starting an outbox: events waiting (in the
    // database and its pending files), dropped to keep within the limits and refused by the
    // collector, over the install's life. Empty values when there is no readable file.
    struct Counts
    {
        uint64_t pending = 0;
        uint64_t dropped = 0;
        uint64_t refused = 0;
    };
    static std::optional<Counts> ReadCounts(const std::string& path);

private:
    // The worker commits journaled adds in batches of this many, or once the first has waited
    // COMMIT_DELAY, or sooner when something else is asked of it. Fewer, larger transactions
    // cost less per event; the pending file covers the events meanwhile.
    static constexpr size_t COMMIT_EVENTS = 256;
    static constexpr std::chrono::milliseconds COMMIT_DELAY{500};

    struct Queued
    {
        std::string body; // the event's JSON, numbered
        std::string sdk;
        std::string name;
        int64_t seq;
    };
    struct Request
    {
        size_t maxEvents;
        std::function<void(OutboxBatch)> done;
    };
    class Store;
    // What the worker thread alone touches: the open file (none when it failed to open), the
    // install's id and the file's totals.
    struct WorkerFile
    {
        std::unique_ptr<Store> store;
        std::string install;
        size_t rows = 0;
        size_t bytes = 0;
    };

    void Run();
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    void Open(WorkerFile& file);
    void RestorePending(WorkerFile& file);
    uint64_t KeepWithinLimits(WorkerFile& file) const;
    void Write(WorkerFile& file, std::vector<Queued>& adds, const std::vector<int64_t>& removes,
               const std::vector<int64_t>& refusals, int emptied);

    Engine::MainThreadDispatcher& m_Dispatcher;
    std::string m_Path;
    OutboxLimits m_Limits;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::vector<Queued> m_Adds;
    std::vector<Request> m_Requests;
    std::vector<int64_t> m_Removes;
    std::vector<int64_t> m_Refusals;
    bool m_Opened = false;
    bool m_Busy = false;
    // Adds queued that are not in a pending file (it could not be written).
    bool m_Unjournaled = false;
    // Callers blocked in WaitIdle: the worker commits what is queued at once.
    int m_Waiting = 0;
    bool m_Stopping = false;
    std::string m_InstallId;
    std::string m_OpenError;
    // Numbering, read from the file at open and then given out by Add.
    std::string m_IdPrefix;
    uint64_t m_Sequence = 0;
    std::map<std::pair<std::string, std::string>, int64_t> m_Seqs;
    // The pending line being written, kept between adds.
    std::string m_Line;
    // The pending files' descriptors (-1 without) and the one Add appends to.
    int m_Pending[2] = {-1, -1};
    int m_PendingCurrent = 0;
    bool m_PendingWarned = false;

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
    // Sent as the X-Write-Key header of every batch when not empty; never logged.
    std::string writeKey;
};

// Sends the outbox to url (the collector's batch address) from the frame loop.
class AnalyticsSender final : public Engine::IFrameSystem
{
public:
    // The header that carries the build's write key to the collector.
    static constexpr const char* WRITE_KEY_HEADER = "X-Write-Key";

    AnalyticsSender(AnalyticsOutbox& outbox, Engine::HttpClient& http, std::string url,
                    SenderOptions options = {});

    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    // Sends what is left for at most budget of real time (the quit step); true when the outbox
    // was emptied. Pumps the dispatcher while it waits.
    bool Flush(Engine::MainThreadDispatcher& dispatcher, std::chrono::milliseconds budget);

    uint64_t SentEvents() const { return m_Sent; }
    uint64_t RefusedEvents() const { return m_Refused; }
    // Whether the collector drops a batch answered with this status (it is malformed).
    static bool IsRefusal(long status);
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
