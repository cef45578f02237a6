#pragma once
// Frame clocks: each call to Advance() starts a new frame and returns its FrameTime.
//
// FixedStepClock advances by a constant step (headless runs and tests, fully deterministic).
// RealClock measures the wall clock between frames and caps a single delta (a debugger stop
// or a suspended window must not turn into one enormous step). Both apply a time scale to
// DeltaTime/Time but never to the unscaled values. Main-thread only.
#include <chrono>
#include <functional>

#include "engine/time/FrameTime.h"

namespace engine::time {

class FrameClock {
public:
    virtual ~FrameClock() = default;

    /// Starts the next frame and returns its time.
    const FrameTime& Advance();
    /// The time of the current frame (all zero before the first Advance).
    const FrameTime& Now() const { return _now; }

    /// Scale applied from the next Advance on. Negative values are clamped to 0.
    void SetTimeScale(float scale);
    float TimeScale() const { return _timeScale; }

protected:
    /// Unscaled seconds the next frame lasts, >= 0.
    virtual float NextUnscaledDelta() = 0;

private:
    FrameTime _now;
    float _timeScale = 1.0f;
};

/// Every frame lasts exactly `stepSeconds` (> 0; 1/60 s by default).
class FixedStepClock final : public FrameClock {
public:
    explicit FixedStepClock(float stepSeconds = 1.0f / 60.0f);
    float Step() const { return _step; }
    void SetStep(float stepSeconds);

protected:
    float NextUnscaledDelta() override { return _step; }

private:
    float _step;
};

/// Wall-clock frames. The first frame has a delta of 0; later deltas are capped at
/// `maxDeltaSeconds`. `source` returns seconds on any monotonic scale (a steady clock by
/// default); tests may pass their own.
class RealClock final : public FrameClock {
public:
    using Source = std::function<double()>;
    explicit RealClock(float maxDeltaSeconds = 0.1f, Source source = {});

protected:
    float NextUnscaledDelta() override;

private:
    float _maxDelta;
    Source _source;
    double _last = 0.0;
    bool _started = false;
};

}  // namespace engine::time
