#include "services/AnalyticsOutbox.h"

#include "engine/Log.h"
#include "engine/PrivateFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Korvel
{

using Engine::Debug;

// ---- The file, worker side only ----

class AnalyticsOutbox::Store
{
public:
    explicit Store(const std::string& path, bool readOnly = false)
    {
        if (!readOnly)
            Engine::PrivateFiles::PrepareDatabase(path);
        // Each connection is used by one thread at a time, so it needs none of SQLite's own locking.
        int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_Db, flags, nullptr) != SQLITE_OK)
        {
            std::string error = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
            sqlite3_close(m_Db);
            m_Db = nullptr;
            throw std::runtime_error("analytics outbox " + path + ": " + error);
        }
        sqlite3_busy_timeout(m_Db, 2000);
        if (readOnly)
        {
            return;
        }
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS events (row INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
             "bytes INTEGER NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS seqs (sdk TEXT NOT NULL, name TEXT NOT NULL, last INTEGER NOT NULL, "
             "PRIMARY KEY (sdk, name))");
    }
    ~Store()
    {
        // The kept statements go first: a connection with an open statement does not close.
        m_Insert.reset();
        m_Oldest.reset();
        m_Drop.reset();
        m_OldestSpan.reset();
        m_DropUpTo.reset();
        m_Delete.reset();
        m_SaveSeq.reset();
        m_AddToMeta.reset();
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
    // A counter of the meta table moved on by n (the column's text affinity keeps it as text).
    void AddToMeta(const char* key, uint64_t n)
    {
        sqlite3_stmt* stmt =
            Kept(m_AddToMeta, "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) "
                              "DO UPDATE SET value = CAST(value AS INTEGER) + ?2");
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, static_cast<sqlite3_int64>(n));
        if (sqlite3_step(stmt) != SQLITE_DONE)
        {
            throw std::runtime_error(std::string("analytics outbox: ") + sqlite3_errmsg(m_Db));
        }
    }
    std::map<std::pair<std::string, std::string>, int64_t> Seqs()
    {
        std::map<std::pair<std::string, std::string>, int64_t> seqs;
        Statement s(m_Db, "SELECT sdk, name, last FROM seqs");
        while (sqlite3_step(s.stmt) == SQLITE_ROW)
        {
            seqs[{s.Text(0), s.Text(1)}] = sqlite3_column_int64(s.stmt, 2);
        }
        return seqs;
    }
    void SaveSeq(const std::string& sdk, const std::string& name, int64_t last)
    {
        sqlite3_stmt* stmt =
            Kept(m_SaveSeq, "INSERT INTO seqs (sdk, name, last) VALUES (?, ?, ?) "
                            "ON CONFLICT (sdk, name) DO UPDATE SET last = MAX(last, excluded.last)");
        sqlite3_bind_text(stmt, 1, sdk.c_str(), static_cast<int>(sdk.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, last);
        if (sqlite3_step(stmt) != SQLITE_DONE)
        {
            throw std::runtime_error(std::string("analytics outbox: ") + sqlite3_errmsg(m_Db));
        }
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
    // Deletes the count oldest events (or all there are); their size.
    size_t DropOldest(size_t count)
    {
        sqlite3_stmt* span = Kept(m_OldestSpan, "SELECT MAX(row), COALESCE(SUM(bytes), 0) FROM "
                                                "(SELECT row, bytes FROM events ORDER BY row LIMIT ?)");
        sqlite3_bind_int64(span, 1, static_cast<sqlite3_int64>(count));
        if (sqlite3_step(span) != SQLITE_ROW || sqlite3_column_type(span, 0) == SQLITE_NULL)
        {
            sqlite3_reset(span);
            return 0;
        }
        int64_t last = sqlite3_column_int64(span, 0);
        auto bytes = static_cast<size_t>(sqlite3_column_int64(span, 1));
        sqlite3_reset(span);
        sqlite3_stmt* drop = Kept(m_DropUpTo, "DELETE FROM events WHERE row <= ?");
        sqlite3_bind_int64(drop, 1, last);
        if (sqlite3_step(drop) != SQLITE_DONE)
        {
            throw std::runtime_error(std::string("analytics outbox: ") + sqlite3_errmsg(m_Db));
        }
        return bytes;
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
    std::unique_ptr<Statement> m_OldestSpan;
    std::unique_ptr<Statement> m_DropUpTo;
    std::unique_ptr<Statement> m_Delete;
    std::unique_ptr<Statement> m_SaveSeq;
    std::unique_ptr<Statement> m_AddToMeta;
};

namespace
{

std::string PendingPath(const std::string& path, int index)
{
    return path + ".pending-" + std::to_string(index);
}

// The complete lines of a pending file; a last line without its end was torn by the kill.
std::vector<std::string> PendingLines(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    std::string all = text.str();
    size_t start = 0;
    for (size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start))
    {
        if (end > start)
        {
            lines.push_back(all.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

// Whether text needs nothing escaped in a JSON string: printable ASCII without a quote or a
// backslash. Anything else goes through the JSON library, which also refuses broken UTF-8.
bool IsPlainJsonText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

void AppendJsonString(std::string& out, std::string_view text, std::string_view more = {})
{
    if (IsPlainJsonText(text) && IsPlainJsonText(more))
    {
        out += '"';
        out += text;
        out += more;
        out += '"';
        return;
    }
    std::string whole(text);
    whole += more;
    out += JsonValue(std::move(whole)).dump();
}

void AppendNumber(std::string& out, int64_t n)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// A whole number as the JSON library writes a double ("12.0"); anything else through it.
void AppendJsonDouble(std::string& out, double value)
{
    constexpr double WHOLE_LIMIT = 1e15;
    if (value == std::floor(value) && std::fabs(value) < WHOLE_LIMIT &&
        !(value == 0.0 && std::signbit(value)))
    {
        AppendNumber(out, static_cast<int64_t>(value));
        out += ".0";
        return;
    }
    out += JsonValue(value).dump();
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// ---- The outbox ----

AnalyticsOutbox::AnalyticsOutbox(std::string path, Engine::MainThreadDispatcher& dispatcher,
                                 OutboxLimits limits)
    : m_Dispatcher(dispatcher), m_Path(std::move(path)), m_Limits(limits)
{
    m_Busy = true; // until the file is open
    m_Worker = std::thread([this] { Run(); });
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Opened; });
}

AnalyticsOutbox::~AnalyticsOutbox()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
    for (int fd : m_Pending)
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
}

void AnalyticsOutbox::Add(AnalyticsRecord record)
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    bool warn = false;
    bool wake = false;
    {
        std::lock_guard lock(m_Mutex);
        int64_t seq = ++m_Seqs[{record.sdk, record.name}];
        // The event's line, written straight into one kept buffer: the same text as the JSON
        // object {id, seq, time, sdk, kind, name, value, params} would dump, and its end.
        std::string& line = m_Line;
        line.clear();
        line += "{\"id\":";
        AppendJsonString(line, m_IdPrefix, std::to_string(++m_Sequence));
        line += ",\"seq\":";
        AppendNumber(line, seq);
        line += ",\"time\":";
        AppendNumber(line, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        line += ",\"sdk\":";
        AppendJsonString(line, record.sdk);
        line += ",\"kind\":";
        AppendJsonString(line, record.kind);
        line += ",\"name\":";
        AppendJsonString(line, record.name);
        line += ",\"value\":";
        AppendJsonDouble(line, record.value);
        line += ",\"params\":";
        if (record.params.is_object() && record.params.empty())
        {
            line += "{}";
        }
        else
        {
            line += record.params.dump();
        }
        line += "}\n";
        int fd = m_Pending[m_PendingCurrent];
        bool journaled = fd >= 0 && WriteAll(fd, line);
        if (fd >= 0 && !journaled && !m_PendingWarned)
        {
            m_PendingWarned = warn = true;
        }
        m_Adds.push_back(
            {line.substr(0, line.size() - 1), std::move(record.sdk), std::move(record.name), seq});
        // A journaled add waits for others to share its commit: the worker is woken by the first
        // (to time its wait) and by the one that fills a batch. One the journal missed is
        // committed at once.
        m_Unjournaled = m_Unjournaled || !journaled;
        wake = m_Adds.size() == 1 || m_Adds.size() == COMMIT_EVENTS || m_Unjournaled;
    }
    if (warn)
    {
        Debug::LogWarning("analytics outbox: cannot write " + PendingPath(m_Path, 0) +
                          ": events of this run may be lost if it is killed");
    }
    ++m_Queued;
    if (wake)
    {
        m_Wake.notify_one();
    }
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

void AnalyticsOutbox::Refuse(std::vector<int64_t> rows)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Refusals.insert(m_Refusals.end(), rows.begin(), rows.end());
    }
    m_Wake.notify_one();
}

void AnalyticsOutbox::WaitIdle()
{
    std::unique_lock lock(m_Mutex);
    ++m_Waiting;
    m_Wake.notify_one();
    m_Idle.wait(lock,
                [this] {
                    return !m_Busy && m_Adds.empty() && m_Requests.empty() && m_Removes.empty() &&
                           m_Refusals.empty();
                });
    --m_Waiting;
}

std::optional<AnalyticsOutbox::Counts> AnalyticsOutbox::ReadCounts(const std::string& path)
{
    try
    {
        Store store(path, true);
        Counts counts;
        size_t rows = 0;
        size_t bytes = 0;
        store.Totals(rows, bytes);
        counts.pending = rows;
        for (int i = 0; i < 2; ++i)
        {
            counts.pending += PendingLines(PendingPath(path, i)).size();
        }
        std::string dropped = store.Meta("dropped");
        std::string refused = store.Meta("refused");
        counts.dropped = dropped.empty() ? 0 : std::stoull(dropped);
        counts.refused = refused.empty() ? 0 : std::stoull(refused);
        return counts;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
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

namespace
{

// A line of a pending file, with the order Add numbered it in.
struct PendingLine
{
    uint64_t order;
    std::string text;
    JsonValue event;
};

// The well-formed lines of both pending files of the outbox at `path`, in the order Add numbered
// them (either file may hold the older lines).
std::vector<PendingLine> ReadPending(const std::string& path)
{
    std::vector<PendingLine> lines;
    for (int i = 0; i < 2; ++i)
    {
        for (std::string& text : PendingLines(PendingPath(path, i)))
        {
            JsonValue e = JsonValue::parse(text, nullptr, false);
            if (!e.is_object() || !e.contains("seq") || !e["seq"].is_number_integer() || !e.contains("sdk") ||
                !e["sdk"].is_string() || !e.contains("name") || !e["name"].is_string() || !e.contains("id") ||
                !e["id"].is_string())
            {
                continue;
            }
            const std::string& id = e["id"].get_ref<const std::string&>();
            uint64_t order = std::strtoull(id.c_str() + id.rfind('-') + 1, nullptr, 10);
            lines.push_back({order, std::move(text), std::move(e)});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PendingLine& a, const PendingLine& b) { return a.order < b.order; });
    return lines;
}

} // namespace

// Keeps the file within its limits; the number of events dropped. Run once after a run of inserts:
// the oldest go first, so dropping them at the end leaves the same rows as dropping after each
// insert. The rows over the count go in one statement; the byte bound, rarely reached, one row at
// a time after that.
uint64_t AnalyticsOutbox::KeepWithinLimits(WorkerFile& file) const
{
    uint64_t dropped = 0;
    if (file.rows > m_Limits.maxRows)
    {
        size_t over = file.rows - m_Limits.maxRows;
        file.bytes -= std::min(file.bytes, file.store->DropOldest(over));
        file.rows -= over;
        dropped += over;
    }
    while ((file.rows > m_Limits.maxRows || file.bytes > m_Limits.maxBytes) && file.rows > 0)
    {
        file.bytes -= file.store->DropOldest();
        --file.rows;
        ++dropped;
    }
    return dropped;
}

// Stores what a killed run numbered but did not commit. A kill between the commit and the emptying
// leaves lines already stored: their seq is not above the stored last one (numbers are committed
// in order), so they are skipped.
void AnalyticsOutbox::RestorePending(WorkerFile& file)
{
    const std::vector<PendingLine> lines = ReadPending(m_Path);
    Store& store = *file.store;
    store.Exec("BEGIN");
    auto committed = store.Seqs();
    uint64_t dropped = 0;
    for (const PendingLine& line : lines)
    {
        const std::string sdk = line.event["sdk"].get<std::string>();
        const std::string name = line.event["name"].get<std::string>();
        const int64_t seq = line.event["seq"].get<int64_t>();
        auto last = committed.find({sdk, name});
        if (last != committed.end() && last->second >= seq)
        {
            continue;
        }
        store.Insert(line.text);
        store.SaveSeq(sdk, name, seq);
        ++file.rows;
        file.bytes += line.text.size();
    }
    dropped += KeepWithinLimits(file);
    if (dropped > 0)
    {
        store.AddToMeta("dropped", dropped);
    }
    store.Exec("COMMIT");
    m_Dropped += dropped;
}

// Opens the file, numbers this run, stores what the last run left pending and hands the numbering
// to Add; on failure, the error is kept and `file` has no store.
void AnalyticsOutbox::Open(WorkerFile& file)
{
    try
    {
        file.store = std::make_unique<Store>(m_Path);
        Store& store = *file.store;
        file.install = store.Meta("install");
        if (file.install.empty())
        {
            file.install = NewInstallId();
            store.SetMeta("install", file.install);
        }
        std::string runText = store.Meta("run");
        int64_t run = (runText.empty() ? 0 : std::stoll(runText)) + 1;
        store.SetMeta("run", std::to_string(run));
        store.Totals(file.rows, file.bytes);
        int pending[2] = {-1, -1};
        if (m_Path != ":memory:")
        {
            RestorePending(file);
            for (int i = 0; i < 2; ++i)
            {
                pending[i] = ::open(PendingPath(m_Path, i).c_str(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
            }
        }
        auto seqs = store.Seqs();
        std::lock_guard lock(m_Mutex);
        m_InstallId = file.install;
        m_IdPrefix = file.install + "-" + std::to_string(run) + "-";
        m_Seqs = std::move(seqs);
        m_Pending[0] = pending[0];
        m_Pending[1] = pending[1];
    }
    catch (const std::exception& e)
    {
        file.store.reset();
        std::lock_guard lock(m_Mutex);
        m_OpenError = e.what();
    }
}

// One transaction for what the worker took: the removes and refusals, then the adds, then the
// limits; the pending file `emptied` (-1 none) is emptied once the adds are committed. A write
// that fails is lost; the rest of the outbox stays as it was.
void AnalyticsOutbox::Write(WorkerFile& file, std::vector<Queued>& adds, const std::vector<int64_t>& removes,
                            const std::vector<int64_t>& refusals, int emptied)
{
    Store& store = *file.store;
    try
    {
        store.Exec("BEGIN");
        uint64_t refused = 0;
        for (const auto* list : {&removes, &refusals})
        {
            for (int64_t row : *list)
            {
                size_t size = store.Delete(row);
                if (size > 0)
                {
                    --file.rows;
                    file.bytes -= size;
                    refused += list == &refusals ? 1 : 0;
                }
            }
        }
        uint64_t dropped = 0;
        std::map<std::pair<std::string, std::string>, int64_t> seqs;
        for (Queued& q : adds)
        {
            store.Insert(q.body);
            ++file.rows;
            file.bytes += q.body.size();
            int64_t& last = seqs[{std::move(q.sdk), std::move(q.name)}];
            last = std::max(last, q.seq);
        }
        dropped += KeepWithinLimits(file);
        for (const auto& [key, last] : seqs)
        {
            store.SaveSeq(key.first, key.second, last);
        }
        if (dropped > 0)
        {
            store.AddToMeta("dropped", dropped);
        }
        if (refused > 0)
        {
            store.AddToMeta("refused", refused);
        }
        store.Exec("COMMIT");
        m_Dropped += dropped;
        if (emptied >= 0 && ::ftruncate(m_Pending[emptied], 0) != 0)
        {
            // Left as it is: the next open stores its events again, under their ids.
        }
    }
    catch (const std::exception&)
    {
        try
        {
            store.Exec("ROLLBACK");
        }
        catch (const std::exception&)
        {
        }
        store.Totals(file.rows, file.bytes);
    }
}

// Waits, holding lock, until there is something to do. Journaled adds alone wait a bounded time
// for the rest of their batch: anything else asked of the worker cuts the wait short.
void AnalyticsOutbox::WaitForWork(std::unique_lock<std::mutex>& lock)
{
    m_Wake.wait(lock,
                [this]
                {
                    return m_Stopping || !m_Adds.empty() || !m_Requests.empty() || !m_Removes.empty() ||
                           !m_Refusals.empty();
                });
    auto due = [this]
    {
        return m_Stopping || m_Waiting > 0 || m_Unjournaled || m_Adds.size() >= COMMIT_EVENTS ||
               !m_Requests.empty() || !m_Removes.empty() || !m_Refusals.empty();
    };
    if (!due())
    {
        m_Wake.wait_for(lock, COMMIT_DELAY, due);
    }
}

void AnalyticsOutbox::Run()
{
    WorkerFile file;
    Open(file);
    m_Stored = file.rows;
    {
        std::lock_guard lock(m_Mutex);
        m_Opened = true;
    }
    m_Idle.notify_all();

    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Busy = false;
        m_Idle.notify_all();
        WaitForWork(lock);
        // Adds before the stop are still written: they are what the next start sends.
        std::vector<Queued> adds;
        adds.swap(m_Adds);
        std::vector<Request> requests;
        requests.swap(m_Requests);
        std::vector<int64_t> removes;
        removes.swap(m_Removes);
        std::vector<int64_t> refusals;
        refusals.swap(m_Refusals);
        // The adds taken now are all in the current pending file: Add goes on in the other one,
        // and this one is emptied once they are committed.
        int emptied = -1;
        if (!adds.empty() && m_Pending[m_PendingCurrent] >= 0)
        {
            emptied = m_PendingCurrent;
            m_PendingCurrent ^= 1;
        }
        bool stopping = m_Stopping;
        m_Unjournaled = false;
        m_Busy = true;
        lock.unlock();

        if (file.store)
        {
            Write(file, adds, removes, refusals, emptied);
        }
        for (Request& r : requests)
        {
            OutboxBatch batch = file.store ? file.store->Oldest(r.maxEvents, file.install) : OutboxBatch{};
            m_Dispatcher.Post([done = std::move(r.done), b = std::move(batch)]() mutable
                              { done(std::move(b)); });
        }
        // Stored first, then queued: a reader may count an event twice for a moment, never zero times.
        m_Stored = file.rows;
        m_Queued -= adds.size();

        lock.lock();
        if (stopping && m_Adds.empty() && m_Removes.empty() && m_Refusals.empty())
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
    : m_Outbox(outbox), m_Http(http), m_Url(std::move(url)), m_Options(std::move(options))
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
                          " oldest events (" + std::to_string(dropped) + " since start, " +
                          std::to_string(m_Outbox.Pending()) + " pending)");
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
    Engine::HttpRequestOptions options;
    if (!m_Options.writeKey.empty())
    {
        options.headers.push_back({WRITE_KEY_HEADER, m_Options.writeKey});
    }
    m_Http.PostJson(
        m_Url, std::move(batch.body),
        [this, rows = std::move(batch.rows)](const Engine::HttpResponse& response)
        { OnAnswer(rows, response); },
        std::move(options));
}

bool AnalyticsSender::IsRefusal(long status)
{
    return status == 400 || status == 413 || status == 422;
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
    if (response.error == Engine::HttpError::None && IsRefusal(response.status))
    {
        // Sending it again would be refused again.
        m_Refused += rows.size();
        size_t pending = m_Outbox.Pending();
        pending = pending > rows.size() ? pending - rows.size() : 0;
        m_Outbox.Refuse(rows);
        Debug::LogWarning("analytics: the collector refused a batch of " + std::to_string(rows.size()) +
                          " events as malformed (" + std::to_string(response.status) + "): " + response.body +
                          "; dropped (" + std::to_string(m_Refused) + " since start, " +
                          std::to_string(pending) + " pending)");
        return;
    }
    // Anything else (no answer, a refused key, a wrong address, too many requests, a server
    // error) says nothing against the batch: it stays for the next try.
    ++m_Failures;
    float wait = m_Options.backoffMinSeconds;
    for (int i = 1; i < m_Failures && wait < m_Options.backoffMaxSeconds; ++i)
    {
        wait *= 2.0f;
    }
    m_Wait = std::min(wait, m_Options.backoffMaxSeconds);
    Debug::LogWarning("analytics: a batch of " + std::to_string(rows.size()) + " events was not taken (" +
                      response.Failure() + "); kept with " + std::to_string(m_Outbox.Pending()) +
                      " pending, next try in " + std::to_string(static_cast<int>(m_Wait)) + " s");
}

bool AnalyticsSender::Flush(Engine::MainThreadDispatcher& dispatcher, std::chrono::milliseconds budget)
{
    auto deadline = std::chrono::steady_clock::now() + budget;
    m_Wait = 0.0f;
    int failures = m_Failures;
    for (;;)
    {
        Advance(0.0f);
        // A batch already on its way is waited for, within the budget. m_Failures rising above its
        // value at entry ends the loop without sitting out the new back-off.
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
