/*
 * Turns JSON members into typed fields, and floats into JSON numbers or member names. The Read
 * overloads check the member's JSON type and assign out last, so a throw leaves out as it was.
 * Integers of both widths share ToInt64, which takes the bounds as arguments. The key functions
 * work in pairs, so text from FloatKey or IntKey parses back to the same number.
 */
#include "data/JsonFields.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace Korvel::JsonFields
{

namespace
{
[[noreturn]] void Fail(const std::string& what, const char* expected)
{
    throw std::runtime_error("member " + what + " is not " + expected);
}

int64_t ToInt64(const JsonValue& v, const std::string& what, int64_t lo, int64_t hi, const char* expected)
{
    // Unsigned goes first because is_number_integer is also true for unsigned values. Read as
    // int64, 18446744073709551615 would turn into -1 and pass the range check; compared as uint64
    // it exceeds hi and fails.
    if (v.is_number_unsigned())
    {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi))
        {
            Fail(what, expected);
        }
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer())
    {
        auto i = v.get<int64_t>();
        if (i < lo || i > hi)
        {
            Fail(what, expected);
        }
        return i;
    }
    if (v.is_number_float())
    {
        // An integral number written with a fraction part ("3.0") is still that integer.
        double d = v.get<double>();
        // The bounds are tested before the cast, since converting an out-of-range double to int64
        // is undefined. For 32 bits, 2147483647.0 passes and 2147483648.0 fails, while 2.5 fails
        // the trunc test.
        if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(lo) ||
            d >= static_cast<double>(hi) + 1.0)
        {
            Fail(what, expected);
        }
        return static_cast<int64_t>(d);
    }
    Fail(what, expected);
}
} // namespace

void RequireObject(const JsonValue& j, const char* what)
{
    if (!j.is_object())
    {
        throw std::runtime_error(std::string(what) + " is not a JSON object");
    }
}

const JsonValue* Member(const JsonValue& j, const char* name)
{
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
    {
        return nullptr;
    }
    // The pointer refers into j, so it is valid only while j lives and is not changed.
    return &*it;
}

int32_t ToInt32(const JsonValue& v, const std::string& what)
{
    return static_cast<int32_t>(ToInt64(v, what, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), "a 32-bit integer"));
}

std::optional<float> ToFloat(const JsonValue& v, const std::string& what)
{
    if (v.is_null())
    {
        return std::nullopt;
    }
    if (!v.is_number())
    {
        Fail(what, "a number");
    }
    // The range test below is negated so that NaN, which fails every comparison, is dropped too.
    double d = v.get<double>();
    // Converting a double beyond the float range is undefined; such a value was never written
    // by the game, so it is reported and dropped rather than failing the whole record.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    {
        Engine::Debug::LogWarning("data: member " + what + " is too large for a float; it is ignored");
        return std::nullopt;
    }
    return static_cast<float>(d);
}

void Read(const JsonValue& j, const char* name, bool& out)
{
    if (const JsonValue* v = Member(j, name))
    {
        if (!v->is_boolean())
        {
            Fail(name, "true or false");
        }
        out = v->get<bool>();
    }
}

void Read(const JsonValue& j, const char* name, int32_t& out)
{
    if (const JsonValue* v = Member(j, name))
    {
        out = ToInt32(*v, name);
    }
}

void Read(const JsonValue& j, const char* name, int64_t& out)
{
    if (const JsonValue* v = Member(j, name))
    {
        // The upper bound is one below the largest int64 so that the float check stays exact.
        out = ToInt64(*v, name, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max() - 1,
                      "a 64-bit integer");
    }
}

void Read(const JsonValue& j, const char* name, float& out)
{
    if (const JsonValue* v = Member(j, name))
    {
        if (std::optional<float> f = ToFloat(*v, name))
        {
            out = *f;
        }
    }
}

void Read(const JsonValue& j, const char* name, std::string& out)
{
    if (const JsonValue* v = Member(j, name))
    {
        if (!v->is_string())
        {
            Fail(name, "a string");
        }
        out = v->get<std::string>();
    }
}

void Read(const JsonValue& j, const char* name, std::optional<std::string>& out)
{
    // Member would merge absent and null. Here absent keeps out, while null clears it, so a stored
    // null can overwrite a value already set.
    auto it = j.find(name);
    if (it == j.end())
    {
        return;
    }
    if (it->is_null())
    {
        out.reset();
        return;
    }
    if (!it->is_string())
    {
        Fail(name, "a string");
    }
    out = it->get<std::string>();
}

void Read(const JsonValue& j, const char* name, std::vector<int32_t>& out)
{
    const JsonValue* v = Member(j, name);
    if (!v)
    {
        return;
    }
    if (!v->is_array())
    {
        Fail(name, "an array of integers");
    }
    // Filled aside and moved in at the end, so a bad item, such as the null in [1, null], throws
    // with out untouched.
    std::vector<int32_t> items;
    items.reserve(v->size());
    for (const auto& item : *v)
    {
        items.push_back(ToInt32(item, std::string(name) + "[]"));
    }
    out = std::move(items);
}

JsonValue Float(float value)
{
    if (!std::isfinite(value))
    {
        return JsonValue();
    }
    // Going through the text gives the double nearest the short decimal: 0.01f becomes 0.01, where
    // plain widening would store about 0.0099999998.
    return JsonValue(std::strtod(FloatKey(value).c_str(), nullptr));
}

std::string FloatKey(float value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float ParseFloatKey(const std::string& text, const std::string& what)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The ptr test refuses trailing text: "1.5x" parses as 1.5 but stops before the x. Empty text
    // fails through ec.
    if (result.ec != std::errc() || result.ptr != end)
    {
        throw std::runtime_error("member name in " + what + " is not a number");
    }
    return value;
}

std::string IntKey(int32_t value)
{
    return std::to_string(value);
}

int32_t ParseIntKey(const std::string& text, const std::string& what)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // A value beyond 32 bits, such as "2147483648", fails through ec as out of range.
    if (result.ec != std::errc() || result.ptr != end)
    {
        throw std::runtime_error("member name in " + what + " is not a 32-bit integer");
    }
    return value;
}

} // namespace Korvel::JsonFields
