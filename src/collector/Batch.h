// One analytics batch as the collector reads it: the body checked against the batch protocol
// (README, "The batch protocol") and the limits below, each refusal naming what and where.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Collector
{

using Json = nlohmann::ordered_json;

constexpr size_t MAX_BODY_BYTES = size_t{1} << 20;
constexpr size_t MAX_BATCH_EVENTS = 1000;
// Objects and arrays inside one another; checked while parsing, so a deep body costs no stack.
constexpr size_t MAX_DEPTH = 32;
// Members of any one object (an event, its params); checked while parsing, as every insert into
// an ordered object looks through the members before it.
constexpr size_t MAX_MEMBERS = 64;
// Bytes of any one string, member names included.
constexpr size_t MAX_STRING_BYTES = 1024;
// The storable event times, in ms since 1970: up to the end of year 9999.
constexpr int64_t MAX_TIME_MS = 253402300799999;

struct Event
{
    std::string id;
    std::string session; // the run: the id without its last "-" part
    int64_t time = 0;
    std::string sdk;
    std::string kind;
    std::string name;
    double value = 0.0;
    std::string params;         // as JSON text
    std::optional<int64_t> seq; // per install and name, from 1; absent from older games
    // The params the report reads, when present with the right type.
    std::optional<int64_t> level;
    std::optional<int64_t> resultLevel;
    std::optional<int64_t> dx;
    std::optional<int64_t> dy;
    std::optional<std::string> variant; // params.version
};

struct Batch
{
    std::string install;
    std::vector<Event> events;
};

struct ParsedBatch
{
    int status = 200; // 200, or the refusal's 400 / 413
    std::string error;
    Batch batch;
};

ParsedBatch ParseBatch(std::string_view body);

} // namespace Korvel::Collector
