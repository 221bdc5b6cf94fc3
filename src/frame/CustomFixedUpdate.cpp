/*
 * Runs the callback as often as whole steps are needed to cover the elapsed time. The constructors
 * all end in the first one, which validates the arguments; Update then takes the frame time off
 * m_Timer and pays it back one step at a time.
 */
#include "frame/CustomFixedUpdate.h"

#include "engine/Time.h"

#include <algorithm>
#include <stdexcept>

namespace Korvel
{

CustomFixedUpdate::CustomFixedUpdate(float aTimeStep, Callback aCallback, float aMaxAllowedTimestep)
{
    if (!aCallback)
    {
        throw std::invalid_argument("CustomFixedUpdate needs a valid callback");
    }
    if (aTimeStep <= 0.0f)
    {
        throw std::invalid_argument("TimeStep needs to be greater than 0");
    }
    m_FixedTimeStep = std::max(aTimeStep, MIN_STEP);
    m_Callback = std::move(aCallback);
    m_MaxAllowedTimeStep = aMaxAllowedTimestep;
}

CustomFixedUpdate::CustomFixedUpdate(float aTimeStep, Callback aCallback)
    : CustomFixedUpdate(aTimeStep, std::move(aCallback), 0.0f)
{
}

CustomFixedUpdate::CustomFixedUpdate(Callback aCallback)
    : CustomFixedUpdate(0.01f, std::move(aCallback), 0.0f)
{
}

CustomFixedUpdate::CustomFixedUpdate(Callback aCallback, float aFPS, float aMaxAllowedTimestep)
    : CustomFixedUpdate(1.0f / aFPS, std::move(aCallback), aMaxAllowedTimestep)
{
}

CustomFixedUpdate::CustomFixedUpdate(Callback aCallback, float aFPS)
    : CustomFixedUpdate(1.0f / aFPS, std::move(aCallback), 0.0f)
{
}

void CustomFixedUpdate::deltaTime(float value)
{
    // Unlike the constructor, this does not throw: zero or a negative value becomes MIN_STEP.
    m_FixedTimeStep = std::max(value, MIN_STEP);
}

void CustomFixedUpdate::updateRate(float value)
{
    m_FixedTimeStep = std::max(1.0f / value, MIN_STEP);
}

void CustomFixedUpdate::Update(float aDeltaTime)
{
    // With a step of 0.25 and a frame of 0.625, m_Timer goes from 0 to -0.625, then -0.375, -0.125
    // and 0.125: three callbacks, with 0.125 left before the next.
    m_Timer -= aDeltaTime;
    float loopStart = Engine::Time::RealtimeSinceStartup();
    while (m_Timer < 0.0f)
    {
        m_Callback(m_FixedTimeStep);
        m_Timer += m_FixedTimeStep;
        // Tested after the callback, so a slow one still runs once per Update. Time not yet
        // covered stays in m_Timer for later calls.
        if (m_MaxAllowedTimeStep > 0.0f &&
            Engine::Time::RealtimeSinceStartup() > loopStart + m_MaxAllowedTimeStep)
        {
            break;
        }
    }
}

void CustomFixedUpdate::Update()
{
    Update(Engine::Time::DeltaTime());
}

} // namespace Korvel
