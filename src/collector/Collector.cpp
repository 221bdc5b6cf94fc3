/*
 * Stores analytics batches in an SQLite database and builds a report from them. Ingest parses a
 * body, passes it to Store and turns the outcome into a status with JSON, a store exception
 * becoming status 500. Report runs grouped queries and adds up their rows with EventTally and the
 * row helpers. The EventStore constructor opens the file and brings the schema up to date before
 * anything is stored or queried; Store and Query then share its one connection behind a mutex.
 */
#include "collector/Collector.h"

#include "engine/PrivateFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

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

// Owns one prepared statement and finalizes it however its scope is left. Copying is deleted, as
// two owners would finalize it twice.
struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        // A failed prepare leaves stmt null, so throwing here, which skips the destructor, leaks
        // nothing.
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
        // SQLITE_STATIC makes no copy, so the bound string must stay alive and unchanged until the
        // step is done. Store binds members of the batch, which outlives the statement.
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
        // The stored type picks the JSON type, and the tally relies on it: NULL becomes a JSON
        // null, so is_number() is false for a group without a value.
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

namespace
{

int64_t Integer(const Json& v)
{
    return v.is_number() ? v.get<int64_t>() : 0;
}

// The pieces of one report query, joined.
std::string Sql(std::initializer_list<std::string_view> parts)
{
    std::string sql;
    for (std::string_view part : parts)
    {
        sql += part;
    }
    return sql;
}

struct Adverts
{
    int64_t shown = 0;
    double revenue = 0.0;
};

// Per format: the shows and the revenue events the advert module sends for each.
struct AdvertFormat
{
    const char* format;
    const char* shown;
    const char* revenue;
};
constexpr AdvertFormat ADVERT_FORMATS[] = {
    {"interstitial", "show_full_ad", "rev_full_ad"},
    {"rewarded", "show_reward_ad", "rev_reward_ad"},
    {"banner", "", "rev_banner_ad"},
};

// The app-events rows grouped per install, name, Dx, Dy and day, summed up: the counts per name,
// the numbers below each install's highest that never arrived, the players of each counter's
// value, the level each install reached and the adverts and revenue per day and per format.
class EventTally
{
public:
    // One grouped row: install, kind, name, dx, dy, COUNT(*), MAX(seq), COUNT(DISTINCT seq),
    // MAX(level), day, SUM(value).
    void Add(const std::vector<Json>& r)
    {
        const std::string& install = r[0].get_ref<const std::string&>();
        const std::string& name = r[2].get_ref<const std::string&>();
        // Only rows of kind "event" enter the counts and the gaps; the steps below do not look at
        // the kind.
        if (r[1] == "event")
        {
            AddEvent(install, name, r);
        }
        // One install can come back in several rows, for instance one per day. The set holds it
        // once, so three days at Dx 2 make one player.
        if (r[3].is_number())
        {
            m_Dx[Integer(r[3])].insert(install);
        }
        if (r[4].is_number())
        {
            m_Dy[Integer(r[4])].insert(install);
        }
        AddAdverts(name, r);
        if (name == "play_level" && r[8].is_number())
        {
            // The maximum from SQL covers one group only, so the install's highest is kept across
            // its rows: 4, 9, 7 gives 9.
            auto [it, fresh] = m_Reached.try_emplace(install, Integer(r[8]));
            it->second = std::max(it->second, Integer(r[8]));
        }
    }

    Json Events() const
    {
        Json events = Json::object();
        for (const auto& [name, n] : m_Counts)
        {
            events[name] = n;
        }
        return events;
    }

    Json Gaps() const
    {
        std::map<std::string, int64_t> gaps;
        for (const auto& [key, n] : m_Numbering)
        {
            // An install with numbers 1, 2 and 5 stored has highest 5 and stored 3, so it adds 2
            // to the name's gap. Numbers lost after the highest stored one cannot show here.
            gaps[key.second] += n.highest - n.stored;
        }
        Json list = Json::object();
        for (const auto& [name, n] : gaps)
        {
            list[name] = n;
        }
        return list;
    }

    Json Formats() const
    {
        Json list = Json::array();
        for (const AdvertFormat& format : ADVERT_FORMATS)
        {
            auto it = m_PerFormat.find(format.format);
            const Adverts a = it == m_PerFormat.end() ? Adverts{} : it->second;
            list.push_back(Json{{"format", format.format}, {"shown", a.shown}, {"revenue", a.revenue}});
        }
        return list;
    }

