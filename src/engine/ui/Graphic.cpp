/*
 * Finds a graphic's rectangle on its own node, and tints its colour when an enabled button on that
 * same node targets it.
 */
#include "engine/ui/Graphic.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Korvel::Engine
{

RectTransform* Graphic::Rect() const
{
    return GetNode().GetComponent<RectTransform>();
}

Color Graphic::DrawColor() const
{
    if (auto* button = GetNode().GetComponent<Button>();
        button && button->IsEnabled() && button->Target() == this)
    {
        return color * button->CurrentTint();
    }
    return color;
}

} // namespace Korvel::Engine
