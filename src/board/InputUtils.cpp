#include "board/InputUtils.h"

namespace Korvel
{

using Engine::Input;

bool InputUtils::PointerDown(int touchCount, Engine::TouchPhase phase, bool overUi)
{
    return touchCount == 1 && phase == Engine::TouchPhase::Began && !overUi;
}

bool InputUtils::IsPointerOverUIObject()
{
    return Input::IsPointerOverUi(Input::MousePosition());
}

bool InputUtils::PointerDown()
{
    int count = Input::TouchCount();
    if (count != 1)
    {
        return false;
    }
    Engine::Touch touch = Input::GetTouch(0);
    return PointerDown(count, touch.phase, Input::IsPointerOverUi(touch.position));
}

} // namespace Korvel
