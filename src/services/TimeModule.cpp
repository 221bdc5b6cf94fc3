/*
 * Splits a count of seconds into days, hours, minutes and seconds, then joins the last few units
 * as two-digit text. The string getters only choose how many units to show, so the count must be
 * set first.
 */
#include "services/TimeModule.h"

#include <cstdio>

namespace Korvel
{

void TimeModule::SetTotalSeconds(int64_t value)
{
    totalSeconds = value;
    days = static_cast<int>(value / 86400);
    hours = static_cast<int>(value / 3600 - static_cast<int64_t>(days) * 24);
    minutes = static_cast<int>((value % 3600) / 60);
    seconds = static_cast<int>(value % 60);
}

std::string TimeModule::Join(int units, bool withSpace) const
{
    const int values[] = {days, hours, minutes, seconds};
    std::string text;
    // Counts back from the end of the array, so seconds always come last: 65 seconds with two
    // units gives 01:05.
    for (int i = 4 - units; i < 4; ++i)
    {
        if (!text.empty())
        {
            text += withSpace ? split2 : split;
        }
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%02d", values[i]);
        text += digits;
    }
    return text;
}

std::string TimeModule::GetTimeString(bool withSpace) const
{
    if (days >= 1)
    {
        return Join(4, withSpace);
    }
    if (hours >= 1)
    {
        return Join(3, withSpace);
    }
    return Join(minutes >= 1 ? 2 : 1, withSpace);
}

std::string TimeModule::GetTimeStringMin3(bool withSpace) const
{
    return Join(days >= 1 ? 4 : 3, withSpace);
}

} // namespace Korvel
