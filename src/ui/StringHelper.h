// Small text helpers of the interface.
#pragma once

#include <cstdint>
#include <string>

namespace Korvel
{

class StringHelper
{
public:
    // The value as the shown language writes numbers, made once per value and kept (gold
    // counters change every frame while they count up).
    static const std::string& ToStringCached(int64_t value);
    // Digits grouped by thousands with a separator: 1234567 -> "1,234,567".
    static std::string Grouped(int64_t value, char separator = ',');
    // Minutes and seconds joined by ":", each padded to two digits below ten (300 -> "05:00",
    // 754 -> "12:34"); longer times keep every digit of their minutes. In the shown language's
    // digits.
    static std::string GetTime(int totalSeconds);
};

} // namespace Korvel