    // The players of each value of counter "Dx" or "Dy".
    Json Retention(const char* counter) const
    {
        const auto& players = std::string_view(counter) == "Dx" ? m_Dx : m_Dy;
        Json list = Json::array();
        for (const auto& [n, installs] : players)
        {
            list.push_back(Json{{counter, n}, {"players", installs.size()}});
        }
        return list;
    }

    const std::map<std::string, Adverts>& AdvertsPerDay() const { return m_Adverts; }
    const std::map<std::string, int64_t>& Reached() const { return m_Reached; }

private:
    struct Numbering
    {
        int64_t highest = 0;
        int64_t stored = 0;
    };

    void AddEvent(const std::string& install, const std::string& name, const std::vector<Json>& r)
    {
        m_Counts[name] += Integer(r[5]);
        // MAX(seq) is null for a group without numbers; such events count by name but leave the
        // gaps alone.
        if (r[6].is_number())
        {
            Numbering& n = m_Numbering[{install, name}];
            n.highest = std::max(n.highest, Integer(r[6]));
            n.stored += Integer(r[7]);
        }
    }

    void AddAdverts(const std::string& name, const std::vector<Json>& r)
    {
        for (const AdvertFormat& format : ADVERT_FORMATS)
        {
            if (name == format.shown)
            {
                m_PerFormat[format.format].shown += Integer(r[5]);
            }
            else if (name == format.revenue && r[10].is_number())
            {
                m_PerFormat[format.format].revenue += r[10].get<double>();
            }
        }
        // Banners are left out of the shows per day, and the day's revenue comes from rev_all_ad
        // alone, not from the revenue events per format.
        if (name == "show_full_ad" || name == "show_reward_ad")
        {
            m_Adverts[r[9].get<std::string>()].shown += Integer(r[5]);
        }
        else if (name == "rev_all_ad" && r[10].is_number())
        {
            m_Adverts[r[9].get<std::string>()].revenue += r[10].get<double>();
        }
    }

