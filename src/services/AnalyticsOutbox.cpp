#include "services/AnalyticsOutbox.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace Korvel
{

using Engine::Debug;

// ---- The file, worker side only ----

class AnalyticsOutbox::Store
{
public:
    explicit Store(const std::string& path)
    {
        // Only the worker thread uses the connection, so it needs none of SQLite's own locking.
        if (sqlite3_open_v2(path.c_str(), &m_Db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
        {
            std::string error = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
            sqlite3_close(m_Db);
            m_Db = nullptr;
            throw std::runtime_error("analytics outbox " + path + ": " + error);
        }
        sqlite3_busy_timeout(m_Db, 2000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS events (row INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
             "bytes INTEGER NOT NULL)");
    }
    ~Store()
    {
        // The kept statements go first: a connection with an open statement does not close.
        m_Insert.reset();
        m_Oldest.reset();
        m_Drop.reset();
        m_Delete.reset();
        sqlite3_close(m_Db);
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void Exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        {
            std::string text = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(std::string("analytics outbox: ") + text);
        }
    }

    struct Statement
    {
        sqlite3_stmt* stmt = nullptr;
        Statement(sqlite3* db, const char* sql)
        {
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            {
                throw std::runtime_error(std::string("analytics outbox: ") + sqlite3_errmsg(db));
            }
        }
        ~Statement() { sqlite3_finalize(stmt); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        std::string Text(int column) const
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                        : std::string();
        }
    };

    std::string Meta(const char* key)
    {
        Statement s(m_Db, "SELECT value FROM meta WHERE key = ?");
        sqlite3_bind_text(s.stmt, 1, key, -1, SQLITE_STATIC);
        return sqlite3_step(s.stmt) == SQLITE_ROW ? s.Text(0) : std::string();
    }
    void SetMeta(const char* key, const std::string& value)
    {
        Statement s(m_Db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
        sqlite3_bind_text(s.stmt, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(s.stmt, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(s.stmt);
    }
    void Totals(size_t& rows, size_t& bytes)
    {
        Statement s(m_Db, "SELECT COUNT(*), COALESCE(SUM(bytes), 0) FROM events");
        sqlite3_step(s.stmt);
        rows = static_cast<size_t>(sqlite3_column_int64(s.stmt, 0));
        bytes = static_cast<size_t>(sqlite3_column_int64(s.stmt, 1));
    }
    // A statement prepared on first use and kept: the writes run once per event.
    sqlite3_stmt* Kept(std::unique_ptr<Statement>& kept, const char* sql)
    {
        if (!kept)
        {
            kept = std::make_unique<Statement>(m_Db, sql);
        }
        sqlite3_reset(kept->stmt);
        return kept->stmt;
    }
    void Insert(const std::string& body)
    {
        Kept(m_Insert, "INSERT INTO events (body, bytes) VALUES (?, ?)");
        sqlite3_bind_text(m_Insert->stmt, 1, body.c_str(), static_cast<int>(body.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_Insert->stmt, 2, static_cast<sqlite3_int64>(body.size()));
        if (sqlite3_step(m_Insert->stmt) != SQLITE_DONE)
        {
            throw std::runtime_error(std::string("analytics outbox: ") + sqlite3_errmsg(m_Db));
        }
    }
    // Deletes the oldest event; its size, or 0 when there was none.
    size_t DropOldest()
    {
        sqlite3_stmt* oldest = Kept(m_Oldest, "SELECT row, bytes FROM events ORDER BY row LIMIT 1");
        if (sqlite3_step(oldest) != SQLITE_ROW)
        {
            return 0;
        }
        int64_t row = sqlite3_column_int64(oldest, 0);
        auto bytes = static_cast<size_t>(sqlite3_column_int64(oldest, 1));
        sqlite3_reset(oldest);
        sqlite3_stmt* drop = Kept(m_Drop, "DELETE FROM events WHERE row = ?");
        sqlite3_bind_int64(drop, 1, row);
        sqlite3_step(drop);
        return bytes;
    }
    size_t Delete(int64_t row)
    {
        sqlite3_stmt* stmt = Kept(m_Delete, "DELETE FROM events WHERE row = ? RETURNING bytes");
        sqlite3_bind_int64(stmt, 1, row);
        size_t bytes =
            sqlite3_step(stmt) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(stmt, 0)) : 0;
        sqlite3_reset(stmt); // a RETURNING statement finishes its delete when reset
        return bytes;
    }
    OutboxBatch Oldest(size_t maxEvents, const std::string& installId)
    {
        OutboxBatch batch;
        Statement s(m_Db, "SELECT row, body FROM events ORDER BY row LIMIT ?");
        sqlite3_bind_int64(s.stmt, 1, static_cast<sqlite3_int64>(maxEvents));
        batch.body = "{\"install\":" + JsonValue(installId).dump() + ",\"events\":[";
        while (sqlite3_step(s.stmt) == SQLITE_ROW)
        {
            if (!batch.rows.empty())
            {
                batch.body += ',';
            }
            batch.rows.push_back(sqlite3_column_int64(s.stmt, 0));
            batch.body += s.Text(1);
        }
        batch.body += "]}";
        return batch;
    }

private:
    sqlite3* m_Db = nullptr;
    std::unique_ptr<Statement> m_Insert;
    std::unique_ptr<Statement> m_Oldest;
    std::unique_ptr<Statement> m_Drop;
    std::unique_ptr<Statement> m_Delete;
};

// ---- The outbox ----

AnalyticsOutbox::AnalyticsOutbox(std::string path, Engine::MainThreadDispatcher& dispatcher,
                                 OutboxLimits limits)
    : m_Dispatcher(dispatcher), m_Path(std::move(path)), m_Limits(limits)
{
    m_Busy = true; // until the file is open
    m_Worker = std::thread([this] { Run(); });
}

AnalyticsOutbox::~AnalyticsOutbox()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void AnalyticsOutbox::Add(AnalyticsRecord record)
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    {
        std::lock_guard lock(m_Mutex);
        m_Adds.push_back(
            {std::move(record), std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
    }
    ++m_Queued;
    m_Wake.notify_one();
}

void AnalyticsOutbox::TakeBatch(size_t maxEvents, std::function<void(OutboxBatch)> done)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back({maxEvents, std::move(done)});
    }
    m_Wake.notify_one();
}

void AnalyticsOutbox::Remove(std::vector<int64_t> rows)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Removes.insert(m_Removes.end(), rows.begin(), rows.end());
    }
    m_Wake.notify_one();
}

void AnalyticsOutbox::WaitIdle()
{
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock,
                [this] { return !m_Busy && m_Adds.empty() && m_Requests.empty() && m_Removes.empty(); });
}

std::string AnalyticsOutbox::InstallId() const
{
    std::lock_guard lock(m_Mutex);
    return m_InstallId;
}

std::string AnalyticsOutbox::OpenError() const
{
    std::lock_guard lock(m_Mutex);
    return m_OpenError;
}

namespace
{

std::string NewInstallId()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char* s_Hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i)
    {
        id += s_Hex[generator() & 15];
    }
    return id;
}

} // namespace

void AnalyticsOutbox::Run()
{
    std::unique_ptr<Store> store;
    std::string prefix;
    std::string install;
    size_t rows = 0;
    size_t bytes = 0;
    uint64_t sequence = 0;
    try
    {
        store = std::make_unique<Store>(m_Path);
        install = store->Meta("install");
        if (install.empty())
        {
            install = NewInstallId();
            store->SetMeta("install", install);
        }
        std::string runText = store->Meta("run");
        int64_t run = (runText.empty() ? 0 : std::stoll(runText)) + 1;
        store->SetMeta("run", std::to_string(run));
        store->Totals(rows, bytes);
        prefix = install + "-" + std::to_string(run) + "-";
        std::lock_guard lock(m_Mutex);
        m_InstallId = install;
    }
    catch (const std::exception& e)
    {
        store.reset();
        std::lock_guard lock(m_Mutex);
        m_OpenError = e.what();
    }
    m_Stored = rows;

    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Busy = false;
        m_Idle.notify_all();
        m_Wake.wait(lock, [this]
                    { return m_Stopping || !m_Adds.empty() || !m_Requests.empty() || !m_Removes.empty(); });
        // Adds before the stop are still written: they are what the next start sends.
        std::vector<Queued> adds;
        adds.swap(m_Adds);
        std::vector<Request> requests;
        requests.swap(m_Requests);
        std::vector<int64_t> removes;
        removes.swap(m_Removes);
        bool stopping = m_Stopping;
        m_Busy = true;
        lock.unlock();

        if (store)
        {
            try
            {
                store->Exec("BEGIN");
                for (int64_t row : removes)
                {
                    size_t size = store->Delete(row);
                    if (size > 0)
                    {
                        --rows;
                        bytes -= size;
                    }
                }
                uint64_t dropped = 0;
                for (Queued& q : adds)
                {
                    JsonValue body = JsonValue::object();
                    body["id"] = prefix + std::to_string(++sequence);
                    body["time"] = q.timeMs;
                    body["sdk"] = std::move(q.record.sdk);
                    body["kind"] = std::move(q.record.kind);
                    body["name"] = std::move(q.record.name);
                    body["value"] = q.record.value;
                    body["params"] = std::move(q.record.params);
                    std::string text = body.dump();
                    store->Insert(text);
                    ++rows;
                    bytes += text.size();
                    while ((rows > m_Limits.maxRows || bytes > m_Limits.maxBytes) && rows > 0)
                    {
                        bytes -= store->DropOldest();
                        --rows;
                        ++dropped;
                    }
                }
                store->Exec("COMMIT");
                m_Dropped += dropped;
            }
            catch (const std::exception&)
            {
                // A write that failed is lost; the rest of the outbox stays as it was.
                try
                {
                    store->Exec("ROLLBACK");
                }
                catch (const std::exception&)
                {
                }
                store->Totals(rows, bytes);
            }
        }
        for (Request& r : requests)
        {
            OutboxBatch batch = store ? store->Oldest(r.maxEvents, install) : OutboxBatch{};
            m_Dispatcher.Post([done = std::move(r.done), b = std::move(batch)]() mutable
                              { done(std::move(b)); });
        }
        // Stored first, then queued: a reader may count an event twice for a moment, never zero times.
        m_Stored = rows;
        m_Queued -= adds.size();

        lock.lock();
        if (stopping && m_Adds.empty() && m_Removes.empty())
        {
            break;
        }
    }
    m_Busy = false;
    m_Idle.notify_all();
}

