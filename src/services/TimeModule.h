// A number of seconds as a clock text: "01:02:05", "01:05", "05".
#pragma once

#include <cstdint>
#include <string>

namespace Korvel
{

class ITimeService
{
public:
    virtual ~ITimeService() = default;
    virtual void SetTotalSeconds(int64_t seconds) = 0;
    virtual int GetSeconds() const = 0;
    virtual int GetMinutes() const = 0;
    virtual int GetHours() const = 0;
    virtual std::string GetTimeString(bool withSpace) const = 0;
};

class TimeModule final : public ITimeService
{
public:
    void SetTotalSeconds(int64_t seconds) override;
    int GetSeconds() const override { return seconds; }
    int GetMinutes() const override { return minutes; }
    int GetHours() const override { return hours; }
    // From the largest non-zero unit down to seconds.
    std::string GetTimeString(bool withSpace) const override;
    // Hours, minutes and seconds at least; days in front when there are any.
    std::string GetTimeStringMin3(bool withSpace) const;

private:
    std::string Join(int units, bool withSpace) const;

    [[maybe_unused]] int64_t totalSeconds = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    const char* split = ":";
    const char* split2 = " : ";
};

} // namespace Korvel
