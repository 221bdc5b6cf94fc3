/*
 * Swings the parent node along a sine of the time since this component was enabled, or holds it at
 * 0 degrees under reduced motion.
 */
#include "ui/ButtonShake.h"

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "frame/ComfortSettings.h"

#include <cmath>

namespace Korvel
{

void ButtonShake::Update()
{
    Engine::Node* target = GetNode().Parent();
    if (!target)
    {
        return;
    }
    if (ComfortSettings::ReducedMotion())
    {
        target->SetLocalRotation(0.0f);
        return;
    }
    m_Time += Engine::Time::DeltaTime();
    // With the defaults a swing lasts 1/3 s and first peaks at 10 degrees after 1/12 s.
    target->SetLocalRotation(degrees * std::sin(m_Time * swingsPerSecond * 2.0f * Engine::PI));
}

} // namespace Korvel
