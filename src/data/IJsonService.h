// The JSON service of the stores: objects to compact JSON text and back.
//
// A type takes part through to_json / from_json functions found by argument-dependent lookup
// (the JSON library's convention). Readers only overwrite the members present in the JSON, so
// absent members keep the object's defaults; members that are not fields are ignored.
#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace Korvel
{

// Keeps members in the order they were written, so stored records list their fields in
// declaration order.
using JsonValue = nlohmann::ordered_json;

class IJsonService
{
public:
    virtual ~IJsonService() = default;

    // Compact text (no indentation) of a value.
    virtual std::string Write(const JsonValue& value) = 0;
    // The value the text holds, or nothing when it is not JSON. The error says where parsing
    // failed and never quotes the text, which may be a deciphered record.
    virtual std::optional<JsonValue> ToJObject(const std::string& text, std::string* error = nullptr) = 0;

    template <typename T> std::string ToJson(const T& obj) { return Write(JsonValue(obj)); }

    // A new T read from the text; null when the text is empty (nothing stored), and null with
    // *error set when it is not JSON, is JSON null or does not convert to a T.
    template <typename T> std::shared_ptr<T> FromJson(const std::string& text, std::string* error = nullptr)
    {
        if (text.empty())
        {
            return nullptr;
        }
        std::optional<JsonValue> value = ToJObject(text, error);
        if (!value)
        {
            return nullptr;
        }
        if (value->is_null())
        {
            if (error)
            {
                *error = "null";
            }
            return nullptr;
        }
        auto obj = std::make_shared<T>();
        try
        {
            value->get_to(*obj);
        }
        catch (const std::exception& e)
        {
            if (error)
            {
                *error = e.what();
            }
            return nullptr;
        }
        return obj;
    }
};

} // namespace Korvel
