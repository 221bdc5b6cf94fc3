// Turns variable frame times into callbacks at a fixed step, carrying the remainder over.
#pragma once

#include <functional>

namespace Korvel
{

// Holds a countdown to the next callback, which Update lowers by the frame time and raises by one
// step per callback. The owner has to call Update each frame, since nothing here runs by itself.
class CustomFixedUpdate
{
public:
    using Callback = std::function<void(float aDeltaTime)>;

    // API kept for its callers.
    CustomFixedUpdate(float aTimeStep, Callback aCallback, float aMaxAllowedTimestep);
    CustomFixedUpdate(float aTimeStep, Callback aCallback);
    explicit CustomFixedUpdate(Callback aCallback);
    // With the callback first, the number is a rate: 50 gives a step of 0.02.
    CustomFixedUpdate(Callback aCallback, float aFPS, float aMaxAllowedTimestep);
    CustomFixedUpdate(Callback aCallback, float aFPS);

    // API kept for its callers.
    float deltaTime() const { return m_FixedTimeStep; }
    void deltaTime(float value);
    // API kept for its callers.
    float updateRate() const { return 1.0f / m_FixedTimeStep; }
    void updateRate(float value);
    // API kept for its callers.
    float MaxAllowedTimeStep() const { return m_MaxAllowedTimeStep; }
    void MaxAllowedTimeStep(float value) { m_MaxAllowedTimeStep = value; }
    float Timer() const { return m_Timer; }

    void Update(float aDeltaTime);
    // With the frame's scaled time step.
    // API kept for its callers.
    void Update();

private:
    // Keeps the step above zero; a zero step would never bring m_Timer back up and the loop in
    // Update could not end.
    static constexpr float MIN_STEP = 0.000001f;

    float m_FixedTimeStep = 0.01f;
    float m_Timer = 0.0f;
    Callback m_Callback;
    // In seconds of real time per Update; zero or less means no limit.
    float m_MaxAllowedTimeStep = 0.0f;
};

} // namespace Korvel