    std::map<std::string, int64_t> m_Counts;
    std::map<std::pair<std::string, std::string>, Numbering> m_Numbering;
    std::map<int64_t, std::set<std::string>> m_Dx;
    std::map<int64_t, std::set<std::string>> m_Dy;
    std::map<std::string, int64_t> m_Reached;
    std::map<std::string, Adverts> m_Adverts;
    std::map<std::string, Adverts> m_PerFormat;
};

// One row per day: installs (by their first day), sessions and events from the rows grouped per
// install, session and day (a session is one install's run), and the day's adverts and revenue.
Json DayRows(const Rows& sessionRows, const std::map<std::string, Adverts>& adverts)
{
    std::map<std::string, Json> days;
    auto dayRow = [&days](const std::string& d) -> Json&
    {
        // A row starts with zeros whichever source names the day first, so a day with adverts but
        // no session row is listed too. The map keeps the days in text order.
        Json& row = days[d];
        if (row.is_null())
        {
            row = Json{{"day", d},    {"installs", 0}, {"sessions", 0},
                       {"events", 0}, {"adverts", 0},  {"revenue", 0.0}};
        }
        return row;
    };
    std::map<std::string, std::string> firstDay;
    std::map<std::string, std::set<std::string>> sessions;
    for (const auto& r : sessionRows)
    {
        std::string d = r[2].is_string() ? r[2].get<std::string>() : "";
        Json& row = dayRow(d);
        // insert reports true only for a session new to this day. A session that runs past
        // midnight has rows on two days and counts on both.
        if (sessions[d].insert(r[1].get<std::string>()).second)
        {
            row["sessions"] = row["sessions"].get<int64_t>() + 1;
        }
        row["events"] = row["events"].get<int64_t>() + Integer(r[3]);
        // Rows may come in any order, so the smallest day seen wins.
        auto [it, fresh] = firstDay.try_emplace(r[0].get<std::string>(), d);
        if (!fresh && d < it->second)
        {
            it->second = d;
        }
    }
    // Installs are counted after the loop, as a first day is certain only once all the rows are
    // read.
    for (const auto& [install, d] : firstDay)
    {
        Json& row = dayRow(d);
        row["installs"] = row["installs"].get<int64_t>() + 1;
    }
    for (const auto& [d, a] : adverts)
    {
        Json& row = dayRow(d);
        row["adverts"] = a.shown;
        row["revenue"] = a.revenue;
    }
    Json list = Json::array();
    for (auto& [key, row] : days)
    {
        list.push_back(row);
    }
    return list;
}

// Per level, the installs that started it and those that won it, from rows of level, name and
// distinct installs.
Json FunnelRows(const Rows& levelRows)
{
    std::map<int64_t, Json> funnel;
    for (const auto& r : levelRows)
    {
        Json& row = funnel[Integer(r[0])];
        if (row.is_null())
        {
            row = Json{{"level", r[0]}, {"started", 0}, {"won", 0}};
        }
        // A name other than play_level lands in "won", so the query must let through only the
        // game_over rows with result_level 1.
        row[r[1] == "play_level" ? "started" : "won"] = r[2];
    }
    Json list = Json::array();
    for (auto& [n, row] : funnel)
    {
        list.push_back(row);
    }
    return list;
}

// Each test's variants: the players drawn into each and the mean level they reached, from rows of
// install, test and variant.
Json TestRows(const Rows& variantRows, const std::map<std::string, int64_t>& reached)
{
    std::map<std::pair<std::string, std::string>, std::pair<int64_t, std::pair<double, int64_t>>> variants;
    for (const auto& r : variantRows)
    {
        auto& [players, sum] = variants[{r[1].get<std::string>(), r[2].get<std::string>()}];
        ++players;
        // Players without a level reached count as players but not in the mean: levels 4 and 8 and
        // one player without give 3 players and a mean of 6.
        if (auto it = reached.find(r[0].get<std::string>()); it != reached.end())
        {
            sum.first += static_cast<double>(it->second);
            ++sum.second;
        }
    }
    Json tests = Json::array();
    for (const auto& [key, value] : variants)
    {
        const auto& [players, sum] = value;
        Json mean = sum.second ? Json(sum.first / static_cast<double>(sum.second)) : Json(nullptr);
        tests.push_back(
            Json{{"test", key.first}, {"variant", key.second}, {"players", players}, {"levelReached", mean}});
    }
    return tests;
}

} // namespace

// Two passes over the rows and two over the index by name: the database groups
// (each figure's GROUP BY runs in it), and the small grouped results are summed here.
Json Storage::Report()
{
    const std::string sdk = SDK_IS;
    const std::string day = DayText();
    Json report = Json::object();
    report["sdk"] = REPORT_SDK;

    EventTally tally;
    // The order of the selected columns is a contract with EventTally::Add, which reads them by
    // position: change both together.
    for (const auto& r : Query(Sql(
             {"SELECT install, kind, name, dx, dy, COUNT(*), MAX(seq), COUNT(DISTINCT seq), MAX(level), ",
              day, ", SUM(value) FROM events WHERE ", sdk, " GROUP BY install, kind, name, dx, dy, ", day})))
    {
        tally.Add(r);
    }
    report["events"] = tally.Events();
    report["gaps"] = tally.Gaps();

    // This query has no SDK filter, so sessions and installs are counted over the rows of all
    // SDKs, while the CASE counts events for the report's SDK only.
    report["days"] = DayRows(
        Query(Sql({"SELECT install, session, ", day, ", SUM(CASE WHEN ", sdk,
                   " AND kind = 'event' THEN 1 ELSE 0 END) FROM events GROUP BY install, session, ", day})),
        tally.AdvertsPerDay());
    report["formats"] = tally.Formats();
    report["funnel"] = FunnelRows(
        Query("SELECT level, name, COUNT(DISTINCT install) FROM events WHERE " + sdk +
              " AND name IN ('play_level', 'game_over') AND level IS NOT NULL AND (name = 'play_level' "
              "OR result_level = 1) GROUP BY name, level"));
    for (const char* counter : {"Dx", "Dy"})
    {
        report["retention"][counter] = tally.Retention(counter);
    }
    // In ASCII '`' follows '_', so the range covers the names that begin with AB_. LIKE takes a
    // bare underscore for any character, hence the escape. Reached() is complete because the tally
    // loop above has ended.
    report["abTests"] = TestRows(
        Query("SELECT DISTINCT install, name, variant FROM events WHERE " + sdk +
              // The range lets the index by name find the tests' rows.
              " AND name >= 'AB_' AND name < 'AB`' AND name LIKE 'AB\\_%' ESCAPE '\\' AND variant IS "
              "NOT NULL"),
        tally.Reached());
    return report;
}

