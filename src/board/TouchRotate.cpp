/*
 * Counts pointer releases and, on each update, shows the background whose index is the count
 * modulo the list size.
 */
#include "board/TouchRotate.h"

#include "engine/Input.h"
#include "engine/Node.h"

namespace Korvel
{

void TouchRotate::Start()
{
    _tapCount = 0;
}

void TouchRotate::Update()
{
    if (Engine::Input::GetMouseButtonUp(0))
    {
        ++_tapCount;
    }
    if (_bg.empty())
    {
        return;
    }
    // With 3 backgrounds, the fourth tap gives index 1.
    size_t shown = static_cast<size_t>(_tapCount) % _bg.size();
    for (size_t i = 0; i < _bg.size(); ++i)
    {
        if (_bg[i])
        {
            _bg[i]->SetActive(i == shown);
        }
    }
}

} // namespace Korvel
