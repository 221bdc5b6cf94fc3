// Turns its node at a steady rate (the rays behind the win card, any decorative spinner). Each
// frame advances the angle by the time that passed, so the rate holds at any frame rate.
#pragma once

#include "engine/Component.h"

namespace Korvel::Engine
{

class Spinner : public Component
{
public:
    // Counter-clockwise degrees per second (negative: clockwise).
    float degreesPerSecond = 12.0f;
    // Real time turns on while the game's time is stopped (paused, popups); scaled time stops with it.
    bool realTime = true;

    void Update() override;
};

} // namespace Korvel::Engine
