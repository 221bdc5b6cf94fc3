// Decoration that reduced motion takes away (the turning rays behind a reward): while the choice
// is on, its node's image and spinner are switched off; switching it off brings them back.
#pragma once

#include "engine/Component.h"

namespace Korvel
{

class MotionDecor : public Engine::Component
{
public:
    void Update() override;
};

} // namespace Korvel
