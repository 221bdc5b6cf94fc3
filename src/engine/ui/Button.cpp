#include "engine/ui/Button.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <exception>

namespace Korvel::Engine
{

void ButtonClickedEvent::Invoke()
{
    // A copy, so handlers that change the list do not disturb this run.
    std::vector<Handler> handlers = m_Handlers;
    for (auto& handler : handlers)
    {
        if (!handler)
        {
            continue;
        }
        try
        {
            handler();
        }
        catch (const std::exception& e)
        {
            Debug::LogException(e);
        }
    }
}

bool Button::IsInteractable() const
{
    return interactable && CanvasGroup::EffectiveInteractable(GetNode());
}

Color Button::CurrentTint() const
{
    if (!IsInteractable())
    {
        return disabledColor;
    }
    return m_Pressed ? pressedColor : normalColor;
}

Graphic* Button::Target() const
{
    return targetGraphic ? targetGraphic : GetNode().GetComponent<Graphic>();
}

void Button::Click()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
    {
        return;
    }
    onClick.Invoke();
}

} // namespace Korvel::Engine
