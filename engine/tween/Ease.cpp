/*
 * Maps a linear time fraction to an eased one. Evaluate clamps its input, then picks a formula by
 * ease code; the helpers above it hold the shapes that several codes share. In-out curves join two
 * half-size pieces at t = 0.5, and several cases return their end points directly because the
 * float formula would only come close to them. Nothing here keeps state, so equal arguments give
 * equal results.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

namespace {
constexpr float PI = 3.14159265358979323846f;

// Four parabolas with the same steepness, each shifted to its own low point. The offsets make
// neighbours meet and the last one end at 1: at t = 1 the remainder is 0.125 / 2.75, its square
// times 7.5625 is 0.015625, and adding 0.984375 gives 1.
float OutBounce(float t) {
    const float n = 7.5625f;
    const float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float OutPow(float t, int n) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
// The factor 2^(n-1) makes the halves meet: for n = 3 and t = 0.5 the first gives 4 * 0.125 = 0.5,
// and the second gives 1 - 1 / 2 = 0.5.
float InOutPow(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}

struct ElasticShape {
    float A;
    float P;
    float S;
};
// S shifts the sine so that A * sin(2 * PI * S / P) is 1, which cancels the constant 1 at the
// resting end of the curve. Amplitudes below 1 have no such shift, since asin takes at most 1; for
// A = 1 the formula reduces to P / 4.
ElasticShape Elastic(float amplitude, float period, float defaultPeriod) {
    float p = period > 0.0f ? period : defaultPeriod;
    if (amplitude < 1.0f)
        return {1.0f, p, p / 4.0f};
    return {amplitude, p, p / (2.0f * PI) * std::asin(1.0f / amplitude)};
}

// Splits u into n segments that rise and fall in turn, then blends that zigzag toward u. With n =
// 4 and u = 0.3, step is 1.2, so segment 1 is falling and wave is 0.8. The default count of -1
// becomes one segment, which leaves u unchanged.
float FlashCurve(float u, float count, float damping) {
    int n = std::max(1, static_cast<int>(std::lround(count)));
    float step = u * static_cast<float>(n);
    // At u = 1 step equals n; the cap keeps it in the last segment with f = 1 instead of opening a
    // new one.
    int i = std::min(n - 1, static_cast<int>(std::floor(step)));
    float f = step - static_cast<float>(i);
    float wave = (i % 2 == 0) ? f : 1.0f - f;
    float d = std::clamp(damping, -1.0f, 1.0f);
    // Depth is how much of the zigzag remains. For d = 0.5 it falls from 1 at u = 0 to 0.5 at u =
    // 1; for d = -0.5 it rises from 0.5 to 1.
    float depth = d >= 0.0f ? 1.0f - d * u : 1.0f + d * (1.0f - u);
    return u + (wave - u) * depth;
}
}  // namespace

float Evaluate(Ease ease, float t, float k, float period) {
    // The circular eases need this range too: beyond it their square roots would get negative
    // arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.0f);
        case Ease::InOutSine:
            return t >= 1.0f ? 1.0f : -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::Unset:
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Without the check, t = 0 would give 2^-10, about 0.001, and the value would jump at
            // the start.
            return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::pow(2.0f, 10.0f * t - 10.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::pow(2.0f, -10.0f * t));
        case Ease::InOutExpo:
            if (t <= 0.0f || t >= 1.0f)
                return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic: {
            if (t <= 0.0f || t >= 1.0f)
                return t;
            auto e = Elastic(k, period, 0.3f);
            float u = t - 1.0f;
            return -(e.A * std::pow(2.0f, 10.0f * u) * std::sin((u - e.S) * 2.0f * PI / e.P));
        }
        case Ease::OutElastic: {
            if (t <= 0.0f || t >= 1.0f)
                return t;
            auto e = Elastic(k, period, 0.3f);
            return e.A * std::pow(2.0f, -10.0f * t) * std::sin((t - e.S) * 2.0f * PI / e.P) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0f || t >= 1.0f)
                return t;
            auto e = Elastic(k, period, 0.45f);
            // Runs from -1 to 1, so each half gets its own envelope. At u = 0 the wave is -1 / A,
            // and both halves give 0.5.
            float u = 2.0f * t - 1.0f;
            float wave = std::sin((u - e.S) * 2.0f * PI / e.P);
            return u < 0.0f ? -0.5f * e.A * std::pow(2.0f, 10.0f * u) * wave
                            : 0.5f * e.A * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
        }
        case Ease::InBack: {
            float s = k > 0.0f ? k : DEFAULT_OVERSHOOT;
            // The negative term wins while t < s / (s + 1), so the curve first dips below 0: with
            // the default s, t = 0.5 gives about -0.088.
            return t >= 1.0f ? 1.0f : (s + 1.0f) * t * t * t - s * t * t;
        }
        case Ease::OutBack: {
            float s = k > 0.0f ? k : DEFAULT_OVERSHOOT;
            float u = t - 1.0f;
            return t >= 1.0f ? 1.0f : 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            float s = (k > 0.0f ? k : DEFAULT_OVERSHOOT) * 1.525f;
            if (t >= 1.0f)
                return 1.0f;
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((s + 1.0f) * u - s) / 2.0f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
        }
        case Ease::InBounce:
            // The bounce-out curve turned round in both time and value.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Flash:
            return FlashCurve(t, k, period);
        case Ease::InFlash:
            return FlashCurve(InPow(t, 2), k, period);
        case Ease::OutFlash:
            return FlashCurve(OutPow(t, 2), k, period);
        case Ease::InOutFlash:
            return FlashCurve(InOutPow(t, 2), k, period);
    }
    // Reached by an integer cast to Ease that matches no listed code; it plays linearly.
    return t;
}

}  // namespace engine::tween
