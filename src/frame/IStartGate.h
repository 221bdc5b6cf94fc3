// Something that must settle before the hub initialises (the consent screen, for one). When an
// active gate is in the scene, the hub deactivates itself, opens the gate and initialises once
// the gate reports back.
#pragma once

#include <functional>

namespace Korvel
{

class IStartGate
{
public:
    virtual ~IStartGate() = default;
    // Settles the gate and then calls onPassed exactly once.
    virtual void OpenStartGate(std::function<void()> onPassed) = 0;
};

} // namespace Korvel
