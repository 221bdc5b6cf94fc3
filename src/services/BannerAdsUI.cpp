/*
 * Clamps the requested height once, so 450 becomes 400, and gives that same value to whichever of
 * the two components the node has, skipping a missing one.
 */
#include "services/BannerAdsUI.h"

#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Korvel
{

void BannerAdsUI::SetSize(float size)
{
    float clamped = std::clamp(size, MIN_SIZE, MAX_SIZE);
    if (auto* rect = GetNode().GetComponent<Engine::RectTransform>())
    {
        rect->sizeDelta.y = clamped;
    }
    if (auto* layout = GetNode().GetComponent<Engine::LayoutElement>())
    {
        layout->minHeight = clamped;
    }
}

} // namespace Korvel
