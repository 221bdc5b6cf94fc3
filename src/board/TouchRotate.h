// A tap counter that cycles backgrounds: each release of the primary pointer button shows the
// next node of _bg.
#pragma once

#include "frame/BaseBehaviour_.h"

#include <vector>

namespace Korvel
{

class TouchRotate : public BaseBehaviour_
{
public:
    std::vector<Engine::Node*> _bg;
    int _tapCount = 0;

    void Start() override;
    void Update() override;
};

} // namespace Korvel
