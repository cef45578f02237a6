/*
 * Implements the handles through which callers configure and steer a tween. Setters write straight
 * into the shared core, so every copy of a handle sees the change, and they return the handle for
 * chaining. The playback calls refuse nested tweens, because the parent sequence sets their time.
 * Sequence turns its calls into start times in seconds and leaves placement and checks to
 * SequenceCore.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

namespace engine::tween {

Tween& Tween::SetDelay(float seconds) {
    if (_core)
        _core->Delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (_core) {
        // Unset is resolved here, so the core stores a concrete curve.
        _core->EaseType = ease == Ease::Unset ? Ease::OutQuad : ease;
        _core->EaseParam = overshootOrAmplitude;
        _core->EasePeriod = period;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_core) {
        // Any negative count means endless and is stored as -1; 0 becomes 1, so a tween plays at
        // least once.
        _core->Loops = loops < 0 ? -1 : std::max(1, loops);
        _core->Loop = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (_core)
        _core->Relative = relative;
    return *this;
}

Tween& Tween::From(bool relative) {
    if (_core)
        _core->MakeFrom(relative);
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    if (_core)
        _core->TimeScale = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (_core)
        _core->Unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (_core)
        _core->AutoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const void* id, engine::core::LifetimeWatch watch) {
    if (_core) {
        _core->TargetId = id;
        _core->TargetWatch = std::move(watch);
        _core->HasTarget = true;
    }
    return *this;
}

// Replaces the identity alone; a watch given earlier by SetTarget stays in force.
Tween& Tween::SetId(const void* id) {
    if (_core)
        _core->TargetId = id;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (_core)
        _core->OnStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (_core)
        _core->OnUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_core)
        _core->OnComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (_core)
        _core->OnKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!_core || _core->Nested)
        return;
    // A lost target makes the kill silent, so neither the jump to the end nor any callback runs.
    _core->Kill(complete, _core->TargetGone());
}

void Tween::Complete() {
    if (!_core || _core->Nested || _core->Killed || _core->TargetGone())
        return;
    // With auto-kill, Kill does the jump, OnComplete and the removal in one pass.
    if (_core->AutoKill) {
        _core->Kill(true, false);
        return;
    }
    if (_core->CompleteFired)
        return;
    // This copy keeps the core alive if a callback reassigns or destroys the handle.
    auto core = _core;
    // Endless loops have no end to jump to, so the current position is kept.
    core->Elapsed = core->Infinite() ? core->Elapsed : core->FullDuration();
    core->RenderAt(core->Elapsed);
    // Set before the callback, so calling Complete again from inside it returns early.
    core->CompleteFired = true;
    core->Playing = false;
    if (core->OnComplete)
        core->OnComplete();
}

void Tween::Pause() {
    if (_core && !_core->Nested)
        _core->Playing = false;
}

void Tween::Play() {
    if (_core && !_core->Nested && !_core->Killed)
        _core->Playing = true;
}

void Tween::Rewind() {
    if (!_core || _core->Nested || _core->Killed || _core->TargetGone())
        return;
    auto core = _core;
    core->Elapsed = 0.0;
    // Rendering at 0 would start a zero-length tween that has no delay, so one that hasn't started
    // is left alone.
    if (core->Started)
        core->RenderAt(0.0);
    // Cleared so that the next run can call OnComplete again.
    core->CompleteFired = false;
    core->Playing = false;
}

void Tween::Goto(float seconds, bool andPlay) {
    if (!_core || _core->Nested || _core->Killed || _core->TargetGone())
        return;
    auto core = _core;
    double full = core->FullDuration();
    // The upper bound is infinite for endless loops, so there only the lower one limits.
    core->Elapsed = std::clamp(static_cast<double>(seconds), 0.0, full);
    core->RenderAt(core->Elapsed);
    core->Playing = andPlay;
}

float Tween::Duration(bool includeLoops) const {
    if (!_core)
        return 0.0f;
    if (!includeLoops)
        return _core->Duration;
    double full = _core->FullDuration();
    return full == std::numeric_limits<double>::infinity() ? -1.0f : static_cast<float>(full);
}

float Tween::Elapsed() const {
    return _core ? static_cast<float>(_core->Elapsed) : 0.0f;
}

Sequence::Sequence(std::shared_ptr<Impl::SequenceCore> core) : Tween(std::move(core)) {}

// The cast holds because the constructor accepts nothing but a SequenceCore; an empty handle gives
// null.
Impl::SequenceCore* Sequence::Core() const {
    return static_cast<Impl::SequenceCore*>(_core.get());
}

Sequence& Sequence::Append(const Tween& tween) {
    // Duration is the current end: with 2 s in place, a 1.5 s tween starts at 2 and moves the end
    // to 3.5.
    if (Core())
        Core()->Place(tween._core, Core()->Duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    // Intervals and callbacks don't change LastPlaced, so joining after them still lines up with
    // the last tween.
    if (Core())
        Core()->Place(tween._core, Core()->LastPlaced);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (Core())
        Core()->Place(tween._core, std::max(0.0f, atSeconds));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Core() && seconds > 0.0f)
        Core()->Duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (Core())
        Core()->PlaceCallback(std::move(callback), Core()->Duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (Core())
        Core()->PlaceCallback(std::move(callback), std::max(0.0f, atSeconds));
    return *this;
}

}  // namespace engine::tween
