/*
 * Converts between the system clock, local and UTC ticks, and calendar fields. Clock readings are
 * rebased from 1970 to year 1, and the local offset is added or subtracted as ticks. Calendar
 * dates go through a day count that ToCivil undoes with the same constants, so the two conversions
 * must change together. An installed override feeds both Now() and UtcNow().
 */
#include "tools/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Korvel
{

namespace
{
// The function-local static is built on first use, so an override can be set even during static
// initialization.
std::function<int64_t()>& NowOverride()
{
    static std::function<int64_t()> s_Override;
    return s_Override;
}

// The offset in force at that moment, daylight saving included, positive east of UTC: two hours
// ahead gives 7200.
int64_t LocalOffsetSeconds(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return static_cast<int64_t>(local.tm_gmtoff);
}

// Days from 0001-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // 1970-01-01 is month 10 of 1969 counted from March: (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and doe 135080 make 719468, which the two constants turn into 719162.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162; // 719162 = days 0001-01-01..1970-01-01
}
} // namespace

void DateTime::SetNowOverride(std::function<int64_t()> localTicks)
{
    NowOverride() = std::move(localTicks);
}

DateTime DateTime::Now()
{
    if (NowOverride())
    {
        return DateTime(NowOverride()());
    }
    auto now = std::chrono::system_clock::now();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // One microsecond is ten ticks.
    return DateTime(UNIX_EPOCH_TICKS + micros * 10 + LocalOffsetSeconds(secs) * TICKS_PER_SECOND);
}

DateTime DateTime::UtcNow()
{
    if (NowOverride())
    {
        int64_t local = NowOverride()();
        auto secs = static_cast<std::time_t>((local - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND);
        return DateTime(local - LocalOffsetSeconds(secs) * TICKS_PER_SECOND);
    }
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return DateTime(UNIX_EPOCH_TICKS + micros * 10);
}

DateTime DateTime::ToLocalTime() const
{
    auto secs = static_cast<std::time_t>((ticks - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND);
    return DateTime(ticks + LocalOffsetSeconds(secs) * TICKS_PER_SECOND);
}

DateTime DateTime::ToUniversalTime() const
{
    auto secs = static_cast<std::time_t>((ticks - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND);
    return DateTime(ticks - LocalOffsetSeconds(secs) * TICKS_PER_SECOND);
}

DateTime DateTime::FromDate(int year, int month, int day, int hour, int minute, int second)
{
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return DateTime(days * TICKS_PER_DAY + (hour * 3600LL + minute * 60LL + second) * TICKS_PER_SECOND);
}

void DateTime::ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    int64_t days = ticks / TICKS_PER_DAY;
    int64_t rest = (ticks % TICKS_PER_DAY) / TICKS_PER_SECOND;
    // Civil-from-days, shifted to the 1970 epoch.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 135080 of an era gives 134991 / 365 =
    // 369, so with era 4 the year is 1969.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: day 306 gives month 10 from March, day 1, hence
    // January, and the year moves on to 1970.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    hour = static_cast<int>(rest / 3600);
    minute = static_cast<int>((rest / 60) % 60);
    second = static_cast<int>(rest % 60);
}

std::string DateTime::ToString() const
{
    int y, mo, d, h, mi, s;
    ToCivil(y, mo, d, h, mi, s);
    // Six ints of up to 11 characters, five separators and the terminator need 72 bytes.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buffer;
}

} // namespace Korvel
