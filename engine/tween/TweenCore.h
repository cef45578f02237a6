#pragma once
// The tween engine's internals, shared by the handles (Tween.h) and the manager. Not for use
// outside engine/tween.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

namespace Impl {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float Delay = 0.0f;
    float Duration = 0.0f;  // one loop
    int Loops = 1;          // -1: for ever (counts as 1 inside a sequence)
    LoopType Loop = LoopType::Restart;
    Ease EaseType = Ease::OutQuad;
    float EaseParam = -1.0f;  // overshoot / amplitude / flash count; < 0: the curve's default
    float EasePeriod = 0.0f;
    float TimeScale = 1.0f;
    bool Unscaled = false;
    bool AutoKill = true;
    bool Relative = false;
    const void* TargetId = nullptr;
    engine::core::LifetimeWatch TargetWatch;
    bool HasTarget = false;
    std::function<void()> OnStart, OnUpdate, OnComplete, OnKill;

    // State.
    bool Killed = false;
    bool Playing = true;
    bool Started = false;
    bool CompleteFired = false;
    bool Nested = false;
    double Elapsed = 0.0;        // for a root tween: seconds since it was created, delay included
    double LastRendered = -1.0;  // the time last passed to RenderAt
    int LastLoop = -1;

    bool TargetGone() const { return HasTarget && TargetWatch.Expired(); }
    int EffectiveLoops() const { return Loops < 0 ? (Nested ? 1 : -1) : (Loops == 0 ? 1 : Loops); }
    bool Infinite() const { return EffectiveLoops() < 0; }
    /// Delay plus every loop; infinity for endless loops.
    double FullDuration() const {
        int loops = EffectiveLoops();
        if (loops < 0)
            return std::numeric_limits<double>::infinity();
        return static_cast<double>(Delay) + static_cast<double>(Duration) * loops;
    }
    /// The loop index the time falls into (the last loop once it is over).
    int LoopAt(double time) const;

    /// Shows the tween at `time` (seconds from its own start, delay included).
    void RenderAt(double time);
    /// Ends the tween: `complete` first shows the end and runs OnComplete (once); `silent`
    /// (target gone) runs no callback and touches nothing.
    void Kill(bool complete, bool silent);
    /// Value tweens only: play from the end value back to the current one.
    virtual void MakeFrom(bool relative) { (void)relative; }

protected:
    virtual void Startup() {}
    /// Renders loop `loop` at `local` seconds into it (0..Duration); `backwards` in the odd
    /// loops of a yoyo.
    virtual void Apply(double local, int loop, bool backwards) = 0;
    virtual void OnKilled(bool silent) { (void)silent; }
    float EasedAt(double local, bool backwards) const;
};

template <class T>
class ValueTweener final : public TweenCore {
public:
    std::function<T()> Get;
    std::function<void(const T&)> Set;
    T EndSpec{};
    T Start{};
    T End{};
    bool FromSet = false;

    /// Turns it into a from-tween: it jumps to the given value now and plays back to the current.
    void MakeFrom(bool relative) override {
        if (Killed || TargetGone() || Started)
            return;
        T current = Get();
        Start = (relative || Relative) ? current + EndSpec : EndSpec;
        End = current;
        Relative = false;
        FromSet = true;
        Set(Start);
    }

protected:
    void Startup() override {
        if (FromSet)
            return;
        Start = Get();
        End = Relative ? Start + EndSpec : EndSpec;
    }
    void Apply(double local, int loop, bool backwards) override {
        float e = EasedAt(local, backwards);
        T change = End - Start;
        T value = Start + change * e;
        if (Loop == LoopType::Incremental && loop > 0)
            value = value + change * static_cast<float>(loop);
        Set(value);
    }
};

/// A position path made of key offsets (shakes and punches): the value at each key is the
/// start plus its offset, linearly interpolated between keys; the last key is zero.
class PathTweener final : public TweenCore {
public:
    std::function<engine::core::Vector3()> Get;
    std::function<void(const engine::core::Vector3&)> Set;
    std::function<std::vector<engine::core::Vector3>()> MakeKeys;
    bool Snapping = false;
    engine::core::Vector3 Start;
    std::vector<engine::core::Vector3> Keys;

protected:
    void Startup() override;
    void Apply(double local, int loop, bool backwards) override;
};

class SequenceCore final : public TweenCore {
public:
    struct Child {
        std::shared_ptr<TweenCore> Tween;  // null for a callback
        std::function<void()> Callback;
        double At = 0.0;
        bool Fired = false;
    };
    std::vector<Child> Children;
    double LastPlaced = 0.0;  // where the last tween went (Join puts the next one there)
    double LastL = 0.0;

    void Place(std::shared_ptr<TweenCore> tween, double at);
    void PlaceCallback(std::function<void()> callback, double at);

protected:
    void Apply(double local, int loop, bool backwards) override;
    void OnKilled(bool silent) override;

private:
    void InsertChild(Child child);
    void RenderChild(Child& c, double L, bool forward);
};

}  // namespace Impl
}  // namespace engine::tween
