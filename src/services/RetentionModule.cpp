/*
 * Keeps two day counters in the data service and refreshes them from local time whenever
 * UpdateTimeNow is called. One rises when the calendar date differs from the last update, the
 * other follows the whole days since the first.
 */
#include "services/RetentionModule.h"

#include "data/IDataService.h"
#include "engine/Log.h"
#include "services/TimeServerModule.h"

#include <charconv>
#include <string>

namespace Korvel
{

int64_t RetentionModule::ReadTicks(const std::string& text, int64_t fallback)
{
    int64_t ticks = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // from_chars stops at the first character that does not fit, so the end check rejects text
    // such as "12x"; empty or overflowing text sets error.
    if (error != std::errc() || end != text.data() + text.size())
    {
        Engine::Debug::LogWarning("Retention: stored time \"" + text +
                                  "\" is not a tick count; now stands in");
        return fallback;
    }
    return ticks;
}

void RetentionModule::UpdateTimeNow()
{
    const DateTime now = m_Time.GetTimeNowToLocal();
    const std::string nowText = std::to_string(now.ticks);
    int64_t firstTicks = now.ticks;
    int64_t lastTicks = now.ticks;
    if (!m_Data.HasKey(FIRST_TIME))
    {
        m_Data.SetString(FIRST_TIME, nowText);
        m_Data.SetString(LAST_TIME, nowText);
    }
    else
    {
        firstTicks = ReadTicks(m_Data.GetString(FIRST_TIME, nowText), now.ticks);
        lastTicks = ReadTicks(m_Data.GetString(LAST_TIME, nowText), now.ticks);
    }
    m_FirstTime = DateTime(firstTicks);
    m_LastTime = DateTime(lastTicks);
    m_CountDate = m_Data.GetInt(COUNT_DATE, 1);
    m_CountDay = m_Data.GetInt(COUNT_DAY, 1);
    // Adds one however long the gap was. From 23:00 to 01:00 the next day this count rises, while
    // m_CountDay stays at 1.
    if (m_LastTime.Date() != now.Date())
    {
        ++m_CountDate;
    }
    m_Data.SetString(LAST_TIME, nowText);
    // Whole days round toward zero, so a clock set back by less than a day still counts 0.
    const int64_t wholeDays = (now.ticks - m_FirstTime.ticks) / DateTime::TICKS_PER_DAY;
    // A clock set back a day or more gives a negative result, and the stored count is kept.
    if (wholeDays >= 0)
    {
        m_CountDay = static_cast<int>(wholeDays) + 1;
    }
    m_Data.SetInt(COUNT_DATE, m_CountDate);
    m_Data.SetInt(COUNT_DAY, m_CountDay);
}

} // namespace Korvel
