/*
 * Maps switch names to bool members of Game through one table of member pointers, which both
 * setting and listing walk, so a switch added there is at once settable and shown. The name=value
 * form splits its text and hands over to the form with separate name and value, which checks the
 * value before the name. The record is written only when both are valid; otherwise it stays as it
 * was and the error text is filled.
 */
#include "game/FeatureFlags.h"

#include <utility>
#include <vector>

namespace Korvel
{

namespace
{

using FlagField = bool Game::*;

const std::vector<std::pair<std::string, FlagField>>& Flags()
{
    // The order here is the order in which Describe prints the switches.
    static const std::vector<std::pair<std::string, FlagField>> s_Flags = {
        {"isHaveMixColorLevel", &Game::isHaveMixColorLevel},
        {"isRandomColorClassicMode", &Game::isRandomColorClassicMode},
        {"isHaveBlankMode", &Game::isHaveBlankMode},
        {"isChooseBlockMode", &Game::isChooseBlockMode},
        {"isHaveOneWayBlock", &Game::isHaveOneWayBlock},
        {"isHaveHintSuggestion", &Game::isHaveHintSuggestion},
        {"isHaveLaserEffect", &Game::isHaveLaserEffect},
        {"isHaveShop", &Game::isHaveShop},
        {"isHaveEndgameReward", &Game::isHaveEndgameReward},
        {"isHaveLaserLineEffect", &Game::isHaveLaserLineEffect},
        {"isHaveProgressReward", &Game::isHaveProgressReward},
        {"isDelayShowHint", &Game::isDelayShowHint},
        {"isDebugReset", &Game::isDebugReset},
    };
    return s_Flags;
}

} // namespace

std::string FeatureFlags::Describe(const Game& flags)
{
    std::string text;
    for (const auto& [name, field] : Flags())
    {
        text += name + "=" + (flags.*field ? "true" : "false") + "\n";
    }
    return text;
}

bool FeatureFlags::Set(Game& flags, const std::string& assignment, std::string& error)
{
    size_t eq = assignment.find('=');
    if (eq == std::string::npos)
    {
        error = "--flag wants name=value, got '" + assignment + "'";
        return false;
    }
    // The split is at the first '=', so "isHaveShop=1=0" gives the value "1=0", which is refused.
    return Set(flags, assignment.substr(0, eq), assignment.substr(eq + 1), error);
}

bool FeatureFlags::Set(Game& flags, const std::string& name, const std::string& value, std::string& error)
{
    bool parsed = false;
    // The match is exact: "True" or an empty value is an error.
    if (value == "true" || value == "1")
    {
        parsed = true;
    }
    else if (value != "false" && value != "0")
    {
        error = "flag " + name + ": value '" + value + "' is not true, false, 1 or 0";
        return false;
    }
    for (const auto& flag : Flags())
    {
        if (flag.first == name)
        {
            flags.*flag.second = parsed;
            return true;
        }
    }
    error = "unknown flag '" + name + "'";
    return false;
}

} // namespace Korvel
