/*
 * Turns a tween's linear progress into eased progress with one formula per curve, and gives each
 * curve a printable name. EaseEvaluate settles the two ends first and then picks a formula by
 * curve. The polynomial curves share the power helpers, the bounce curves are all built from
 * OutBounce, and the elastic ones get amplitude, period and phase from ElasticShape. No state is
 * kept between calls, so a result depends on the arguments alone.
 */
#include "engine/TweenEase.h"

#include "engine/Math.h"

#include <cmath>

namespace Korvel::Engine
{

namespace
{
constexpr float HALF_PI = PI * 0.5f;
constexpr float TWO_PI = PI * 2.0f;

// Plain repeated multiplication for small whole exponents; n = 0 gives 1.
float Power(float t, int n)
{
    float r = 1.0f;
    for (int i = 0; i < n; ++i)
    {
        r *= t;
    }
    return r;
}

float InPower(float t, int n)
{
    return Power(t, n);
}
// InPower turned about the centre of the unit square: for n = 2 and t = 0.25 it gives 1 - 0.75 *
// 0.75 = 0.4375.
float OutPower(float t, int n)
{
    return 1.0f - Power(1.0f - t, n);
}
float InOutPower(float t, int n)
{
    // The factor 2^(n-1) makes the halves meet at 0.5: for n = 2 and t = 0.5 the left side tends
    // to 2 * 0.25 and the right side gives 1 - 1 * 0.5.
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

float OutBounce(float t)
{
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1.0f / D)
    {
        return N * t * t;
    }
    if (t < 2.0f / D)
    {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D)
    {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// The phase shift of an elastic swing; an amplitude below 1 cannot reach the end and is raised.
void ElasticShape(const EaseParams& params, float& amplitude, float& period, float& shift)
{
    // The callers divide by the period, so zero, negative and NaN values fall back to the default.
    period = params.period > 0.0f ? params.period : EaseParams::DEFAULT_PERIOD;
    amplitude = params.amplitude;
    if (amplitude < 1.0f)
    {
        amplitude = 1.0f;
        // The same shift the other branch would give for amplitude 1, since asin(1) is a quarter
        // turn.
        shift = period / 4.0f;
    }
    else
    {
        // Chosen so that the sine is -1 / amplitude at the start of OutElastic: amplitude * (-1 /
        // amplitude) + 1 = 0, and the curve leaves from 0 without a jump.
        shift = period / TWO_PI * std::asin(1.0f / amplitude);
    }
}
} // namespace

float EaseEvaluate(Ease ease, float t, const EaseParams& params)
{
    // The ends are answered before the switch because some formulas only come close to them:
    // InExpo would give 2^-10, about 0.001, at 0. Below this point t lies strictly between 0 and
    // 1, which also keeps the square roots of the Circ curves real.
    if (!(t > 0.0f))
    {
        return 0.0f; // also NaN
    }
    if (t >= 1.0f)
    {
        return 1.0f;
    }
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine:
        return std::sin(t * HALF_PI);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
    {
        float u = 2.0f * t;
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - u * u)) * 0.5f
                        : (std::sqrt(1.0f - (2.0f - u) * (2.0f - u)) + 1.0f) * 0.5f;
    }
    case Ease::InBack:
    {
        float s = params.overshoot;
        // Negative while t < s / (s + 1), about 0.63 for the default overshoot; an overshoot of 0
        // leaves a plain cubic.
        return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack:
    {
        float s = params.overshoot;
        float u = t - 1.0f;
        return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
    case Ease::InOutBack:
    {
        // The halves meet at 0.5 for any s, because the s terms cancel at u = 1 and at u = -1.
        float s = params.overshoot * 1.525f;
        float u = 2.0f * t;
        if (u < 1.0f)
        {
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        }
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
        // OutBounce(0.5)) * 0.5, about 0.117.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    case Ease::InElastic:
    {
        float a, p, s;
        ElasticShape(params, a, p, s);
        // u runs from -1 to 0, so the power of two grows from 2^-10 to 1 and the swings widen
        // towards the end.
        float u = t - 1.0f;
        return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TWO_PI / p));
    }
    case Ease::OutElastic:
    {
        float a, p, s;
        ElasticShape(params, a, p, s);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
    }
    case Ease::InOutElastic:
    {
        float a, p, s;
        ElasticShape(params, a, p, s);
        // u runs from -1 to 1. At u = 0 the wave is -1 / a, so both branches give 0.5 there.
        float u = 2.0f * t - 1.0f;
        float wave = std::sin((u - s) * TWO_PI / p);
        if (u < 0.0f)
        {
            return -0.5f * a * std::pow(2.0f, 10.0f * u) * wave;
        }
        return 0.5f * a * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
    }
    }
    // Reached only by a value outside the listed curves, which is then treated as linear.
    return t;
}

// The names are string literals, so the pointer stays valid and must not be freed. A new curve
// needs a case here and in EaseEvaluate.
const char* EaseName(Ease ease)
{
    switch (ease)
    {
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InQuart:
        return "InQuart";
    case Ease::OutQuart:
        return "OutQuart";
    case Ease::InOutQuart:
        return "InOutQuart";
    case Ease::InQuint:
        return "InQuint";
    case Ease::OutQuint:
        return "OutQuint";
    case Ease::InOutQuint:
        return "InOutQuint";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    }
    return "Unknown";
}

} // namespace Korvel::Engine
