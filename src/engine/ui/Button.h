// A clickable interface element: a click is a press and a release over the same button while
// it (and its canvas groups) are interactable. Its target graphic is tinted by its state.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Notify.h"

namespace Korvel::Engine
{

class Graphic;

// The click handlers of a button, run in the order they were added.
using ButtonClickedEvent = Notify<>;

class Button : public Component
{
public:
    bool interactable = true;
    ButtonClickedEvent onClick;
    // Tinted by the button's state; null means the first Graphic on the button's node.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.82f, 1.0f};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.6f};

    // Interactable, and every canvas group above lets it be.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }
    // The tint the target graphic is drawn with now.
    Color CurrentTint() const;
    Graphic* Target() const;

    // A click as the event system makes it: does nothing when not interactable.
    void Click();

private:
    friend class EventSystem;
    bool m_Pressed = false;
};

} // namespace Korvel::Engine
