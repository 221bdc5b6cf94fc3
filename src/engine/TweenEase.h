// Easing curves for tweens: t in [0, 1] maps to a progress that starts at 0 and ends at 1
// (Back and Elastic overshoot on the way).
#pragma once

#include <cstdint>

namespace Korvel::Engine
{

enum class Ease : uint8_t
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// The curve parameters that Back and Elastic take; the others ignore them.
struct EaseParams
{
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;
    static constexpr float DEFAULT_AMPLITUDE = 1.0f;
    static constexpr float DEFAULT_PERIOD = 0.3f;

    float overshoot = DEFAULT_OVERSHOOT; // Back: how far it goes past the ends
    float amplitude = DEFAULT_AMPLITUDE; // Elastic: height of the swings (at least 1)
    float period = DEFAULT_PERIOD;       // Elastic: length of one swing, as a share of the tween
};

// The eased progress at t (clamped to [0, 1]). Every curve gives exactly 0 at 0 and 1 at 1.
float EaseEvaluate(Ease ease, float t, const EaseParams& params = {});

// The curve's name ("OutQuad"), for logs and the developer menu.
const char* EaseName(Ease ease);

} // namespace Korvel::Engine
