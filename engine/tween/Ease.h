#pragma once
// Ease curves. The numbering is part of the contract: data files store these codes and the UI
// presets classify them (elastic 23-25, back 26-28, flash 32-35).
namespace engine::tween {

enum class Ease : int {
    Unset = 0,  // the manager's default (OutQuad)
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

/// Default overshoot of the back eases.
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;

/// The eased fraction for `t` in [0, 1] (values outside are clamped).
///  - Back: `overshootOrAmplitude` is the overshoot (<= 0 means DEFAULT_OVERSHOOT).
///  - Elastic: `overshootOrAmplitude` is the amplitude (below 1 counts as 1), `period` the
///    oscillation period as a fraction of the duration (<= 0: 0.3, or 0.45 for in-out).
///  - Flash: `overshootOrAmplitude` is the number of flashes (rounded, at least 1); an odd count
///    ends at 1, an even one back at 0. `period` in [-1, 1] damps the flashes: > 0 they fade
///    out toward the end, < 0 they grow; 0 keeps them full. In/Out/InOut shape the timing.
/// Every curve but the flash family gives exactly 0 at t = 0 and 1 at t = 1.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = 0.0f);

}  // namespace engine::tween
