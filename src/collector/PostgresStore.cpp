/*
 * Stores batches of events in PostgreSQL over a pool of libpq connections and reads them back.
 * Operations borrow a connection with Take and hand it back with Give, which closes it instead if
 * it is broken or still in a transaction. Store builds one parameterised insert, has
 * EnsurePartitions create the day tables it needs, then runs the insert and works out the
 * duplicates from the row count. m_Mutex guards the free connections and the known partitions but
 * is not held during server calls; an advisory lock in the database orders schema changes between
 * collectors.
 */
#include "collector/PostgresStore.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Korvel::Collector
{

namespace
{

// Dividing a time in milliseconds by this gives its day counted from 1970-01-01 UTC: 1700000000000
// / 86400000 is 19675, which DayName writes as 2023-11-14.
constexpr int64_t DAY_MS = 86400000;
// The advisory lock under which collectors make the table and its partitions, one at a time.
constexpr const char* SCHEMA_LOCK = "SELECT pg_advisory_xact_lock(7508750)";
// Must agree with the insert's column list and with the order of row and nulls in Store, since the
// parameter numbers are computed from it.
constexpr int COLUMNS = 16;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string DayName(int64_t day)
{
    std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Turns 2023-11-14 into 20231114, so that a partition's name is a plain identifier that needs no
// quotes in SQL.
std::string Compact(const std::string& day)
{
    std::string out;
    for (char c : day)
    {
        if (c != '-')
        {
            out += c;
        }
    }
    return out;
}

// Copies the message out of the connection, so it has to be called before PQfinish frees it.
std::string Reason(pg_conn* connection)
{
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
        text.pop_back();
    }
    return text;
}

// Runs one statement of constants; throws with the server's reason unless it succeeded.
Result Run(pg_conn* connection, const std::string& sql)
{
    Result result(PQexec(connection, sql.c_str()), &PQclear);
    ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    {
        throw std::runtime_error("postgresql: " + Reason(connection));
    }
    return result;
}

int64_t Today()
{
    using namespace std::chrono;
    return duration_cast<days>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The advisory lock is held until the transaction ends, so collectors starting together create the
// table in turn. The primary key includes day because PostgreSQL wants the partition column in it;
// an id is therefore unique within its day, and an event sent again with the same time meets the
// same key. On failure the connection is closed, which also rolls the transaction back.
PostgresStore::PostgresStore(std::string url) : m_Url(std::move(url))
{
    pg_conn* connection = Take();
    try
    {
        Run(connection, "BEGIN");
        Run(connection, SCHEMA_LOCK);
        Run(connection,
            "CREATE TABLE IF NOT EXISTS events (id text NOT NULL, install text NOT NULL, session text "
            "NOT NULL, day date NOT NULL, time bigint NOT NULL, sdk text NOT NULL, kind text NOT NULL, "
            "name text NOT NULL, value double precision NOT NULL, params text NOT NULL, seq bigint, "
            "level bigint, result_level bigint, dx bigint, dy bigint, variant text, PRIMARY KEY (day, "
            "id)) PARTITION BY RANGE (day)");
        Run(connection, "CREATE TABLE IF NOT EXISTS events_default PARTITION OF events DEFAULT");
        Run(connection, "CREATE INDEX IF NOT EXISTS events_by_name ON events (sdk, name)");
        Run(connection, "COMMIT");
    }
    catch (...)
    {
        PQfinish(connection);
        throw;
    }
    Give(connection);
}

PostgresStore::~PostgresStore()
{
    for (pg_conn* connection : m_Free)
    {
        PQfinish(connection);
    }
}

// The lock covers only the look into the pool, because connecting can block for long and would
// hold up other threads. A connection taken here belongs to the caller until it goes to Give or
// PQfinish.
pg_conn* PostgresStore::Take()
{
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Free.empty())
        {
            pg_conn* connection = m_Free.back();
            m_Free.pop_back();
            return connection;
        }
    }
    pg_conn* connection = PQconnectdb(m_Url.c_str());
    if (PQstatus(connection) != CONNECTION_OK)
    {
        std::string reason = Reason(connection);
        PQfinish(connection);
        throw std::runtime_error("postgresql: " + reason);
    }
    // IF NOT EXISTS on something that exists raises a notice, which libpq prints to stderr by
    // default; this setting stops notices for the connection's whole life.
    Run(connection, "SET client_min_messages = warning");
    return connection;
}

void PostgresStore::Give(pg_conn* connection)
{
    // Closing a connection that is still in a transaction rolls it back, so the next borrower
    // cannot inherit half-done work or locks. Take opens a new one when needed.
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) != PQTRANS_IDLE)
    {
        PQfinish(connection);
        return;
    }
    std::lock_guard lock(m_Mutex);
    m_Free.push_back(connection);
}

