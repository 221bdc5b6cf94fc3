// The receiving end of the analytics batches: checks each batch (collector/Batch.h), stores every
// event once (by its id) and reads the studio's report back out. Two storages behind one
// interface: a SQLite file (`EventStore`, the default, no set-up) and PostgreSQL
// (`PostgresStore`, for several collectors side by side).
//
// Batch protocol (POST /v1/batch, application/json): see README, "The batch protocol".
// Answers: 200 {"accepted": n, "duplicates": m}; 400 {"error": "<what and where>"} for a body
// that is not JSON or breaks the schema or a limit of Batch.h; 413 {"error": ...} for a body
// over MAX_BODY_BYTES; 500 when the storage fails. A refused batch stores nothing.
#pragma once

#include "collector/Batch.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Korvel::Collector
{

struct IngestResult
{
    int status = 200;
    Json body;
    int64_t accepted = 0;
    int64_t duplicates = 0;
};

struct StoreCounts
{
    int64_t accepted = 0;
    int64_t duplicates = 0;
};

using Rows = std::vector<std::vector<Json>>;

class Storage
{
public:
    virtual ~Storage() = default;

    // Stores each event of the batch that is not stored yet, all in one transaction; throws
    // std::runtime_error when the storage fails (then nothing of the batch is stored).
    virtual StoreCounts Store(const Batch& batch) = 0;
    virtual int64_t EventCount() = 0;
    // True when the storage answers a query now (the health address).
    virtual bool Reachable() = 0;
    // What a studio reads, as data: see README for the members. Every figure is one SQL query
    // run in the storage.
    Json Report();

    // Checks and stores one batch body; safe from several threads at once.
    IngestResult Ingest(std::string_view body);

protected:
    // The rows of one report query (no parameters: the report's SQL holds only constants).
    virtual Rows Query(const std::string& sql) = 0;
    // The SQL text of the day column, as "YYYY-MM-DD".
    virtual std::string DayText() const { return "day"; }
};

// The SQLite file storage; safe from several threads at once.
class EventStore : public Storage
{
public:
    // Opens or creates the file (create = false: a missing file is refused); throws
    // std::runtime_error naming it when it cannot.
    explicit EventStore(const std::string& path, bool create = true);
    ~EventStore() override;
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    StoreCounts Store(const Batch& batch) override;
    int64_t EventCount() override;
    bool Reachable() override;

protected:
    Rows Query(const std::string& sql) override;

private:
    void Exec(const char* sql);
    void Migrate();

    std::mutex m_Mutex;
    sqlite3* m_Db = nullptr;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL, anything else a SQLite file.
bool IsPostgresUrl(const std::string& db);
// The storage named by db (create = false: a SQLite file must exist already).
std::unique_ptr<Storage> OpenStorage(const std::string& db, bool create);

// The report as text and as one self-contained page with SVG charts.
std::string ReportText(const Json& report);
std::string ReportHtml(const Json& report);

} // namespace Korvel::Collector
