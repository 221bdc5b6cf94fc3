/*
 * Takes a configuration text from disk bytes to a checked JSON object whose members can be looked
 * up, turning syntax errors, a wrong root type and absent members into ConfigErrors.
 */
#include "tools/ConfigFile.h"

#include "tools/ConfigError.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Korvel
{

std::string ReadConfigFile(const std::string& path, const std::string& field)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        throw ConfigError(path, field, "cannot be opened (missing or unreadable)");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        throw ConfigError(path, field, "cannot be read");
    }
    // An empty file gives an empty string, which ParseConfigObject then rejects as a syntax error.
    return text.str();
}

nlohmann::json ParseConfigObject(std::string_view text, const std::string& file)
{
    nlohmann::json root;
    // parse_error derives from exception, so its handler must come first or the byte position
    // would be lost.
    try
    {
        root = nlohmann::json::parse(text.begin(), text.end());
    }
    catch (const nlohmann::json::parse_error& e)
    {
        throw ConfigError(file, "(file)",
                          "not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    }
    catch (const nlohmann::json::exception& e)
    {
        // Not a syntax error but still unreadable (a number too large for a double, say).
        throw ConfigError(file, "(file)", "not valid JSON (library error " + std::to_string(e.id) + ")");
    }
    if (!root.is_object())
    {
        throw ConfigError(file, "(file)", "must be a JSON object, found " + std::string(root.type_name()));
    }
    return root;
}

// The reference points into `object`, which must outlive it. A member whose value is JSON null
// counts as present.
const nlohmann::json& ConfigMember(const nlohmann::json& object, std::string_view name,
                                   const std::string& file, const std::string& field)
{
    auto it = object.find(name);
    if (it == object.end())
    {
        throw ConfigError(file, field, "missing");
    }
    return *it;
}

} // namespace Korvel
