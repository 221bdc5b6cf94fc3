/*
 * Walks the active canvases from the last drawn to the first, and each node tree from the last
 * child back, to find the graphic under a pointer. A press resolves that graphic to a button and
 * holds it in m_Pressed; a release clicks it if a new raycast resolves to the same button. The
 * walk carries each parent's rectangle and map downward, so no node has to climb back up for its
 * frame.
 */
#include "engine/ui/EventSystem.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Korvel::Engine
{

namespace
{
// The top-most hit in a subtree: children are drawn after their parent, so they are tried first,
// the last child first.
Graphic* HitNode(const Node& node, const UiRect& parentRect, const Affine2& parentMap, Vector2 point)
{
    if (!node.ActiveSelf() || !node.IsAlive())
    {
        return nullptr;
    }
    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->IsEnabled() && !group->blocksRaycasts)
    {
        return nullptr;
    }
    // A node without a RectTransform passes its parent's frame through, and its own graphics are
    // tested against that frame.
    UiRect rect = parentRect;
    Affine2 map = parentMap;
    if (auto* rt = node.GetComponent<RectTransform>())
    {
        rt->ComputeIn(parentRect, parentMap, rect, map);
    }
    const auto& children = node.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (Graphic* hit = HitNode(**it, rect, map, point))
        {
            return hit;
        }
    }
    for (const auto& c : node.Components())
    {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        // The point is taken back into local space, so a turned or scaled rectangle is hit by its
        // real shape, not its bounds.
        if (graphic && graphic->IsAlive() && graphic->IsEnabled() && graphic->raycastTarget &&
            rect.Contains(map.Inverse().Apply(point)))
        {
            return graphic;
        }
    }
    return nullptr;
}
} // namespace

void EventSystem::OnEnable()
{
    if (App* app = App::Current())
    {
        app->Inputs().Add(*this, InputOrder::Canvas);
    }
}

void EventSystem::OnDisable()
{
    if (App* app = App::Current())
    {
        app->Inputs().Remove(*this);
    }
    // Lets go of a held button without clicking it, so it doesn't stay marked as pressed.
    ReleasePressed();
}

void EventSystem::ReleasePressed()
{
    if (Button* b = m_Pressed.Get())
    {
        b->m_Pressed = false;
    }
    m_Pressed.Reset();
}

Graphic* EventSystem::Raycast(Vector2 screen)
{
    const auto& canvases = Canvas::ActiveCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    {
        Canvas* canvas = *it;
        Vector2 size = canvas->Size();
        Vector2 point = canvas->ScreenToCanvas(screen);
        if (Graphic* hit = HitNode(canvas->GetNode(), UiRect{0.0f, 0.0f, size.x, size.y}, Affine2{}, point))
        {
            return hit;
        }
    }
    return nullptr;
}

Button* EventSystem::ButtonOf(Graphic* graphic)
{
    if (!graphic)
    {
        return nullptr;
    }
    // A disabled button is passed over in favour of one higher up, but the climb ends at the
    // nearest canvas, after that node's own button is tried.
    for (Node* n = &graphic->GetNode(); n; n = n->Parent())
    {
        if (auto* button = n->GetComponent<Button>(); button && button->IsEnabled())
        {
            return button;
        }
        if (n->GetComponent<Canvas>())
        {
            break;
        }
    }
    return nullptr;
}

bool EventSystem::OnPointer(const PointerEvent& event)
{
    switch (event.phase)
    {
    case PointerPhase::Press:
    {
        ReleasePressed();
        Graphic* hit = Raycast(event.screen);
        if (Button* b = ButtonOf(hit))
        {
            m_Pressed = b;
            b->m_Pressed = true;
        }
        return hit != nullptr;
    }
    case PointerPhase::Drag:
        return m_Pressed.Get() || IsOverUi(event.screen);
    case PointerPhase::Release:
    {
        Button* b = m_Pressed.Get();
        // The button is copied out first because this empties m_Pressed; code run by Click then
        // finds nothing held.
        ReleasePressed();
        if (b && ButtonOf(Raycast(event.screen)) == b)
        {
            b->Click();
        }
        return b != nullptr || IsOverUi(event.screen);
    }
    }
    return false;
}

} // namespace Korvel::Engine
