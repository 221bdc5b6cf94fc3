/*
 * Takes real time from a clock that never runs backwards and puts the shared frame-time values
 * back to their defaults.
 */
#include "engine/Time.h"

namespace Korvel::Engine
{

SteadyClock::SteadyClock() : m_Origin(std::chrono::steady_clock::now())
{
}

double SteadyClock::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Origin).count();
}

float Time::RealtimeSinceStartup()
{
    // Without a clock, as after Reset, the stored real time is the answer.
    if (!s_Clock)
    {
        return static_cast<float>(s_UnscaledTime);
    }
    return static_cast<float>(s_Clock->Now() - s_StartClock);
}

void Time::Reset()
{
    s_DeltaTime = 0.0f;
    s_UnscaledDeltaTime = 0.0f;
    s_Time = 0.0;
    s_UnscaledTime = 0.0;
    s_TimeScale = 1.0f;
    s_FixedDeltaTime = 0.02f;
    s_MaximumDeltaTime = 0.3333333f;
    s_FrameCount = 0;
    s_Clock = nullptr;
    s_StartClock = 0.0;
}

} // namespace Korvel::Engine
