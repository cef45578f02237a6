/*
 * Turns a raw frame length into the running FrameTime. Advance asks the derived clock for unscaled
 * seconds, then scales them in this one place and adds both totals. RealClock keeps its last
 * reading between calls, so each delta spans the time since the previous Advance.
 */
#include "engine/time/FrameClock.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::time {

const FrameTime& FrameClock::Advance() {
    float unscaled = std::max(0.0f, NextUnscaledDelta());
    _now.UnscaledDeltaTime = unscaled;
    _now.TimeScale = _timeScale;
    _now.DeltaTime = unscaled * _timeScale;
    _now.UnscaledTime += unscaled;
    _now.Time += _now.DeltaTime;
    ++_now.FrameCount;
    return _now;
}

void FrameClock::SetTimeScale(float scale) {
    _timeScale = scale > 0.0f ? scale : 0.0f;
}

FixedStepClock::FixedStepClock(float stepSeconds) : _step(0.0f) {
    SetStep(stepSeconds);
}

void FixedStepClock::SetStep(float stepSeconds) {
    // The negated test also rejects NaN, which a plain <= 0 check would let through.
    if (!(stepSeconds > 0.0f))
        throw std::invalid_argument(ErrorPrefix<FixedStepClock>() + "Step must be positive, got " +
                                    std::to_string(stepSeconds));
    _step = stepSeconds;
}

RealClock::RealClock(float maxDeltaSeconds, Source source)
    : _maxDelta(maxDeltaSeconds > 0.0f ? maxDeltaSeconds : 0.1f), _source(std::move(source)) {
    if (!_source) {
        _source = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

float RealClock::NextUnscaledDelta() {
    double now = _source();
    if (!_started) {
        _started = true;
        _last = now;
        return 0.0f;
    }
    double delta = now - _last;
    // Moves on even when the delta is negative or capped, so a 5 s stall with a 0.1 cap yields 0.1
    // and the rest is dropped, not repaid later.
    _last = now;
    if (delta < 0.0)
        return 0.0f;
    return static_cast<float>(std::min<double>(delta, _maxDelta));
}

}  // namespace engine::time