void PostgresStore::EnsurePartitions(pg_conn* connection, const std::set<int64_t>& days)
{
    std::vector<int64_t> missing;
    {
        std::lock_guard lock(m_Mutex);
        int64_t today = Today();
        for (int64_t day : days)
        {
            // A day outside the window goes to the default partition and may enter the window
            // later. If today is day 100, an event of day 110 stays in the default; from day 103
            // on, 103 + 7 reaches 110 and the next event of that day gets it a partition.
            if (day >= today - PAST_DAYS && day <= today + FUTURE_DAYS && !m_Partitions.contains(day))
            {
                missing.push_back(day);
            }
        }
    }
    if (missing.empty())
    {
        return;
    }
    Run(connection, "BEGIN");
    try
    {
        Run(connection, SCHEMA_LOCK);
        for (int64_t day : missing)
        {
            std::string name = "events_" + Compact(DayName(day));
            // Another thread or collector may have made the partition since the cache was read.
            // The lookup runs under the advisory lock, so its answer holds until the commit.
            Result exists(PQexec(connection, ("SELECT to_regclass('" + name + "')").c_str()), &PQclear);
            if (PQresultStatus(exists.get()) == PGRES_TUPLES_OK && !PQgetisnull(exists.get(), 0, 0))
            {
                continue;
            }
            // Rows of that day already in the default partition move into the new one.
            Run(connection,
                "CREATE TABLE " + name + " (LIKE events INCLUDING DEFAULTS INCLUDING CONSTRAINTS)");
            Run(connection, "WITH moved AS (DELETE FROM events_default WHERE day = '" + DayName(day) +
                                "' RETURNING *) INSERT INTO " + name + " SELECT * FROM moved");
            // The table is filled first and attached afterwards, because PostgreSQL refuses a
            // partition whose rows still lie in the default one. The upper bound is exclusive, so
            // the next day's date makes it cover one day. Attaching also adds the primary key and
            // index that LIKE did not copy.
            Run(connection, "ALTER TABLE events ATTACH PARTITION " + name + " FOR VALUES FROM ('" +
                                DayName(day) + "') TO ('" + DayName(day + 1) + "')");
        }
        Run(connection, "COMMIT");
    }
    catch (...)
    {
        PQexec(connection, "ROLLBACK");
        throw;
    }
    // Remembered only after the commit, so that days whose transaction failed are tried again by
    // the next batch.
    std::lock_guard lock(m_Mutex);
    m_Partitions.insert(missing.begin(), missing.end());
}

