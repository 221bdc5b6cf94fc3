// The receiving end of the analytics batches: checks each batch, stores every event once (by
// its id) in a SQLite file, and reads the studio's report back out of it.
//
// Batch protocol (POST /v1/batch, application/json):
//   {"install": "<id>", "events": [{"id": "<unique id>", "time": <unix ms>, "sdk": "<name>",
//     "kind": "event"|"property", "name": "<name>", "value": <number>, "params": {...}}, ...]}
// Answers: 200 {"accepted": n, "duplicates": m}; 400 {"error": "<what and where>"} for a body
// that is not JSON or breaks the schema (1 to MAX_BATCH_EVENTS events); 413 {"error": ...} for
// a body over MAX_BODY_BYTES. A refused batch stores nothing.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace Korvel::Collector
{

using Json = nlohmann::ordered_json;

constexpr size_t MAX_BODY_BYTES = size_t{1} << 20;
constexpr size_t MAX_BATCH_EVENTS = 1000;

struct IngestResult
{
    int status = 200;
    Json body;
};

class EventStore
{
public:
    // Opens or creates the file; throws std::runtime_error naming it when it cannot.
    explicit EventStore(const std::string& path);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Checks and stores one batch body; safe from several threads at once.
    IngestResult Ingest(std::string_view body);
    int64_t EventCount();
    // What a studio reads, as data: see README for the members.
    Json Report();

private:
    void Exec(const char* sql);

    std::mutex m_Mutex;
    sqlite3* m_Db = nullptr;
};

// The report as text and as one self-contained page with SVG charts.
std::string ReportText(const Json& report);
std::string ReportHtml(const Json& report);

} // namespace Korvel::Collector
