#include "collector/Collector.h"

#include "engine/PrivateFiles.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace Korvel::Collector
{

namespace
{

// The report reads the app-events SDK's copy of each push: it gets every event, unchanged,
// with all its parameters (the others rename, filter or strip them).
constexpr const char* REPORT_SDK = "facebook";

IngestResult Refuse(int status, std::string reason)
{
    return {status, Json{{"error", std::move(reason)}}};
}

// Empty when the event is well formed, otherwise what is wrong with it.
std::string CheckEvent(const Json& e, const std::string& where)
{
    if (!e.is_object())
    {
        return where + ": not an object";
    }
    const std::pair<const char*, bool (Json::*)() const noexcept> fields[] = {
        {"id", &Json::is_string},     {"time", &Json::is_number_integer}, {"sdk", &Json::is_string},
        {"kind", &Json::is_string},   {"name", &Json::is_string},         {"value", &Json::is_number},
        {"params", &Json::is_object},
    };
    for (const auto& [name, check] : fields)
    {
        auto it = e.find(name);
        if (it == e.end() || !((*it).*check)())
        {
            return where + "." + name + ": missing or of the wrong type";
        }
    }
    if (e["id"].get_ref<const std::string&>().empty() || e["name"].get_ref<const std::string&>().empty())
    {
        return where + ": empty id or name";
    }
    return {};
}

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
        sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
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

// Rows of a query whose every "?" is the report's SDK.
std::vector<std::vector<Json>> Rows(sqlite3* db, const char* sql)
{
    Statement s(db, sql);
    for (int i = 1; i <= sqlite3_bind_parameter_count(s.stmt); ++i)
    {
        s.Bind(i, REPORT_SDK);
    }
    std::vector<std::vector<Json>> rows;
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

} // namespace

EventStore::EventStore(const std::string& path)
{
    Engine::PrivateFiles::PrepareDatabase(path);
    if (sqlite3_open_v2(path.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        std::string error = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        throw std::runtime_error("collector store " + path + ": " + error);
    }
    sqlite3_busy_timeout(m_Db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("CREATE TABLE IF NOT EXISTS events (id TEXT PRIMARY KEY, install TEXT NOT NULL, session TEXT NOT "
         "NULL, "
         "day TEXT NOT NULL, time INTEGER NOT NULL, sdk TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT "
         "NULL, "
         "value REAL NOT NULL, params TEXT NOT NULL) WITHOUT ROWID");
    Exec("CREATE INDEX IF NOT EXISTS events_by_name ON events (sdk, name)");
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

IngestResult EventStore::Ingest(std::string_view body)
{
    if (body.size() > MAX_BODY_BYTES)
    {
        return Refuse(413, "body of " + std::to_string(body.size()) + " bytes is over the limit of " +
                               std::to_string(MAX_BODY_BYTES));
    }
    Json batch = Json::parse(body, nullptr, false);
    if (batch.is_discarded())
    {
        return Refuse(400, "body is not JSON");
    }
    if (!batch.is_object() || !batch.contains("install") || !batch["install"].is_string() ||
        batch["install"].get_ref<const std::string&>().empty())
    {
        return Refuse(400, "install: missing, empty or not a string");
    }
    if (!batch.contains("events") || !batch["events"].is_array())
    {
        return Refuse(400, "events: missing or not an array");
    }
    const Json& events = batch["events"];
    if (events.empty() || events.size() > MAX_BATCH_EVENTS)
    {
        return Refuse(400, "events: " + std::to_string(events.size()) + " events, want 1 to " +
                               std::to_string(MAX_BATCH_EVENTS));
    }
    for (size_t i = 0; i < events.size(); ++i)
    {
        std::string fault = CheckEvent(events[i], "events[" + std::to_string(i) + "]");
        if (!fault.empty())
        {
            return Refuse(400, fault);
        }
    }
    const std::string& install = batch["install"].get_ref<const std::string&>();
    int64_t accepted = 0;
    std::lock_guard lock(m_Mutex);
    Exec("BEGIN IMMEDIATE");
    try
    {
        Statement s(m_Db,
                    "INSERT OR IGNORE INTO events (id, install, session, day, time, sdk, kind, name, value, "
                    "params) VALUES (?, ?, ?, date(? / 1000, 'unixepoch'), ?, ?, ?, ?, ?, ?)");
        for (const Json& e : events)
        {
            const std::string& id = e["id"].get_ref<const std::string&>();
            // An id is install-run-sequence: the session is the run.
            size_t cut = id.rfind('-');
            std::string session = cut == std::string::npos ? install : id.substr(0, cut);
            auto time = e["time"].get<int64_t>();
            sqlite3_reset(s.stmt);
            s.Bind(1, id);
            s.Bind(2, install);
            s.Bind(3, session);
            sqlite3_bind_int64(s.stmt, 4, time);
            sqlite3_bind_int64(s.stmt, 5, time);
            s.Bind(6, e["sdk"].get_ref<const std::string&>());
            s.Bind(7, e["kind"].get_ref<const std::string&>());
            s.Bind(8, e["name"].get_ref<const std::string&>());
            sqlite3_bind_double(s.stmt, 9, e["value"].get<double>());
            s.Bind(10, e["params"].dump());
            if (sqlite3_step(s.stmt) != SQLITE_DONE)
            {
                throw std::runtime_error(sqlite3_errmsg(m_Db));
            }
            accepted += sqlite3_changes(m_Db);
        }
        Exec("COMMIT");
    }
    catch (const std::exception& e)
    {
        Exec("ROLLBACK");
        return Refuse(500, std::string("store: ") + e.what());
    }
    auto total = static_cast<int64_t>(events.size());
    return {200, Json{{"accepted", accepted}, {"duplicates", total - accepted}}};
}

int64_t EventStore::EventCount()
{
    std::lock_guard lock(m_Mutex);
    Statement s(m_Db, "SELECT COUNT(*) FROM events");
    sqlite3_step(s.stmt);
    return sqlite3_column_int64(s.stmt, 0);
}

Json EventStore::Report()
{
    std::lock_guard lock(m_Mutex);
    Json report = Json::object();
    report["sdk"] = REPORT_SDK;
    Json events = Json::object();
    for (auto& r :
         Rows(m_Db, "SELECT name, COUNT(*) FROM events WHERE sdk = ? AND kind = 'event' GROUP BY name "
                    "ORDER BY name"))
    {
        events[r[0].get<std::string>()] = r[1];
    }
    report["events"] = std::move(events);

    std::map<std::string, Json> days;
    auto day = [&days](const Json& d) -> Json&
    {
        Json& row = days[d.is_string() ? d.get<std::string>() : ""];
        if (row.is_null())
        {
            row = Json{{"day", d}, {"installs", 0}, {"sessions", 0}, {"adverts", 0}, {"revenue", 0.0}};
        }
        return row;
    };
    for (auto& r :
         Rows(m_Db, "SELECT day, COUNT(*) FROM (SELECT install, MIN(day) AS day FROM events GROUP BY "
                    "install) GROUP BY day"))
    {
        day(r[0])["installs"] = r[1];
    }
    for (auto& r : Rows(m_Db, "SELECT day, COUNT(DISTINCT session) FROM events GROUP BY day"))
    {
        day(r[0])["sessions"] = r[1];
    }
    for (auto& r : Rows(m_Db, "SELECT day, COUNT(*) FROM events WHERE sdk = ? AND name IN ('show_full_ad', "
                              "'show_reward_ad') GROUP BY day"))
    {
        day(r[0])["adverts"] = r[1];
    }
    for (auto& r :
         Rows(m_Db, "SELECT day, SUM(value) FROM events WHERE sdk = ? AND name = 'rev_all_ad' GROUP BY day"))
    {
        day(r[0])["revenue"] = r[1];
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
    for (auto& r :
         Rows(m_Db, "SELECT json_extract(params, '$.level') AS n, COUNT(DISTINCT install) FROM events "
                    "WHERE sdk = ? AND name = 'play_level' AND n IS NOT NULL GROUP BY n"))
    {
        level(r[0])["started"] = r[1];
    }
    for (auto& r :
         Rows(m_Db, "SELECT json_extract(params, '$.level') AS n, COUNT(DISTINCT install) FROM events "
                    "WHERE sdk = ? AND name = 'game_over' AND json_extract(params, '$.result_level') = 1 "
                    "AND n IS NOT NULL GROUP BY n"))
    {
        level(r[0])["won"] = r[1];
    }
    report["funnel"] = Json::array();
    for (auto& [n, row] : funnel)
    {
        report["funnel"].push_back(row);
    }

    for (const char* counter : {"Dx", "Dy"})
    {
        std::string sql =
            std::string("SELECT json_extract(params, '$.") + counter +
            "') AS d, COUNT(DISTINCT install) FROM events WHERE sdk = ? AND d IS NOT NULL GROUP BY d "
            "ORDER BY d";
        Json list = Json::array();
        for (auto& r : Rows(m_Db, sql.c_str()))
        {
            list.push_back(Json{{counter, r[0]}, {"players", r[1]}});
        }
        report["retention"][counter] = std::move(list);
    }

    Json tests = Json::array();
    for (auto& r :
         Rows(m_Db, "SELECT a.name, a.variant, COUNT(*), AVG(m.reached) FROM (SELECT DISTINCT install, "
                    "name, json_extract(params, '$.version') AS variant FROM events WHERE sdk = ? AND "
                    "name LIKE 'AB\\_%' ESCAPE '\\' AND variant IS NOT NULL) AS a LEFT JOIN (SELECT "
                    "install, MAX(json_extract(params, '$.level')) AS reached FROM events WHERE sdk = ? "
                    "AND name = 'play_level' GROUP BY install) AS m USING (install) GROUP BY a.name, "
                    "a.variant ORDER BY a.name, a.variant"))
    {
        tests.push_back(Json{{"test", r[0]}, {"variant", r[1]}, {"players", r[2]}, {"levelReached", r[3]}});
    }
    report["abTests"] = std::move(tests);
    return report;
}

} // namespace Korvel::Collector
