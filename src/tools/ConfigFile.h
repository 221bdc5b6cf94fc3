// The one reader of configuration files (game config, colours, secrets) and level texts. Every
// failure is a ConfigError naming the file, the field and what is wrong.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace Korvel
{

// The file's bytes. Throws ConfigError naming the file and `field` when it cannot be opened or
// read.
std::string ReadConfigFile(const std::string& path, const std::string& field = "(file)");

// The text as a JSON object; `file` names it in errors (field "(file)"). A syntax error reports
// only its position, never the text near it, which may be a secret.
nlohmann::json ParseConfigObject(std::string_view text, const std::string& file);

// The member `name` of `object`; throws ConfigError(file, field, "missing") when absent. `field`
// is the member's full name in messages ("templates.wallObj").
const nlohmann::json& ConfigMember(const nlohmann::json& object, std::string_view name,
                                   const std::string& file, const std::string& field);

} // namespace Korvel
