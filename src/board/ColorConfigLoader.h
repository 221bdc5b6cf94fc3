// Reads ColorConfig from its JSON file:
//
//   { "waterBaseColor": ["#FF3B4E", ...], "waterClassicColor": ["#3BE8F0", ...],
//     "lineDefaultColor": "#3A3F4B" }
//
// Colours are "#RRGGBB" or "#RRGGBBAA". Both tables must hold at least one colour. A problem is
// reported as a ConfigError naming the file, the field ("waterBaseColor[3]") and what is wrong.
#pragma once

#include "board/ColorConfig.h"

#include <string>
#include <string_view>

namespace Korvel
{

class ColorConfigLoader
{
public:
    // The file's name in the content's config folder.
    static constexpr const char* FILE_NAME = "ColorConfig.json";

    // Parses a whole file's text; throws ConfigError.
    static ColorConfig Parse(std::string_view text, const std::string& fileName);
    // Reads and parses a file; throws ConfigError (an unreadable file included).
    static ColorConfig LoadFile(const std::string& path);
    // Replaces config only when the whole file is good. Otherwise logs the error, leaves config
    // as it was, stores the message in error (when given) and returns false.
    static bool TryLoad(const std::string& path, ColorConfig& config, std::string* error = nullptr);
    // "#RRGGBB" / "#RRGGBBAA" to a colour; false when the text is not one.
    static bool ParseColor(std::string_view text, Engine::Color& out);
};

} // namespace Korvel