// The batch needs at least one event, as VALUES cannot be empty. PostgreSQL allows 65535
// parameters in a statement, which at 16 per event leaves room for 4095 events.
StoreCounts PostgresStore::Store(const Batch& batch)
{
    std::set<int64_t> days;
    std::vector<std::string> dayNames;
    for (const Event& e : batch.events)
    {
        days.insert(e.time / DAY_MS);
    }
    // One statement: every row of the batch or none of them.
    std::string sql =
        "INSERT INTO events (id, install, session, day, time, sdk, kind, name, value, params, seq, "
        "level, result_level, dx, dy, variant) VALUES ";
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(batch.events.size() * COLUMNS);
    values.reserve(batch.events.size() * COLUMNS);
    auto number = [](const std::optional<int64_t>& n)
    {
        return n ? std::to_string(*n) : std::string();
    };
    std::vector<bool> isNull;
    int index = 0;
    for (const Event& e : batch.events)
    {
        char value[32];
        // Seventeen significant digits are enough for a double to come back unchanged from its
        // text.
        std::snprintf(value, sizeof value, "%.17g", e.value);
        std::string row[COLUMNS] = {e.id,
                                    batch.install,
                                    e.session,
                                    DayName(e.time / DAY_MS),
                                    std::to_string(e.time),
                                    e.sdk,
                                    e.kind,
                                    e.name,
                                    value,
                                    e.params,
                                    number(e.seq),
                                    number(e.level),
                                    number(e.resultLevel),
                                    number(e.dx),
                                    number(e.dy),
                                    e.variant.value_or("")};
        // Absent optionals are empty strings in row, so this flag is what makes them NULL: an
        // empty text is no valid bigint, and an empty variant differs from none.
        const bool nulls[COLUMNS] = {false,          false, false, false,     false,  false,
                                     false,          false, false, false,     !e.seq, !e.level,
                                     !e.resultLevel, !e.dx, !e.dy, !e.variant};
        sql += index ? ",(" : "(";
        for (int c = 0; c < COLUMNS; ++c)
        {
            // Parameters count from 1 across all rows: the second event (index 1) starts at 1 * 16
            // + 0 + 1, so it takes $17 to $32.
            sql += (c ? ",$" : "$") + std::to_string(index * COLUMNS + c + 1);
            texts.push_back(std::move(row[c]));
            isNull.push_back(nulls[c]);
        }
        sql += ")";
        ++index;
    }
    sql += " ON CONFLICT DO NOTHING";
    // Pointers are taken once texts is complete, since a vector that grows moves its strings, and
    // short ones keep their characters inside the object.
    for (size_t i = 0; i < texts.size(); ++i)
    {
        values.push_back(isNull[i] ? nullptr : texts[i].c_str());
    }
    pg_conn* connection = Take();
    try
    {
        // Runs in a transaction of its own before the insert, so the partitions stay even if the
        // insert fails.
        EnsurePartitions(connection, days);
        Result result(PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0),
                      &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        {
            throw std::runtime_error("postgresql: " + Reason(connection));
        }
        // Rows skipped by ON CONFLICT are not in this count, repeats within the batch included:
        // 200 events with 150 inserted give 150 accepted and 50 duplicates.
        int64_t accepted = std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
        Give(connection);
        return {accepted, static_cast<int64_t>(batch.events.size()) - accepted};
    }
    catch (...)
    {
        Give(connection);
        throw;
    }
}

int64_t PostgresStore::EventCount()
{
    Rows rows = Query("SELECT COUNT(*) FROM events");
    return rows.at(0).at(0).get<int64_t>();
}

bool PostgresStore::Reachable()
{
    try
    {
        Query("SELECT 1");
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

Rows PostgresStore::Query(const std::string& sql)
{
    pg_conn* connection = Take();
    Rows rows;
    try
    {
        Result result = Run(connection, sql);
        PGresult* r = result.get();
        for (int i = 0; i < PQntuples(r); ++i)
        {
            std::vector<Json> row;
            for (int c = 0; c < PQnfields(r); ++c)
            {
                // Tested first because PQgetvalue returns an empty string for NULL, which would
                // otherwise pass for 0 or an empty text.
                if (PQgetisnull(r, i, c))
                {
                    row.emplace_back(nullptr);
                    continue;
                }
                const char* text = PQgetvalue(r, i, c);
                // Results arrive as text, and the column's type decides the JSON kind: COUNT is
                // int8 and stays an integer, while SUM over a bigint column is numeric and becomes
                // a double. Other types, dates among them, stay strings.
                switch (PQftype(r, c))
                {
                case 20: // int8
                case 21: // int2
                case 23: // int4
                    row.emplace_back(std::strtoll(text, nullptr, 10));
                    break;
                case 700:  // float4
                case 701:  // float8
                case 1700: // numeric
                    row.emplace_back(std::strtod(text, nullptr));
                    break;
                default:
                    row.emplace_back(std::string(text));
                }
            }
            rows.push_back(std::move(row));
        }
    }
    catch (...)
    {
        Give(connection);
        throw;
    }
    Give(connection);
    return rows;
}

// The create flag reaches only EventStore; PostgresStore makes its table whenever it is missing.
std::unique_ptr<Storage> OpenStorage(const std::string& db, bool create)
{
    if (IsPostgresUrl(db))
    {
        return std::make_unique<PostgresStore>(db);
    }
    return std::make_unique<EventStore>(db, create);
}

} // namespace Korvel::Collector
