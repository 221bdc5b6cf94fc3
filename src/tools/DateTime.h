// A local date-time counted as 100 ns ticks since 0001-01-01 00:00, the way the game's stored
// records and analytics count time. Now() can be replaced for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Korvel
{

struct DateTime
{
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = 86'400LL * TICKS_PER_SECOND;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000LL;

    int64_t ticks = 0;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t t) : ticks(t) {}

    // Local wall-clock time now (or the test override).
    static DateTime Now();
    // UTC now (or the test override shifted back by the local offset).
    static DateTime UtcNow();
    // Replaces the source of Now() with one returning local ticks; empty restores the system.
    static void SetNowOverride(std::function<int64_t()> localTicks);

    static DateTime FromUnixSeconds(double unixSeconds) // as UTC
    {
        return DateTime(UNIX_EPOCH_TICKS + static_cast<int64_t>(unixSeconds * TICKS_PER_SECOND));
    }
    static DateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    double TotalSecondsSince(DateTime earlier) const
    {
        return static_cast<double>(ticks - earlier.ticks) / TICKS_PER_SECOND;
    }
    DateTime AddSeconds(double seconds) const
    {
        return DateTime(ticks + static_cast<int64_t>(seconds * TICKS_PER_SECOND));
    }
    DateTime AddDays(double days) const { return AddSeconds(days * 86'400.0); }
    // The same instant on the device's local clock, taking this value as UTC (and back).
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // Midnight of the same day.
    DateTime Date() const { return DateTime(ticks - ticks % TICKS_PER_DAY); }
    void ToCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;

    constexpr auto operator<=>(const DateTime&) const = default;
};

} // namespace Korvel
