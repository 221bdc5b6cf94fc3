// Checked reading and exact writing of record members for the stored records.
//
// Read(j, name, out) leaves out unchanged when the member is absent or JSON null, and throws
// std::runtime_error naming the member when it holds the wrong type or an integer out of range
// (the message never quotes the value). A number too large for a float is logged as a warning
// naming the member and read like null. Floats are written through their shortest decimal
// text, so 0.01f is stored as 0.01 and reads back as the same float.
#pragma once

#include "data/IJsonService.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::JsonFields
{

// Throws unless j is a JSON object; what names the record.
void RequireObject(const JsonValue& j, const char* what);
// The member, or null when it is absent or JSON null.
const JsonValue* Member(const JsonValue& j, const char* name);

void Read(const JsonValue& j, const char* name, bool& out);
void Read(const JsonValue& j, const char* name, int32_t& out);
void Read(const JsonValue& j, const char* name, int64_t& out);
void Read(const JsonValue& j, const char* name, float& out);
void Read(const JsonValue& j, const char* name, std::string& out);
void Read(const JsonValue& j, const char* name, std::optional<std::string>& out);
void Read(const JsonValue& j, const char* name, std::vector<int32_t>& out);

// The value of a JSON number as a 32-bit integer; what names it in the error.
int32_t ToInt32(const JsonValue& v, const std::string& what);
// The value as a float: nothing for JSON null and (with a warning naming what) for a number
// too large for a float; throws naming what when it is not a number.
std::optional<float> ToFloat(const JsonValue& v, const std::string& what);

// A float as a JSON number with the float's shortest decimal text (null when not finite).
JsonValue Float(float value);
// A float written as a member name, and back (throws naming what on text that is not a float).
std::string FloatKey(float value);
float ParseFloatKey(const std::string& text, const std::string& what);
// An integer written as a member name, and back.
std::string IntKey(int32_t value);
int32_t ParseIntKey(const std::string& text, const std::string& what);

// A map of floats as one JSON object, each key written as a member name by keyText. An entry
// whose value is not finite is left out: null would carry nothing, and the entry reads back as
// absent either way.
template <typename Key> JsonValue FloatMap(const std::map<Key, float>& map, std::string (*keyText)(Key))
{
    JsonValue j = JsonValue::object();
    for (const auto& [key, value] : map)
    {
        if (std::isfinite(value))
        {
            j[keyText(key)] = Float(value);
        }
    }
    return j;
}

// Reads the map written by FloatMap, keys through parseKey; as Read, an absent or null member
// leaves out unchanged, and a null entry (or one too large for a float) is left out of the map.
template <typename Key>
void ReadFloatMap(const JsonValue& j, const char* name, std::map<Key, float>& out,
                  Key (*parseKey)(const std::string&, const std::string&))
{
    const JsonValue* v = Member(j, name);
    if (!v)
    {
        return;
    }
    RequireObject(*v, (std::string("member ") + name).c_str());
    std::map<Key, float> map;
    for (const auto& [key, value] : v->items())
    {
        Key parsed = parseKey(key, name);
        if (std::optional<float> f = ToFloat(value, name))
        {
            map[parsed] = *f;
        }
    }
    out = std::move(map);
}

} // namespace Korvel::JsonFields
