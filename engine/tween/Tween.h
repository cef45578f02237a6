#pragma once
// Tween and Sequence: handles to running tweens, made by a TweenManager.
//
// A tween moves one value from its current value (read when it starts, i.e. after its delay)
// to an end value over a duration with an ease, writing it through a setter on every frame.
// Handles are cheap shared references; a default handle is empty and every call on it does
// nothing. Settings are meant to be made right after creation, before the next manager Update.
//
// Time: seconds; scaled frame time by default, SetUpdate(true) for unscaled; SetTimeScale
// multiplies either. Loops: SetLoops(n, type), n = -1 for ever; Restart jumps back to the start
// value, Yoyo plays every second loop backwards, Incremental adds the change once per loop.
//
// Targets: SetTarget(id, watch) names what the tween animates (for TweenManager::KillTarget)
// and watches its lifetime; once the target has ended the tween stops without calling its
// getter, setter or any callback. Always give a target when the setter writes into a scene
// object.
//
// Callbacks: OnStart (when it starts after its delay), OnUpdate (every rendered frame),
// OnComplete (once, when it reaches its end or is killed with completion), OnKill (once, when it
// is removed for any reason but a lost target). Completing kills it unless SetAutoKill(false).
// Main-thread only.
#include <functional>
#include <memory>

#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine::tween {

class TweenManager;

class Tween {
public:
    Tween() = default;

    /// True until the tween is killed (or completed with auto-kill).
    bool IsActive() const { return _core && !_core->Killed; }
    bool IsPlaying() const { return IsActive() && _core->Playing && !_core->Nested; }
    bool IsComplete() const { return _core && _core->CompleteFired; }
    bool IsNested() const { return _core && _core->Nested; }
    explicit operator bool() const { return IsActive(); }

    Tween& SetDelay(float seconds);
    /// `overshootOrAmplitude` and `period`: see Evaluate in Ease.h (negative = the default).
    Tween& SetEase(Ease ease, float overshootOrAmplitude = -1.0f, float period = 0.0f);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Plays from the end value back to the current value; jumps to the end value at once.
    /// With `relative` (or SetRelative before) the end value is an offset from the current.
    Tween& From(bool relative = false);
    Tween& SetTimeScale(float scale);
    /// True: advance with unscaled time (ignores a paused time scale).
    Tween& SetUpdate(bool unscaled);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(const void* id, engine::core::LifetimeWatch watch);
    template <class T>
    Tween& SetTarget(const engine::core::Ref<T>& target) {
        return SetTarget(static_cast<const void*>(target.Get()), target.Watch());
    }
    /// Only an identity for KillTarget, with no lifetime watch.
    Tween& SetId(const void* id);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    /// Removes the tween; with `complete` it first jumps to its end and runs OnComplete (once).
    /// Ignored for a tween inside a sequence (the sequence owns it).
    void Kill(bool complete = false);
    /// Jumps to the end and runs OnComplete; kills it unless auto-kill is off.
    void Complete();
    void Pause();
    void Play();
    /// Back to the start (start values shown if it has started) and paused.
    void Rewind();
    /// Shows the tween at `seconds` from its start (delay and loops included).
    void Goto(float seconds, bool andPlay = false);

    /// One loop, or all loops (and the delay) with `includeLoops`; -1 for endless loops.
    float Duration(bool includeLoops = true) const;
    /// Seconds played, delay included.
    float Elapsed() const;
    const void* Target() const { return _core ? _core->TargetId : nullptr; }

protected:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(std::shared_ptr<Impl::TweenCore> core) : _core(std::move(core)) {}
    std::shared_ptr<Impl::TweenCore> _core;
};

/// A timeline of tweens, intervals and callbacks. Build it before its first Update, and set
/// each tween's delay and loops before placing it (its length is taken when it is placed):
///  - Append: after the current end; Join: at the start of the last placed tween;
///  - Insert: at a time (the end grows if needed); AppendInterval: empty time at the end;
///  - AppendCallback / InsertCallback: a call when the timeline passes that time.
/// A tween placed in a sequence is driven only by it: its delay and loops count as part of
/// its length (endless loops count once), its own time scale, update kind and auto-kill are
/// ignored, and killing the sequence kills it.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenManager;
    explicit Sequence(std::shared_ptr<Impl::SequenceCore> core);
    Impl::SequenceCore* Core() const;
};

}  // namespace engine::tween
