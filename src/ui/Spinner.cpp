/*
 * Adds each frame's share of the turn and wraps it, keeping the sign: -365 becomes -5.
 */
#include "ui/Spinner.h"

#include "engine/Node.h"
#include "engine/Time.h"

#include <cmath>

namespace Korvel
{

void Spinner::Update()
{
    float angle = GetNode().LocalRotation() + degreesPerSecond * Engine::Time::UnscaledDeltaTime();
    GetNode().SetLocalRotation(std::fmod(angle, 360.0f));
}

} // namespace Korvel