// ---- The sender ----

AnalyticsSender::AnalyticsSender(AnalyticsOutbox& outbox, Engine::HttpClient& http, std::string url,
                                 SenderOptions options)
    : m_Outbox(outbox), m_Http(http), m_Url(std::move(url)), m_Options(options)
{
}

void AnalyticsSender::FrameUpdate(float /*deltaTime*/, float unscaledDeltaTime)
{
    Advance(unscaledDeltaTime);
}

void AnalyticsSender::Advance(float seconds)
{
    uint64_t dropped = m_Outbox.Dropped();
    if (dropped != m_DroppedLogged)
    {
        Debug::LogWarning("analytics outbox full: dropped " + std::to_string(dropped - m_DroppedLogged) +
                          " oldest events (" + std::to_string(dropped) + " since start)");
        m_DroppedLogged = dropped;
    }
    if (m_State != State::Idle)
    {
        return;
    }
    if (m_Wait > 0.0f)
    {
        m_Wait -= seconds;
        return;
    }
    if (m_Outbox.Pending() == 0)
    {
        return;
    }
    m_State = State::Reading;
    m_Outbox.TakeBatch(m_Options.batchEvents, [this](OutboxBatch batch) { OnBatch(std::move(batch)); });
}

void AnalyticsSender::OnBatch(OutboxBatch batch)
{
    if (batch.rows.empty())
    {
        m_State = State::Idle;
        return;
    }
    m_State = State::Posting;
    m_Http.PostJson(m_Url, std::move(batch.body),
                    [this, rows = std::move(batch.rows)](const Engine::HttpResponse& response)
                    { OnAnswer(rows, response); });
}