EventStore::EventStore(const std::string& path, bool create)
{
    if (!create && !std::filesystem::exists(path))
    {
        throw std::runtime_error("no such database " + path);
    }
    if (create)
    {
        Engine::PrivateFiles::PrepareDatabase(path);
    }
    if (sqlite3_open_v2(path.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        // SQLite can hand back a handle even when opening fails, and it has to be closed. The
        // message is copied first, since it belongs to the handle.
        std::string error = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        throw std::runtime_error("collector store " + path + ": " + error);
    }
    // The destructor does not run for a constructor that throws, so the handle is closed here by
    // hand.
    try
    {
        // Waits up to 5 s for another connection's lock instead of failing at once. Set first, so
        // that the statements below are covered.
        sqlite3_busy_timeout(m_Db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        // With WAL, NORMAL keeps the file consistent after a power loss, though the latest commits
        // may be gone.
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
    // Creates the table in its first shape, without the later columns. A new file then has
    // user_version 0 and passes through the same upgrade below, so new and old files end up with
    // the same columns.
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
    // The columns, the fill and the version number commit together: a failure leaves the old
    // schema and version, and the next opening tries again.
    try
    {
        Exec("ALTER TABLE events ADD COLUMN seq INTEGER");
        Exec("ALTER TABLE events ADD COLUMN level INTEGER");
        Exec("ALTER TABLE events ADD COLUMN result_level INTEGER");
        Exec("ALTER TABLE events ADD COLUMN dx INTEGER");
        Exec("ALTER TABLE events ADD COLUMN dy INTEGER");
        Exec("ALTER TABLE events ADD COLUMN variant TEXT");
        // json_type lets only integers through, as IntegerParam does at ingest; another type or a
        // missing member gives NULL. The member name is pasted into the SQL, so pass constants
        // only.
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
        // Called directly, since Exec would throw on a failed rollback and hide the first error.
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

StoreCounts EventStore::Store(const Batch& batch)
{
    int64_t accepted = 0;
    // Held until the commit, as the connection has a single transaction and another thread's
    // statements would otherwise run inside it.
    std::lock_guard lock(m_Mutex);
    // IMMEDIATE takes the write lock at the start, so a wait for another writer happens before any
    // row is written. It stands outside the try, as a failed BEGIN leaves nothing to roll back.
    Exec("BEGIN IMMEDIATE");
    try
    {
        // An id already stored, or repeated within the batch, is skipped by OR IGNORE. The day is
        // the UTC date: 86400000 ms / 1000 is 86400 s, the start of the second day since the
        // epoch.
        Statement s(m_Db,
                    "INSERT OR IGNORE INTO events (id, install, session, day, time, sdk, kind, name, value, "
                    "params, seq, level, result_level, dx, dy, variant) VALUES (?, ?, ?, date(? / 1000, "
                    "'unixepoch'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Event& e : batch.events)
        {
            // A stepped statement must be reset before it is bound again. The old bindings survive
            // the reset, so all 16 are set anew for each event.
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
            // Adds 1 for an inserted row and 0 for an ignored one, so ten events with seven new
            // ids return 7 and 3.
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
    // Prepared without Statement, whose constructor throws; here a failure becomes false.
    bool ok = sqlite3_prepare_v2(m_Db, "SELECT 1 FROM events LIMIT 1", -1, &stmt, nullptr) == SQLITE_OK;
    if (ok)
    {
        int rc = sqlite3_step(stmt);
        // An empty table ends with SQLITE_DONE and still counts as reachable.
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return ok;
}

Rows EventStore::Query(const std::string& sql)
{
    std::lock_guard lock(m_Mutex);
    // Declared after the lock, so it is finalized before the mutex is released. The rows are
    // copies and stay valid afterwards.
    Statement s(m_Db, sql.c_str());
    Rows rows;
    while (sqlite3_step(s.stmt) == SQLITE_ROW)
    {
        const int columns = sqlite3_column_count(s.stmt);
        std::vector<Json> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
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
