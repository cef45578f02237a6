#pragma once
// MainThreadScheduler: timers, frame waits and frame-stepped routines driven by the frame loop.
//
// The application owns one instance (bound in the project context) and calls Tick() once per
// frame during the update pass. Work registered at any moment, also from inside a Tick, is
// first considered in the next Tick, so "next frame" really means the next frame and a
// callback can never run twice in one Tick because it re-registered itself. Work due in the
// same Tick runs in registration order. Disposing a handle before its work is due means the
// callback never runs, also when it is disposed earlier in the same Tick.
//
// Time-based work counts the deltas of the Ticks after its registration: scaled
// (FrameTime::DeltaTime) by default, or unscaled. With the fixed-step clock everything is
// deterministic.
//
// A callback that throws is logged at error level ("[MainThreadScheduler] ..."); repeating
// work (every frame, intervals) keeps running, one-shot work and routines end. The streams made
// here refer to the scheduler: subscribe to them only while it lives. Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/time/FrameTime.h"

namespace engine::rx {

enum class TimeKind { Scaled, Unscaled };

class MainThreadScheduler {
public:
    MainThreadScheduler() = default;
    MainThreadScheduler(const MainThreadScheduler&) = delete;
    MainThreadScheduler& operator=(const MainThreadScheduler&) = delete;

    /// Runs the work that is due in this frame. Called by the frame loop once per frame.
    void Tick(const engine::time::FrameTime& frame);
    /// The frame of the Tick in progress, or of the last one.
    const engine::time::FrameTime& Now() const { return _now; }

    /// Emits the frame's FrameCount on every Tick.
    Observable<std::int64_t> EveryUpdate();
    /// Emits once on the next Tick, then completes.
    Observable<Unit> NextFrame();
    /// Emits once on the `frames`-th Tick from now (values < 1 count as 1), then completes.
    Observable<std::int64_t> TimerFrame(int frames);
    /// Emits 0, 1, 2, ... each time `periodSeconds` have accumulated; at most once per Tick,
    /// the remainder carries over (a period <= 0 emits every Tick).
    Observable<std::int64_t> Interval(float periodSeconds, TimeKind kind = TimeKind::Scaled);
    /// Emits once in the first Tick in which `delaySeconds` have accumulated, then completes.
    Observable<std::int64_t> Timer(float delaySeconds, TimeKind kind = TimeKind::Scaled);

    /// A routine stepped once per Tick (the first step in the next Tick) for as long as it
    /// returns true. It may take the FrameTime or nothing.
    template <class F>
    Disposable StartRoutine(F&& routine) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_r_v<bool, Fn&, const engine::time::FrameTime&>) {
            return AddStep(Step(std::forward<F>(routine)), false);
        } else {
            static_assert(std::is_invocable_r_v<bool, Fn&>,
                          "a routine returns bool (true = keep running) and takes the "
                          "FrameTime or nothing");
            return AddStep([fn = Fn(std::forward<F>(routine))](
                               const engine::time::FrameTime&) mutable { return fn(); },
                           false);
        }
    }

    /// Pending and running work (disposed work not counted).
    std::size_t ActiveCount() const;

private:
    using Step = std::function<bool(const engine::time::FrameTime&)>;
    struct Item {
        Step Run;
        bool Repeating = false;
        bool Active = true;
    };
    Disposable AddStep(Step step, bool repeating);
    template <class T>
    Observable<T> MakeStream(std::function<Step(Observer<T>)> makeStep, bool repeating);

    engine::time::FrameTime _now;
    std::vector<std::shared_ptr<Item>> _items;
    std::vector<std::shared_ptr<Item>> _pending;
    bool _ticking = false;
};

}  // namespace engine::rx
