#include "collector/Collector.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace Korvel::Collector
{

namespace
{

// The report reads the app-events SDK's copy of each push: it gets every event, unchanged,
// with all its parameters (the others rename, filter or strip them). Our constant, so the
// report's SQL holds it as a literal.
constexpr const char* REPORT_SDK = "facebook";
constexpr const char* SDK_IS = "sdk = 'facebook'";

// The schema's version in PRAGMA user_version: 1 added the columns the report reads (taken
// from params at ingest) and seq.
constexpr int SCHEMA_VERSION = 1;

struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        {
            throw std::runtime_error(std::string("collector store: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(int index, const std::string& text)
    {
        sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void Bind(int index, const std::optional<int64_t>& n)
    {
        n ? sqlite3_bind_int64(stmt, index, *n) : sqlite3_bind_null(stmt, index);
    }
    void Bind(int index, const std::optional<std::string>& text)
    {
        text ? Bind(index, *text) : (void)sqlite3_bind_null(stmt, index);
    }
    Json Column(int i) const
    {
        switch (sqlite3_column_type(stmt, i))
        {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, i);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_NULL:
            return nullptr;
        default:
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                               static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
        }
    }
};

} // namespace

IngestResult Storage::Ingest(std::string_view body)
{
    ParsedBatch parsed = ParseBatch(body);
    if (parsed.status != 200)
    {
        return {parsed.status, Json{{"error", parsed.error}}};
    }
    try
    {
        StoreCounts counts = Store(parsed.batch);
        return {200, Json{{"accepted", counts.accepted}, {"duplicates", counts.duplicates}}, counts.accepted,
                counts.duplicates};
    }
    catch (const std::exception& e)
    {
        return {500, Json{{"error", std::string("store: ") + e.what()}}};
    }
}

Json Storage::Report()
{
    const std::string sdk = SDK_IS;
    const std::string day = DayText();
    Json report = Json::object();
    report["sdk"] = REPORT_SDK;
    Json events = Json::object();
    for (auto& r : Query("SELECT name, COUNT(*) FROM events WHERE " + sdk +
                         " AND kind = 'event' GROUP BY name ORDER BY name"))
    {
        events[r[0].get<std::string>()] = r[1];
    }
    report["events"] = std::move(events);
    // Events lost on the way: per install and name, the numbers below the highest never stored.
    Json gaps = Json::object();
    for (auto& r :
         Query("SELECT name, SUM(missing) FROM (SELECT name, MAX(seq) - COUNT(DISTINCT seq) AS missing "
               "FROM events WHERE " +
               sdk + " AND seq IS NOT NULL GROUP BY install, name) AS g GROUP BY name ORDER BY name"))
    {
        gaps[r[0].get<std::string>()] = r[1].is_number() ? Json(r[1].get<int64_t>()) : Json(0);
    }
    report["gaps"] = std::move(gaps);

    std::map<std::string, Json> days;
    auto dayRow = [&days](const Json& d) -> Json&
    {
        Json& row = days[d.is_string() ? d.get<std::string>() : ""];
        if (row.is_null())
        {
            row = Json{{"day", d},    {"installs", 0}, {"sessions", 0},
                       {"events", 0}, {"adverts", 0},  {"revenue", 0.0}};
        }
        return row;
    };
    for (auto& r : Query("SELECT d, COUNT(*) FROM (SELECT install, MIN(" + day +
                         ") AS d FROM events GROUP BY install) AS f GROUP BY d"))
    {
        dayRow(r[0])["installs"] = r[1];
    }
    for (auto& r : Query("SELECT " + day + ", COUNT(DISTINCT session), SUM(CASE WHEN " + sdk +
                         " AND kind = 'event' THEN 1 ELSE 0 END) FROM events GROUP BY " + day))
    {
        dayRow(r[0])["sessions"] = r[1];
        dayRow(r[0])["events"] = r[2].is_number() ? Json(r[2].get<int64_t>()) : Json(0);
    }
    for (auto& r : Query("SELECT " + day + ", COUNT(*) FROM events WHERE " + sdk +
                         " AND name IN ('show_full_ad', 'show_reward_ad') GROUP BY " + day))
    {
        dayRow(r[0])["adverts"] = r[1];
    }
    for (auto& r : Query("SELECT " + day + ", SUM(value) FROM events WHERE " + sdk +
                         " AND name = 'rev_all_ad' GROUP BY " + day))
    {
        dayRow(r[0])["revenue"] = r[1].is_number() ? Json(r[1].get<double>()) : Json(0.0);
    }
    report["days"] = Json::array();
    for (auto& [key, row] : days)
    {
        report["days"].push_back(row);
    }

    std::map<int64_t, Json> funnel;
    auto level = [&funnel](const Json& n) -> Json&
    {
        Json& row = funnel[n.is_number_integer() ? n.get<int64_t>() : 0];
        if (row.is_null())
        {
            row = Json{{"level", n}, {"started", 0}, {"won", 0}};
        }
        return row;
    };
    for (auto& r : Query("SELECT level, COUNT(DISTINCT install) FROM events WHERE " + sdk +
                         " AND name = 'play_level' AND level IS NOT NULL GROUP BY level"))
    {
        level(r[0])["started"] = r[1];
    }
    for (auto& r : Query("SELECT level, COUNT(DISTINCT install) FROM events WHERE " + sdk +
                         " AND name = 'game_over' AND result_level = 1 AND level IS NOT NULL GROUP BY level"))
    {
        level(r[0])["won"] = r[1];
    }
    report["funnel"] = Json::array();
    for (auto& [n, row] : funnel)
    {
        report["funnel"].push_back(row);
    }

    for (const auto& [counter, column] : {std::pair{"Dx", "dx"}, std::pair{"Dy", "dy"}})
    {
        Json list = Json::array();
        for (auto& r :
             Query(std::string("SELECT ") + column + ", COUNT(DISTINCT install) FROM events WHERE " + sdk +
                   " AND " + column + " IS NOT NULL GROUP BY " + column + " ORDER BY " + column))
        {
            list.push_back(Json{{counter, r[0]}, {"players", r[1]}});
        }
        report["retention"][counter] = std::move(list);
    }

    Json tests = Json::array();
    for (auto& r :
         Query("SELECT a.name, a.variant, COUNT(*), AVG(m.reached) FROM (SELECT DISTINCT install, "
               "name, variant FROM events WHERE " +
               sdk +
               " AND name LIKE 'AB\\_%' ESCAPE '\\' AND variant IS NOT NULL) AS a LEFT JOIN (SELECT "
               "install, MAX(level) AS reached FROM events WHERE " +
               sdk +
               " AND name = 'play_level' GROUP BY install) AS m ON m.install = a.install GROUP BY "
               "a.name, a.variant ORDER BY a.name, a.variant"))
    {
        Json reached = r[3].is_number() ? Json(r[3].get<double>()) : Json(nullptr);
        tests.push_back(
            Json{{"test", r[0]}, {"variant", r[1]}, {"players", r[2]}, {"levelReached", reached}});
    }
    report["abTests"] = std::move(tests);
    return report;
}

EventStore::EventStore(const std::string& path, bool create)
{
    if (!create && !std::filesystem::exists(path))
    {
        throw std::runtime_error("no such database " + path);
    }
    if (sqlite3_open_v2(path.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        std::string error = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        throw std::runtime_error("collector store " + path + ": " + error);
    }
    try
    {
        sqlite3_busy_timeout(m_Db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Migrate();
    }
    catch (const std::exception& e)
    {
        sqlite3_close(m_Db);
        throw std::runtime_error(std::string(e.what()) + " (" + path + ")");
    }
}

EventStore::~EventStore()
{
    sqlite3_close(m_Db);
}

void EventStore::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    {
        std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("collector store: " + text);
    }
}

void EventStore::Migrate()
{
    Exec("CREATE TABLE IF NOT EXISTS events (id TEXT PRIMARY KEY, install TEXT NOT NULL, session TEXT NOT "
         "NULL, day TEXT NOT NULL, time INTEGER NOT NULL, sdk TEXT NOT NULL, kind TEXT NOT NULL, name TEXT "
         "NOT "
         "NULL, value REAL NOT NULL, params TEXT NOT NULL) WITHOUT ROWID");
    Exec("CREATE INDEX IF NOT EXISTS events_by_name ON events (sdk, name)");
    Statement version(m_Db, "PRAGMA user_version");
    sqlite3_step(version.stmt);
    if (sqlite3_column_int(version.stmt, 0) >= SCHEMA_VERSION)
    {
        return;
    }
    // A file of an earlier collector: the report's columns are filled once from the stored params.
    Exec("BEGIN IMMEDIATE");
    try
    {
        Exec("ALTER TABLE events ADD COLUMN seq INTEGER");
        Exec("ALTER TABLE events ADD COLUMN level INTEGER");
        Exec("ALTER TABLE events ADD COLUMN result_level INTEGER");
        Exec("ALTER TABLE events ADD COLUMN dx INTEGER");
        Exec("ALTER TABLE events ADD COLUMN dy INTEGER");
        Exec("ALTER TABLE events ADD COLUMN variant TEXT");
        auto integer = [](const char* member)
        {
            return std::string("CASE WHEN json_type(params, '$.") + member +
                   "') = 'integer' THEN json_extract(params, '$." + member + "') END";
        };
        std::string fill = "UPDATE events SET level = " + integer("level") +
                           ", result_level = " + integer("result_level") + ", dx = " + integer("Dx") +
                           ", dy = " + integer("Dy") +
                           ", variant = CASE WHEN json_type(params, '$.version') = 'text' THEN "
                           "json_extract(params, '$.version') END";
        Exec(fill.c_str());
        Exec(("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION)).c_str());
        Exec("COMMIT");
    }
    catch (...)
    {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

StoreCounts EventStore::Store(const Batch& batch)
{
    int64_t accepted = 0;
    std::lock_guard lock(m_Mutex);
    Exec("BEGIN IMMEDIATE");
    try
    {
        Statement s(m_Db,
                    "INSERT OR IGNORE INTO events (id, install, session, day, time, sdk, kind, name, value, "
                    "params, seq, level, result_level, dx, dy, variant) VALUES (?, ?, ?, date(? / 1000, "
                    "'unixepoch'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Event& e : batch.events)
        {
            sqlite3_reset(s.stmt);
            s.Bind(1, e.id);
            s.Bind(2, batch.install);
            s.Bind(3, e.session);
            sqlite3_bind_int64(s.stmt, 4, e.time);
            sqlite3_bind_int64(s.stmt, 5, e.time);
            s.Bind(6, e.sdk);
            s.Bind(7, e.kind);
            s.Bind(8, e.name);
            sqlite3_bind_double(s.stmt, 9, e.value);
            s.Bind(10, e.params);
            s.Bind(11, e.seq);
            s.Bind(12, e.level);
            s.Bind(13, e.resultLevel);
            s.Bind(14, e.dx);
            s.Bind(15, e.dy);
            s.Bind(16, e.variant);
            if (sqlite3_step(s.stmt) != SQLITE_DONE)
            {
                throw std::runtime_error(sqlite3_errmsg(m_Db));
            }
            accepted += sqlite3_changes(m_Db);
        }
        Exec("COMMIT");
    }
    catch (...)
    {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return {accepted, static_cast<int64_t>(batch.events.size()) - accepted};
}

int64_t EventStore::EventCount()
{
    std::lock_guard lock(m_Mutex);
    Statement s(m_Db, "SELECT COUNT(*) FROM events");
    sqlite3_step(s.stmt);
    return sqlite3_column_int64(s.stmt, 0);
}

bool EventStore::Reachable()
{
    std::lock_guard lock(m_Mutex);
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(m_Db, "SELECT 1 FROM events LIMIT 1", -1, &stmt, nullptr) == SQLITE_OK;
    if (ok)
    {
        int rc = sqlite3_step(stmt);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return ok;
}

Rows EventStore::Query(const std::string& sql)
{
    std::lock_guard lock(m_Mutex);
    Statement s(m_Db, sql.c_str());
    Rows rows;
    while (sqlite3_step(s.stmt) == SQLITE_ROW)
    {
        std::vector<Json> row;
        for (int c = 0; c < sqlite3_column_count(s.stmt); ++c)
        {
            row.push_back(s.Column(c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool IsPostgresUrl(const std::string& db)
{
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

} // namespace Korvel::Collector
