#include "data/JsonSerializerModule.h"

namespace Korvel
{

std::string JsonSerializerModule::Write(const JsonValue& value)
{
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::optional<JsonValue> JsonSerializerModule::ToJObject(const std::string& text, std::string* error)
{
    try
    {
        return JsonValue::parse(text);
    }
    catch (const JsonValue::parse_error& e)
    {
        // The library's own message quotes what it last read; only the position is kept.
        if (error)
        {
            *error = "not JSON (syntax error at byte " + std::to_string(e.byte) + ")";
        }
        return std::nullopt;
    }
    catch (const JsonValue::exception& e)
    {
        // Not a syntax error but still unreadable (a number too large for a double, say).
        if (error)
        {
            *error = "not readable JSON (library error " + std::to_string(e.id) + ")";
        }
        return std::nullopt;
    }
}

} // namespace Korvel
