/*
 * Builds tweens that animate one property of an interface component, such as its colour, alpha,
 * fill or anchored position. Each call gives the tween engine a getter and a setter holding the
 * component's raw pointer, then sets that component as the target, which ties the tween to it. A
 * null component yields a default-constructed Tween.
 */
#include "engine/ui/UiTween.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Korvel::Engine
{

Tween UiTween::Fade(Graphic* graphic, float endAlpha, float duration)
{
    if (!graphic)
    {
        return {};
    }
    // Only alpha is written, so red, green and blue set elsewhere during the fade are kept.
    return Tween::To([graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; },
                     endAlpha, duration)
        .SetTarget(graphic);
}

Tween UiTween::ColorTo(Graphic* graphic, Color endValue, float duration)
{
    if (!graphic)
    {
        return {};
    }
    // The whole colour is written, alpha included, so a Fade on the same graphic would compete
    // with this tween.
    return Tween::To([graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; },
                     endValue, duration)
        .SetTarget(graphic);
}

Tween UiTween::Fade(CanvasGroup* group, float endAlpha, float duration)
{
    if (!group)
    {
        return {};
    }
    return Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha,
                     duration)
        .SetTarget(group);
}

Tween UiTween::FillAmount(Image* image, float endValue, float duration)
{
    if (!image)
    {
        return {};
    }
    // The end value is limited to 0..1 first, so 1.5 animates to 1.
    return Tween::To([image] { return image->fillAmount; }, [image](float v) { image->SetFillAmount(v); },
                     Mathf::Clamp01(endValue), duration)
        .SetTarget(image);
}

Tween UiTween::AnchorPos(RectTransform* rect, Vector2 endValue, float duration)
{
    if (!rect)
    {
        return {};
    }
    return Tween::To([rect] { return rect->anchoredPosition; },
                     [rect](Vector2 p) { rect->anchoredPosition = p; }, endValue, duration)
        .SetTarget(rect);
}

Tween UiTween::AnchorPosX(RectTransform* rect, float endValue, float duration)
{
    if (!rect)
    {
        return {};
    }
    // Writes x alone, so an AnchorPosY tween can run on the same rect at the same time.
    return Tween::To([rect] { return rect->anchoredPosition.x; },
                     [rect](float x) { rect->anchoredPosition.x = x; }, endValue, duration)
        .SetTarget(rect);
}

Tween UiTween::AnchorPosY(RectTransform* rect, float endValue, float duration)
{
    if (!rect)
    {
        return {};
    }
    return Tween::To([rect] { return rect->anchoredPosition.y; },
                     [rect](float y) { rect->anchoredPosition.y = y; }, endValue, duration)
        .SetTarget(rect);
}

Tween UiTween::ShakeAnchorPos(RectTransform* rect, float duration, float strength, int vibrato,
                              float randomness, bool snapping, bool fadeOut)
{
    if (!rect)
    {
        return {};
    }
    // One strength serves both axes: the default 100 becomes (100, 100).
    return Tween::Shake([rect] { return rect->anchoredPosition; },
                        [rect](Vector2 p) { rect->anchoredPosition = p; }, duration,
                        Vector2(strength, strength), vibrato, randomness, snapping, fadeOut)
        .SetTarget(rect);
}

} // namespace Korvel::Engine
