/*
 * Picks a button's tint from its state and its canvas groups, and lets a click play the press
 * sound and run the handlers only while the button is enabled and interactable.
 */
#include "engine/ui/Button.h"
#include "engine/Sound.h"

#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Korvel::Engine
{

bool Button::IsInteractable() const
{
    return interactable && CanvasGroup::EffectiveInteractable(GetNode());
}

Color Button::CurrentTint() const
{
    // Tested before m_Pressed, so a button disabled while held shows disabledColor.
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
    Sound::Play(BUTTON_PRESS_SOUND);
    onClick.Invoke();
}

} // namespace Korvel::Engine
