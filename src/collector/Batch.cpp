/*
 * Turns the raw text of one batch into checked events, or into a refusal with a status and a
 * reason. ParseBatch applies the size, depth and member limits first, then checks the install and
 * hands each array element to ReadEvent, which checks it and fills one Event. The checking helpers
 * return an empty string for success and a located message for a fault, and the first fault
 * refuses the whole batch.
 */
#include "collector/Batch.h"

#include <limits>

namespace Korvel::Collector
{

namespace
{

ParsedBatch Refuse(int status, std::string reason)
{
    // The batch in a refusal stays empty, so events read before the fault never leave ParseBatch.
    ParsedBatch out;
    out.status = status;
    out.error = std::move(reason);
    return out;
}

// Empty when the string may be stored, otherwise what is wrong with it.
std::string CheckString(const std::string& text, const std::string& where)
{
    if (text.size() > MAX_STRING_BYTES)
    {
        return where + ": string of " + std::to_string(text.size()) + " bytes is over the limit of " +
               std::to_string(MAX_STRING_BYTES);
    }
    if (text.find('\0') != std::string::npos)
    {
        return where + ": string holds a NUL character";
    }
    return {};
}

// Every string and integer below a params value; depth is bounded by the parse.
std::string CheckValue(const Json& v, const std::string& where)
{
    if (v.is_string())
    {
        return CheckString(v.get_ref<const std::string&>(), where);
    }
    // The parser holds non-negative integers as unsigned, so one above 2^63-1 shows up here; it
    // would not fit the signed 64-bit values taken out later.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    {
        return where + ": integer out of range (-2^63 to 2^63-1)";
    }
    if (v.is_object())
    {
        for (const auto& [key, member] : v.items())
        {
            std::string fault = CheckString(key, where + " (a member name)");
            if (fault.empty())
            {
                // The path grows with each level: a fault in the second item of member "a" is
                // reported at events[0].params.a[1].
                fault = CheckValue(member, std::string(where).append(".").append(key));
            }
            if (!fault.empty())
            {
                return fault;
            }
        }
    }
    if (v.is_array())
    {
        for (size_t i = 0; i < v.size(); ++i)
        {
            std::string fault = CheckValue(v[i], where + "[" + std::to_string(i) + "]");
            if (!fault.empty())
            {
                return fault;
            }
        }
    }
    return {};
}

std::optional<int64_t> IntegerParam(const Json& params, const char* name)
{
    // A missing member, a text or a decimal such as 3.0 gives no value and no refusal. CheckValue
    // must have passed the params first, so that the integer fits int64_t.
    auto it = params.find(name);
    if (it == params.end() || !it->is_number_integer())
    {
        return std::nullopt;
    }
    return it->get<int64_t>();
}

// Empty when the event is well formed (and then filled in), otherwise what is wrong with it.
std::string ReadEvent(const Json& e, const std::string& where, const std::string& install, Event& out)
{
    if (!e.is_object())
    {
        return where + ": not an object";
    }
    // Each required member with the type test it must pass. This runs before the reads below, as
    // get_ref throws on another type. The value may be an integer or a decimal, the time only an
    // integer.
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
    for (const char* name : {"id", "sdk", "kind", "name"})
    {
        std::string fault = CheckString(e[name].get_ref<const std::string&>(), where + "." + name);
        if (!fault.empty())
        {
            return fault;
        }
    }
    if (e["id"].get_ref<const std::string&>().empty() || e["name"].get_ref<const std::string&>().empty())
    {
        return where + ": empty id or name";
    }
    const Json& time = e["time"];
    // Compared in the type the parser chose, so that a huge unsigned time is not converted to a
    // signed one before the check.
    if (time.is_number_unsigned() ? time.get<uint64_t>() > static_cast<uint64_t>(MAX_TIME_MS)
                                  : time.get<int64_t>() < 0 || time.get<int64_t>() > MAX_TIME_MS)
    {
        return where + ".time: " + time.dump() + " is outside 0 to " + std::to_string(MAX_TIME_MS) +
               " (ms since 1970)";
    }
    // seq may be absent, but a present one must be an integer from 1 to 2^63-1; 0, a negative
    // number, 2.5 or null refuses the batch.
    if (auto seq = e.find("seq"); seq != e.end())
    {
        bool inRange =
            seq->is_number_unsigned()
                ? seq->get<uint64_t>() >= 1 &&
                      seq->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                : seq->is_number_integer() && seq->get<int64_t>() >= 1;
        if (!inRange)
        {
            return where + ".seq: want an integer from 1, got " + seq->dump();
        }
        out.seq = seq->get<int64_t>();
    }
    const Json& params = e["params"];
    std::string fault = CheckValue(params, where + ".params");
    if (!fault.empty())
    {
        return fault;
    }
    out.id = e["id"].get<std::string>();
    // An id is install-run-sequence: the session is the run.
    size_t cut = out.id.rfind('-');
    // The id "a-7-12" gives the session "a-7"; an id without a dash falls back to the install.
    out.session = cut == std::string::npos ? install : out.id.substr(0, cut);
    out.time = time.get<int64_t>();
    out.sdk = e["sdk"].get<std::string>();
    out.kind = e["kind"].get<std::string>();
    out.name = e["name"].get<std::string>();
    out.value = e["value"].get<double>();
    out.params = params.dump();
    out.level = IntegerParam(params, "level");
    out.resultLevel = IntegerParam(params, "result_level");
    out.dx = IntegerParam(params, "Dx");
    out.dy = IntegerParam(params, "Dy");
    // A version of another type is left unset rather than refused.
    if (auto version = params.find("version"); version != params.end() && version->is_string())
    {
        out.variant = version->get<std::string>();
    }
    return {};
}

} // namespace

