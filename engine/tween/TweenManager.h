#pragma once
// TweenManager: makes tweens and advances them once per frame.
//
// The application owns one (bound in the project context) and the frame loop calls
// Update(deltaTime, unscaledDeltaTime) in the tween pass. Tweens made before an Update get
// their first step in it; tweens made inside tween callbacks wait for the next Update. Tweens
// advance in creation order. Shake randomness comes from the manager's seed, so a run is
// repeatable. Main-thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

class TweenManager {
public:
    explicit TweenManager(std::uint32_t seed = 1);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Seconds since the last frame, scaled and unscaled.
    void Update(float deltaTime, float unscaledDeltaTime);

    /// A tween of a value from its current value to `endValue` over `duration` seconds.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
             float duration);
    Tween To(std::function<engine::core::Vector2()> getter,
             std::function<void(engine::core::Vector2)> setter, engine::core::Vector2 endValue,
             float duration);
    Tween To(std::function<engine::core::Vector3()> getter,
             std::function<void(engine::core::Vector3)> setter, engine::core::Vector3 endValue,
             float duration);
    Tween To(std::function<engine::core::Color()> getter,
             std::function<void(engine::core::Color)> setter, engine::core::Color endValue,
             float duration);

    /// Shakes a position around its start: `vibrato` moves per second, each `strength` far
    /// (per axis), turning from the previous direction by up to `randomness` degrees (0..180),
    /// shrinking to nothing with `fadeOut`, rounded to whole units with `snapping`. Ends
    /// exactly at the start. Linear ease unless changed.
    Tween Shake(std::function<engine::core::Vector3()> getter,
                std::function<void(engine::core::Vector3)> setter, float duration,
                engine::core::Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                bool snapping = false, bool fadeOut = true);
    Tween Shake(std::function<engine::core::Vector3()> getter,
                std::function<void(engine::core::Vector3)> setter, float duration, float strength,
                int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                bool fadeOut = true);
    /// Pushes a value by `punch` and lets it swing back `vibrato` times per second, going past
    /// the start by `elasticity` (0..1) of each swing; ends exactly at the start.
    Tween Punch(std::function<engine::core::Vector3()> getter,
                std::function<void(engine::core::Vector3)> setter, engine::core::Vector3 punch,
                float duration, int vibrato = 10, float elasticity = 1.0f);

    Sequence CreateSequence();

    /// Kills every running tween whose target (or id) is `target`; returns how many.
    int KillTarget(const void* target, bool complete = false);
    /// Whether a tween KillTarget(target) would kill is running (or waiting to start).
    bool IsTweening(const void* target) const;
    int KillAll(bool complete = false);
    /// Tweens that are alive and not inside a sequence.
    std::size_t ActiveCount() const;

    /// Ease given to new tweens (OutQuad unless changed).
    void SetDefaultEase(Ease ease) { _defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }

private:
    template <class T>
    Tween MakeValue(std::function<T()> getter, std::function<void(const T&)> setter, T endValue,
                    float duration);
    Tween Add(std::shared_ptr<Impl::TweenCore> core, float duration);

    std::vector<std::shared_ptr<Impl::TweenCore>> _tweens;
    std::vector<std::shared_ptr<Impl::TweenCore>> _pending;
    bool _updating = false;
    Ease _defaultEase = Ease::OutQuad;
    std::mt19937 _random;
};

}  // namespace engine::tween