void AnalyticsSender::OnAnswer(const std::vector<int64_t>& rows, const Engine::HttpResponse& response)
{
    m_State = State::Idle;
    if (response.Ok())
    {
        m_Sent += rows.size();
        m_Failures = 0;
        m_Outbox.Remove(rows);
        return;
    }
    if (response.error == Engine::HttpError::None && response.status >= 400 && response.status < 500)
    {
        // Sending it again would be refused again.
        Debug::LogWarning("analytics: the collector refused a batch of " + std::to_string(rows.size()) +
                          " events (" + std::to_string(response.status) + "): " + response.body);
        m_Refused += rows.size();
        m_Outbox.Remove(rows);
        return;
    }
    ++m_Failures;
    float wait = m_Options.backoffMinSeconds;
    for (int i = 1; i < m_Failures && wait < m_Options.backoffMaxSeconds; ++i)
    {
        wait *= 2.0f;
    }
    m_Wait = std::min(wait, m_Options.backoffMaxSeconds);
}

bool AnalyticsSender::Flush(Engine::MainThreadDispatcher& dispatcher, std::chrono::milliseconds budget)
{
    auto deadline = std::chrono::steady_clock::now() + budget;
    m_Wait = 0.0f;
    int failures = m_Failures;
    for (;;)
    {
        Advance(0.0f);
        if (m_State == State::Idle && (m_Outbox.Pending() == 0 || m_Failures > failures))
        {
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            break;
        }
        if (dispatcher.WaitForWork(left))
        {
            dispatcher.Pump();
        }
    }
    return m_Outbox.Pending() == 0;
}

} // namespace Korvel
