// The feature switches of the Game record by field name, as the --flag name=value options of the
// game and of the level tools set them.
#pragma once

#include "frame/Game.h"

#include <string>

namespace Korvel
{

class FeatureFlags
{
public:
    // Sets a bool switch by its field name ("isHaveBlankMode", value "true", "false", "1" or
    // "0"); false with a message when the name or value is unknown.
    static bool Set(Game& flags, const std::string& name, const std::string& value, std::string& error);
    // The same from "name=value".
    static bool Set(Game& flags, const std::string& assignment, std::string& error);
    // Every switch as "name=true|false", one a line.
    static std::string Describe(const Game& flags);
};

} // namespace Korvel
