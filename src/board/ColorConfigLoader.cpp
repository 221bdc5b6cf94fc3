/*
 * Turns colour texts from a JSON file into a ColorConfig, all or nothing. TryLoad calls LoadFile,
 * which reads the text and hands it to Parse; Parse reads the two tables and the single colour
 * through ReadTable and ReadColor. Problems travel up as ConfigError, and TryLoad is the one place
 * here that catches it.
 */
#include "board/ColorConfigLoader.h"
#include "tools/ConfigFile.h"
#include "tools/Hex.h"

#include "engine/Log.h"
#include "tools/ConfigError.h"

#include <nlohmann/json.hpp>

namespace Korvel
{

using Engine::Color;
using nlohmann::json;

namespace
{
Color ReadColor(const json& value, const std::string& file, const std::string& field)
{
    if (!value.is_string())
    {
        throw ConfigError(file, field,
                          "expected a colour text like \"#RRGGBB\", found " + std::string(value.type_name()));
    }
    Color color;
    const auto& text = value.get_ref<const std::string&>();
    if (!ColorConfigLoader::ParseColor(text, color))
    {
        throw ConfigError(file, field, "\"" + text + "\" is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
    }
    return color;
}

std::vector<Color> ReadTable(const json& root, const char* name, const std::string& file)
{
    const json& table = ConfigMember(root, name, file, name);
    if (!table.is_array())
    {
        throw ConfigError(file, name,
                          "expected an array of colours, found " + std::string(table.type_name()));
    }
    if (table.empty())
    {
        throw ConfigError(file, name, "needs at least one colour");
    }
    std::vector<Color> colors;
    colors.reserve(table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        colors.push_back(ReadColor(table[i], file, std::string(name) + "[" + std::to_string(i) + "]"));
    }
    return colors;
}
} // namespace

bool ColorConfigLoader::ParseColor(std::string_view text, Color& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    {
        return false;
    }
    // Alpha starts at 255, so the six-digit form, whose loop ends after three bytes, comes out
    // opaque.
    int bytes[4] = {0, 0, 0, 255};
    // Each round reads the two digits after position i. In "#FF9AC8" the round with i = 2 reads
    // '9' and 'A', and 9 * 16 + 10 puts 154 in bytes[1].
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
        {
            return false;
        }
        bytes[i / 2] = hi * 16 + lo;
    }
    // The caller's colour is written only here, so it is untouched when the text is refused.
    out = Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                           static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    return true;
}

ColorConfig ColorConfigLoader::Parse(std::string_view text, const std::string& fileName)
{
    json root = ParseConfigObject(text, fileName);
    // Checked before the fields are read, so a misspelt name is reported as unknown rather than as
    // a missing field.
    for (const auto& [key, value] : root.items())
    {
        (void)value;
        if (key != "waterBaseColor" && key != "waterClassicColor" && key != "lineDefaultColor")
        {
            throw ConfigError(fileName, key, "unknown field");
        }
    }
    ColorConfig config;
    config.waterBaseColor = ReadTable(root, "waterBaseColor", fileName);
    config.waterClassicColor = ReadTable(root, "waterClassicColor", fileName);
    config.lineDefaultColor = ReadColor(ConfigMember(root, "lineDefaultColor", fileName, "lineDefaultColor"),
                                        fileName, "lineDefaultColor");
    return config;
}

ColorConfig ColorConfigLoader::LoadFile(const std::string& path)
{
    return Parse(ReadConfigFile(path), path);
}

bool ColorConfigLoader::TryLoad(const std::string& path, ColorConfig& config, std::string* error)
{
    try
    {
        // The file is parsed in full into a separate object before config is touched, so a throw
        // from here leaves the old colours in place. Assigning field by field leaves the
        // BaseConfig part of config alone.
        ColorConfig loaded = LoadFile(path);
        config.waterBaseColor = std::move(loaded.waterBaseColor);
        config.waterClassicColor = std::move(loaded.waterClassicColor);
        config.lineDefaultColor = loaded.lineDefaultColor;
        return true;
    }
    catch (const ConfigError& e)
    {
        Engine::Debug::LogError(e.what());
        if (error)
        {
            *error = e.what();
        }
        return false;
    }
}

} // namespace Korvel
