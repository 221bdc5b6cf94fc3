// The JSON service the game binds: nlohmann-json with its default settings, except that text
// which is not valid UTF-8 is written with replacement characters instead of failing the save.
#pragma once

#include "data/IJsonService.h"

namespace Korvel
{

class JsonSerializerModule final : public IJsonService
{
public:
    std::string Write(const JsonValue& value) override;
    std::optional<JsonValue> ToJObject(const std::string& text, std::string* error = nullptr) override;
};

} // namespace Korvel
