// The two day counters every analytics event carries: the calendar days the game has seen
// ("Dx") and the days since the first one ("Dy"), updated on each successful time update.
#pragma once

#include "tools/DateTime.h"

namespace Korvel
{

class IDataService;
class ITimeServer;

class RetentionModule
{
public:
    static constexpr const char* FIRST_TIME = "Retention.FirstTime";
    static constexpr const char* LAST_TIME = "Retention.LastTime";
    static constexpr const char* COUNT_DATE = "Retention.CountDate";
    static constexpr const char* COUNT_DAY = "Retention.CountDay";

    RetentionModule(IDataService& dataService, ITimeServer& timeServer)
        : m_Data(dataService), m_Time(timeServer)
    {
    }

    void UpdateTimeNow();
    int GetCountDate() const { return m_CountDate; }
    int GetCountDay() const { return m_CountDay; }

private:
    // Stored ticks, or the fallback when the text is not a whole number.
    static int64_t ReadTicks(const std::string& text, int64_t fallback);

    IDataService& m_Data;
    ITimeServer& m_Time;
    DateTime m_FirstTime;
    DateTime m_LastTime;
    int m_CountDate = 1;
    int m_CountDay = 1;
};

} // namespace Korvel
