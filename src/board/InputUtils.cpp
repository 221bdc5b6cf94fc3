/*
 * Reads the live touch count and the first touch's phase, and leaves the decision to the overload
 * on plain values.
 */
#include "board/InputUtils.h"

namespace Korvel
{

using Engine::Input;

bool InputUtils::PointerDown(int touchCount, Engine::TouchPhase phase)
{
    return touchCount == 1 && phase == Engine::TouchPhase::Began;
}

bool InputUtils::PointerDown()
{
    return PointerDown(Input::TouchCount(), Input::GetTouch(0).phase);
}

} // namespace Korvel
