// Turns its node at a steady rate (the rays behind the win card). Takes the engine's calls itself.
#pragma once

#include "engine/Component.h"

namespace Korvel
{

class Spinner : public Engine::Component
{
public:
    // Counter-clockwise degrees per second (negative: clockwise); real time, so it turns on
    // while the game's time is stopped.
    float degreesPerSecond = 12.0f;

    void Update() override;
};

} // namespace Korvel
