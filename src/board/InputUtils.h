// Whether a touch counts as a press on the board: exactly one touch, begun this frame. A press
// over the interface never reaches the board: the interface takes it first in the input chain.
#pragma once

#include "engine/Input.h"

namespace Korvel
{

class InputUtils
{
public:
    // The engine's touch state read through the rule below.
    static bool PointerDown();
    // The rule itself, on given facts.
    static bool PointerDown(int touchCount, Engine::TouchPhase phase);
};

} // namespace Korvel
