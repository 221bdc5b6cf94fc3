// Tween shortcuts for the interface, built on the tween engine's getter/setter form. Each tween
// takes the component it changes as its target, so it dies with it.
#pragma once

#include "engine/Math.h"
#include "engine/Tween.h"

namespace Korvel::Engine
{

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UiTween
{
public:
    static Tween Fade(Graphic* graphic, float endAlpha, float duration);
    // API kept for its callers.
    static Tween ColorTo(Graphic* graphic, Color endValue, float duration);
    static Tween Fade(CanvasGroup* group, float endAlpha, float duration);
    static Tween FillAmount(Image* image, float endValue, float duration);
    static Tween AnchorPos(RectTransform* rect, Vector2 endValue, float duration);
    static Tween AnchorPosX(RectTransform* rect, float endValue, float duration);
    static Tween AnchorPosY(RectTransform* rect, float endValue, float duration);
    // Shakes the anchored position about where it is when the shake starts (see Tween::Shake).
    static Tween ShakeAnchorPos(RectTransform* rect, float duration, float strength = 100.0f,
                                int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                                bool fadeOut = true);
};

} // namespace Korvel::Engine
