// Frame time: scaled and real deltas, time scale, fixed step and frame count.
// The values are written by the App once per frame; game code reads them through Time.
#pragma once

#include <chrono>
#include <cstdint>

namespace Korvel::Engine
{

// Where real time comes from. Tests use ManualClock and step it; the game uses SteadyClock.
class IClock
{
public:
    virtual ~IClock() = default;
    // Seconds since some fixed origin; only differences are used.
    virtual double Now() const = 0;
};

class SteadyClock final : public IClock
{
public:
    SteadyClock();
    double Now() const override;

private:
    std::chrono::steady_clock::time_point m_Origin;
};

class ManualClock final : public IClock
{
public:
    double Now() const override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }
    void Set(double seconds) { m_Now = seconds; }

private:
    double m_Now = 0.0;
};

class Time
{
public:
    // Scaled seconds of the current frame (0 while time scale is 0).
    static float DeltaTime() { return s_DeltaTime; }
    // Real seconds of the current frame, whatever the time scale.
    static float UnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    // Scaled seconds since start.
    static float TimeSinceStart() { return static_cast<float>(s_Time); }
    // Real seconds since start.
    // API kept for its callers.
    static float UnscaledTime() { return static_cast<float>(s_UnscaledTime); }
    // Real seconds since the application started, read from the clock at the moment of the call.
    static float RealtimeSinceStartup();
    static float TimeScale() { return s_TimeScale; }
    static void SetTimeScale(float scale) { s_TimeScale = scale < 0.0f ? 0.0f : scale; }
    static float FixedDeltaTime() { return s_FixedDeltaTime; }
    static int64_t FrameCount() { return s_FrameCount; }

private:
    friend class App;
    static void Reset();

    static inline float s_DeltaTime = 0.0f;
    static inline float s_UnscaledDeltaTime = 0.0f;
    static inline double s_Time = 0.0;
    static inline double s_UnscaledTime = 0.0;
    static inline float s_TimeScale = 1.0f;
    static inline float s_FixedDeltaTime = 0.02f;
    // A single frame never advances scaled time by more than this (a long stall is not a time jump).
    static inline float s_MaximumDeltaTime = 0.3333333f;
    static inline int64_t s_FrameCount = 0;
    static inline const IClock* s_Clock = nullptr;
    static inline double s_StartClock = 0.0;
};

} // namespace Korvel::Engine
