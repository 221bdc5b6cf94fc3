// Small text helpers of the interface.
#pragma once

#include <cstdint>
#include <string>

namespace Korvel
{

class StringHelper
{
public:
    // The plain decimal text of a value, made once per value and kept (gold counters change
    // every frame while they count up).
    static const std::string& ToStringCached(int64_t value);
    // Digits grouped by thousands with a separator: 1234567 -> "1,234,567".
    static std::string Grouped(int64_t value, char separator = ',');
    // Minutes and seconds joined by ":", each padded to two digits below ten (300 -> "05:00",
    // 754 -> "12:34"); longer times keep every digit of their minutes.
    static std::string GetTime(int totalSeconds);
};

} // namespace Korvel
