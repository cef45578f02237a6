/*
 * Wraps getter and setter closures in tween cores, queues them, and steps them once per frame. New
 * cores wait in _pending; Update moves them into _tweens, advances each one's clock, renders it
 * and fires its completion. Kill calls reach both lists but leave the entries in place, so a dead
 * core stays listed until Update sweeps it out, and each query has to skip Killed and Nested ones.
 * Shakes and punches differ only in the key offsets their MakeKeys closure produces.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

using engine::core::Color;
using engine::core::Vector2;
using engine::core::Vector3;

TweenManager::TweenManager(std::uint32_t seed) : _random(seed) {}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A tween killed or put into a sequence before its first Update is dropped here and never
    // steps as a root.
    for (auto& p : _pending)
        if (!p->Killed && !p->Nested)
            _tweens.push_back(std::move(p));
    _pending.clear();

    _updating = true;
    // New tweens made by callbacks go to _pending, so the list does not grow under the loop.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        // The reference stays good through the callbacks below, because nothing is erased from
        // _tweens until the loop has ended.
        Impl::TweenCore& t = *_tweens[i];
        if (t.Killed || t.Nested)
            continue;
        // Tested before the clock moves, so a setter is not called for an owner that has expired;
        // the silent kill runs no callbacks either.
        if (t.TargetGone()) {
            t.Kill(false, true);
            continue;
        }
        if (!t.Playing)
            continue;
        double step = static_cast<double>(t.Unscaled ? unscaledDeltaTime : deltaTime) *
                      static_cast<double>(t.TimeScale);
        // A negative step counts as zero, so a negative TimeScale holds the tween still instead of
        // rewinding it.
        t.Elapsed += std::max(0.0, step);
        // Endless loops give infinity here, so they are never done. Otherwise the clock stops
        // exactly at the end: with Delay 0.5, Duration 1 and two loops, 2.48 plus a 0.05 step
        // renders at 2.5, not 2.53.
        double full = t.FullDuration();
        bool done = t.Elapsed >= full;
        if (done)
            t.Elapsed = full;
        t.RenderAt(t.Elapsed);
        if (t.Killed || !done || t.CompleteFired)
            continue;
        // Set before the call, so code run from inside OnComplete already sees the completion as
        // fired.
        t.CompleteFired = true;
        if (t.OnComplete)
            t.OnComplete();
        // OnComplete may have killed this tween itself.
        if (t.Killed)
            continue;
        // Without AutoKill the finished tween stays in the list, stopped at its end, and still
        // counts in ActiveCount and IsTweening.
        if (t.AutoKill)
            t.Kill(false, false);
        else
            t.Playing = false;
    }
    _updating = false;
    std::erase_if(_tweens, [](const auto& t) { return t->Killed || t->Nested; });
}

Tween TweenManager::Add(std::shared_ptr<Impl::TweenCore> core, float duration) {
    // A negative duration becomes zero, which finishes as soon as the delay has passed.
    core->Duration = std::max(0.0f, duration);
    core->EaseType = _defaultEase;
    // The queue takes its own share of the core before the handle is given the other one.
    _pending.push_back(core);
    return Tween(std::move(core));
}

template <class T>
Tween TweenManager::MakeValue(std::function<T()> getter, std::function<void(const T&)> setter,
                              T endValue, float duration) {
    auto core = std::make_shared<Impl::ValueTweener<T>>();
    core->Get = std::move(getter);
    core->Set = std::move(setter);
    // Only the target value is stored; the getter is not read until the tween starts or MakeFrom
    // is called, so Relative can still be set after creation.
    core->EndSpec = endValue;
    return Add(std::move(core), duration);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float duration) {
    return MakeValue<float>(
        std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, endValue,
        duration);
}

Tween TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                       Vector2 endValue, float duration) {
    return MakeValue<Vector2>(
        std::move(getter), [set = std::move(setter)](const Vector2& v) { set(v); }, endValue,
        duration);
}

Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 endValue, float duration) {
    return MakeValue<Vector3>(
        std::move(getter), [set = std::move(setter)](const Vector3& v) { set(v); }, endValue,
        duration);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter,
                       Color endValue, float duration) {
    return MakeValue<Color>(
        std::move(getter), [set = std::move(setter)](const Color& v) { set(v); }, endValue,
        duration);
}

namespace {

int KeyCount(int vibrato, float duration) {
    // Moves per second times seconds, rounded: 10 over 0.25 s is 2.5, which gives 3 keys. The
    // minimum of 2 keeps the divisions by keys - 1 below away from zero.
    return std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
}

// A random unit vector using only the axes the strength moves along.
Vector3 RandomDirection(std::mt19937& rng, Vector3 mask) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int attempt = 0; attempt < 32; ++attempt) {
        Vector3 v(mask.x != 0.0f ? u(rng) : 0.0f, mask.y != 0.0f ? u(rng) : 0.0f,
                  mask.z != 0.0f ? u(rng) : 0.0f);
        float m = v.Magnitude();
        // Points outside the unit ball are thrown away, since keeping the corners of the cube
        // would favour diagonals; very short ones are too imprecise to normalise. After 32 misses
        // the fixed diagonal below is used.
        if (m > 0.05f && m <= 1.0f)
            return v / m;
    }
    return Vector3(mask.x != 0.0f ? 1.0f : 0.0f, mask.y != 0.0f ? 1.0f : 0.0f,
                   mask.z != 0.0f ? 1.0f : 0.0f)
        .Normalized();
}

// `v` turned by `degrees` about an axis at right angles to it, within the allowed axes.
Vector3 Turn(Vector3 v, float degrees, std::mt19937& rng, Vector3 mask) {
    // With a single axis in the mask both vectors lie on one line and there is nothing to turn
    // about, so v is returned as it is and such a shake only flips its sign.
    Vector3 axis = Vector3::Cross(v, RandomDirection(rng, mask)).Normalized();
    if (axis.SqrMagnitude() < 1e-6f)
        return v;
    float a = degrees * 3.14159265358979f / 180.0f;
    // Rodrigues' rotation without its third term, which vanishes because the axis is at right
    // angles to v.
    return v * std::cos(a) + Vector3::Cross(axis, v) * std::sin(a);
}

}  // namespace

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          float duration, Vector3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    auto core = std::make_shared<Impl::PathTweener>();
    core->Get = std::move(getter);
    core->Set = [set = std::move(setter)](const Vector3& v) { set(v); };
    core->Snapping = snapping;
    int keys = KeyCount(vibrato, duration);
    float spread = std::clamp(randomness, 0.0f, 180.0f);
    // Drawn once per shake and captured, so MakeKeys gives the same path whenever it runs, and the
    // manager's generator advances in creation order, not in start order.
    std::uint32_t seed = static_cast<std::uint32_t>(_random());
    core->MakeKeys = [keys, strength, spread, fadeOut, seed] {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> turn(0.0f, spread);
        Vector3 mask = strength;
        std::vector<Vector3> out;
        Vector3 dir = RandomDirection(rng, mask);
        for (int k = 0; k < keys - 1; ++k) {
            if (k > 0)
                dir = Turn(-dir, turn(rng), rng, mask).Normalized();
            // With 5 keys the factors are 1, 0.75, 0.5 and 0.25, and the closing zero key
            // completes the fade.
            float fade =
                fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(keys - 1) : 1.0f;
            out.push_back(Vector3::Scale(dir, strength) * fade);
        }
        out.push_back(Vector3::Zero());
        return out;
    };
    Tween t = Add(std::move(core), duration);
    // Replaces the default ease that Add has just set, so the keys pass at an even pace.
    t.SetEase(Ease::Linear);
    return t;
}

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          float duration, float strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    return Shake(std::move(getter), std::move(setter), duration,
                 Vector3(strength, strength, strength), vibrato, randomness, snapping, fadeOut);
}

Tween TweenManager::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          Vector3 punch, float duration, int vibrato, float elasticity) {
    auto core = std::make_shared<Impl::PathTweener>();
    core->Get = std::move(getter);
    core->Set = [set = std::move(setter)](const Vector3& v) { set(v); };
    int keys = KeyCount(vibrato, duration);
    float back = std::clamp(elasticity, 0.0f, 1.0f);
    core->MakeKeys = [keys, punch, back] {
        std::vector<Vector3> out;
        out.push_back(punch);
        for (int k = 1; k < keys - 1; ++k) {
            // Odd keys swing to the far side, scaled by elasticity. With 5 keys and 0.5 the
            // multiples of punch are 1, -0.375, 0.5, -0.125 and 0.
            float m = 1.0f - static_cast<float>(k) / static_cast<float>(keys - 1);
            out.push_back(k % 2 == 1 ? punch * (-m * back) : punch * m);
        }
        out.push_back(Vector3::Zero());
        return out;
    };
    Tween t = Add(std::move(core), duration);
    t.SetEase(Ease::Linear);
    return t;
}

Sequence TweenManager::CreateSequence() {
    // Queued without Add, so the manager's default ease does not reach the timeline.
    auto core = std::make_shared<Impl::SequenceCore>();
    core->EaseType = Ease::Linear;  // the timeline itself runs evenly
    _pending.push_back(core);
    return Sequence(std::move(core));
}

bool TweenManager::IsTweening(const void* target) const {
    // Paused tweens match too. A null target matches tweens whose TargetId was left null.
    auto running = [target](const std::vector<std::shared_ptr<Impl::TweenCore>>& list) {
        return std::any_of(list.begin(), list.end(), [target](const auto& t) {
            return !t->Killed && !t->Nested && t->TargetId == target;
        });
    };
    return running(_tweens) || running(_pending);
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // Asked every frame of many screens, mostly of targets with nothing running: the snapshot
    // below copies every tween.
    if (!IsTweening(target))
        return 0;
    int n = 0;
    auto visit = [&](std::vector<std::shared_ptr<Impl::TweenCore>>& list) {
        // Copy: kill callbacks may make new tweens.
        auto snapshot = list;
        for (auto& t : snapshot) {
            // Checked again for each entry, as a kill callback may already have killed a later one
            // in the snapshot.
            if (t->Killed || t->Nested || t->TargetId != target)
                continue;
            t->Kill(complete, t->TargetGone());
            ++n;
        }
    };
    visit(_tweens);
    // Copied only after the first visit, so tweens for this target that its kill callbacks queued
    // are killed as well.
    visit(_pending);
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    // One snapshot of both lists, taken before any callback runs: tweens made by kill callbacks
    // survive this call, unlike in KillTarget.
    auto all = _tweens;
    all.insert(all.end(), _pending.begin(), _pending.end());
    for (auto& t : all) {
        if (t->Killed || t->Nested)
            continue;
        t->Kill(complete, t->TargetGone());
        ++n;
    }
    return n;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (const auto& t : _tweens)
        n += (!t->Killed && !t->Nested) ? 1 : 0;
    for (const auto& t : _pending)
        n += (!t->Killed && !t->Nested) ? 1 : 0;
    return n;
}

}  // namespace engine::tween
