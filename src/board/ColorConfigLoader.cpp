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
    auto it = root.find(name);
    if (it == root.end())
    {
        throw ConfigError(file, name, "missing");
    }
    if (!it->is_array())
    {
        throw ConfigError(file, name, "expected an array of colours, found " + std::string(it->type_name()));
    }
    if (it->empty())
    {
        throw ConfigError(file, name, "needs at least one colour");
    }
    std::vector<Color> table;
    table.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i)
    {
        table.push_back(ReadColor((*it)[i], file, std::string(name) + "[" + std::to_string(i) + "]"));
    }
    return table;
}
} // namespace

bool ColorConfigLoader::ParseColor(std::string_view text, Color& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    {
        return false;
    }
    int bytes[4] = {0, 0, 0, 255};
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
    out = Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                           static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    return true;
}

ColorConfig ColorConfigLoader::Parse(std::string_view text, const std::string& fileName)
{
    json root;
    try
    {
        root = json::parse(text.begin(), text.end());
    }
    catch (const json::parse_error& e)
    {
        throw ConfigError(fileName, "(file)", std::string("not valid JSON: ") + e.what());
    }
    catch (const json::exception& e)
    {
        throw ConfigError(fileName, "(file)", std::string("unreadable JSON: ") + e.what());
    }
    if (!root.is_object())
    {
        throw ConfigError(fileName, "(file)", "expected an object, found " + std::string(root.type_name()));
    }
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
    auto line = root.find("lineDefaultColor");
    if (line == root.end())
    {
        throw ConfigError(fileName, "lineDefaultColor", "missing");
    }
    config.lineDefaultColor = ReadColor(*line, fileName, "lineDefaultColor");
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
