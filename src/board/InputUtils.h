// Whether a touch counts as a press on the board: exactly one touch, begun this frame, and not
// over a user-interface element.
#pragma once

#include "engine/Input.h"

namespace Korvel
{

class InputUtils
{
public:
    // The engine's touch state read through the rule below.
    static bool PointerDown();
    // A user-interface hit test at the pointer: true when anything is hit. The engine's one
    // hit test answers both for the interface event system and for this.
    static bool IsPointerOverUIObject();
    // The rule itself, on given facts.
    static bool PointerDown(int touchCount, Engine::TouchPhase phase, bool overUi);
};

} // namespace Korvel
