// A wobble of the node above it (the gift box's button while its gift waits): the parent swings
// about its centre while this node is active. Switching it off leaves the angle where it is; the
// owner puts the button straight first.
#pragma once

#include "engine/Component.h"

namespace Korvel
{

class ButtonShake : public Engine::Component
{
public:
    float degrees = 10.0f; // the swing's amplitude
    float swingsPerSecond = 3.0f;

    void OnEnable() override { m_Time = 0.0f; }
    void Update() override;

private:
    float m_Time = 0.0f;
};

} // namespace Korvel