ParsedBatch ParseBatch(std::string_view body)
{
    // Checked before any parsing, and the one refusal with status 413; the others here use 400.
    if (body.size() > MAX_BODY_BYTES)
    {
        return Refuse(413, "body of " + std::to_string(body.size()) + " bytes is over the limit of " +
                               std::to_string(MAX_BODY_BYTES));
    }
    // The limits hold while parsing: past one, the rest is read but no longer kept.
    std::string limit;
    // One member counter per open object or array. Arrays push one too, so that each end event
    // pops the entry of its own start.
    std::vector<size_t> members;
    auto watch = [&](int depth, nlohmann::json::parse_event_t event, Json& parsed)
    {
        using Step = nlohmann::json::parse_event_t;
        if (!limit.empty())
        {
            return false;
        }
        if (event == Step::object_start || event == Step::array_start)
        {
            // The outermost value has depth 0, so 32 nested levels pass (depths 0 to 31) and the
            // 33rd is refused.
            if (static_cast<size_t>(depth) >= MAX_DEPTH)
            {
                limit = "nesting deeper than the limit of " + std::to_string(MAX_DEPTH) + " levels";
                return false;
            }
            members.push_back(0);
        }
        else if (event == Step::object_end || event == Step::array_end)
        {
            members.pop_back();
        }
        else if (event == Step::key && ++members.back() > MAX_MEMBERS)
        {
            limit = "an object with more than the limit of " + std::to_string(MAX_MEMBERS) +
                    " members (at member \"" + parsed.get<std::string>().substr(0, 64) + "\")";
            return false;
        }
        return true;
    };
    Json batch = Json::parse(body, watch, false);
    // The limit is tested before the JSON error, since a value dropped by watch can leave the
    // result discarded too.
    if (!limit.empty())
    {
        return Refuse(400, limit);
    }
    if (batch.is_discarded())
    {
        return Refuse(400, "body is not JSON");
    }
    // contains comes before [], which would add a null member for a missing name.
    if (!batch.is_object() || !batch.contains("install") || !batch["install"].is_string() ||
        batch["install"].get_ref<const std::string&>().empty())
    {
        return Refuse(400, "install: missing, empty or not a string");
    }
    ParsedBatch out;
    out.batch.install = batch["install"].get<std::string>();
    if (std::string fault = CheckString(out.batch.install, "install"); !fault.empty())
    {
        return Refuse(400, fault);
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
    // Sized up front, so that ReadEvent fills each entry in place and the events keep their order.
    out.batch.events.resize(events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        std::string fault =
            ReadEvent(events[i], "events[" + std::to_string(i) + "]", out.batch.install, out.batch.events[i]);
        if (!fault.empty())
        {
            return Refuse(400, fault);
        }
    }
    return out;
}

} // namespace Korvel::Collector
