// The interface's place in the App's input chain (after overlays, before the world): a press on
// any raycast-target graphic is consumed, so nothing in the world below sees it; the first button
// at or above the top-most graphic is pressed, and releasing over the same button clicks it.
#pragma once

#include "engine/Component.h"
#include "engine/InputChain.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Korvel::Engine
{

class Button;
class Graphic;

class EventSystem : public Component, public IInputHandler
{
public:
    void OnEnable() override;
    void OnDisable() override;
    bool OnPointer(const PointerEvent& event) override;

    // The top-most raycast-target graphic under a screen point (origin bottom-left), over
    // every active canvas; null when none.
    static Graphic* Raycast(Vector2 screen);
    static bool IsOverUi(Vector2 screen) { return Raycast(screen) != nullptr; }
    // The button a press on the graphic would press.
    static Button* ButtonOf(Graphic* graphic);

private:
    void ReleasePressed();

    Ref<Button> m_Pressed;
};

} // namespace Korvel::Engine
