// Routes the engine's single tracked touch to the interface: the top-most graphic under a press
// takes it, the first button at or above that graphic is pressed, and releasing over the same
// button clicks it. It also answers the engine's "is the pointer over the interface" question
// (Input::SetUiHitTest) while it is enabled.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Korvel::Engine
{

class Button;
class Graphic;

class EventSystem : public Component
{
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The top-most raycast-target graphic under a screen point (origin bottom-left), over
    // every active canvas; null when none.
    static Graphic* Raycast(Vector2 screen);
    static bool IsOverUi(Vector2 screen) { return Raycast(screen) != nullptr; }
    // The button a press on the graphic would press.
    static Button* ButtonOf(Graphic* graphic);

private:
    static inline Ref<EventSystem> s_Current;
    Ref<Button> m_Pressed;
};

} // namespace Korvel::Engine
