/*
 * Steps the node's local rotation each frame and keeps it between -360 and 360 degrees, preserving
 * float precision.
 */
#include "engine/Spinner.h"

#include "engine/Node.h"
#include "engine/Time.h"

#include <cmath>

namespace Korvel::Engine
{

void Spinner::Update()
{
    float dt = realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    float angle = GetNode().LocalRotation() + degreesPerSecond * dt;
    GetNode().SetLocalRotation(std::fmod(angle, 360.0f));
}

} // namespace Korvel::Engine
