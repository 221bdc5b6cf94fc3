// Shows one node and hides the other (an on/off pair set when the scene is built).
#pragma once

#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class StateObjectControl : public BaseBehaviour_
{
public:
    Engine::Node* activeObj = nullptr;
    Engine::Node* deactiveObj = nullptr;

    void Active(bool active)
    {
        SetActive(activeObj, active);
        SetActive(deactiveObj, !active);
    }
};

} // namespace Korvel
