/*
 * Runs queued steps once per Tick and offers them as streams for frames, delays and periods. Each
 * stream's factory builds a step around an observer; AddStep puts it in _pending, and the next
 * Tick moves it to _items and runs it until it returns false or its handle is disposed. Cancelling
 * only clears a flag, and Tick removes finished items after its loop, so steps may add or cancel
 * work while it runs.
 */
#include "engine/rx/MainThreadScheduler.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace engine::rx {

using engine::time::FrameTime;

namespace {
float DeltaOf(const FrameTime& frame, TimeKind kind) {
    return kind == TimeKind::Unscaled ? frame.UnscaledDeltaTime : frame.DeltaTime;
}
}  // namespace

void MainThreadScheduler::Tick(const FrameTime& frame) {
    _now = frame;
    // Items cancelled before their first Tick are dropped here without ever running.
    for (auto& p : _pending)
        if (p->Active)
            _items.push_back(std::move(p));
    _pending.clear();

    _ticking = true;
    // Work added while ticking lands in _pending, so _items does not grow under the loop.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item* item = _items[i].get();
        // An earlier step in this same pass may have cancelled this one.
        if (!item->Active)
            continue;
        bool more = false;
        // A throwing step must not stop those after it. A repeating one stays for the next Tick,
        // while a one-shot ends even if it was still waiting.
        try {
            more = item->Run(frame);
        } catch (const std::exception& e) {
            engine::core::Log::Error(ErrorPrefix<MainThreadScheduler>() + e.what());
            more = item->Repeating;
        } catch (...) {
            engine::core::Log::Error(ErrorPrefix<MainThreadScheduler>() + "unknown exception");
            more = item->Repeating;
        }
        // Active is only ever cleared here: a step that disposes itself and then returns true must
        // stay cancelled.
        if (!more)
            item->Active = false;
    }
    _ticking = false;
    std::erase_if(_items, [](const std::shared_ptr<Item>& it) { return !it->Active; });
}

std::size_t MainThreadScheduler::ActiveCount() const {
    std::size_t n = 0;
    for (const auto& it : _items)
        n += it->Active ? 1 : 0;
    for (const auto& it : _pending)
        n += it->Active ? 1 : 0;
    return n;
}

Disposable MainThreadScheduler::AddStep(Step step, bool repeating) {
    auto item = std::make_shared<Item>();
    item->Run = std::move(step);
    item->Repeating = repeating;
    _pending.push_back(item);
    // The weak reference lets a handle outlive the item without keeping the step and its observer
    // alive.
    std::weak_ptr<Item> weak = item;
    // Only the flag changes here: the step may be the one running right now.
    return Disposable([weak] {
        if (auto it = weak.lock())
            it->Active = false;
    });
}

template <class T>
Observable<T> MainThreadScheduler::MakeStream(std::function<Step(Observer<T>)> makeStep,
                                              bool repeating) {
    // The lambda holds a plain pointer to the scheduler, which must therefore outlive any use of
    // the stream. makeStep runs anew for each observer, so counters and accumulated time are not
    // shared.
    return Observable<T>([this, makeStep, repeating](Observer<T> obs) {
        return AddStep(makeStep(std::move(obs)), repeating);
    });
}

Observable<std::int64_t> MainThreadScheduler::EveryUpdate() {
    return MakeStream<std::int64_t>(
        [](Observer<std::int64_t> obs) -> Step {
            return [obs](const FrameTime& f) {
                if (obs.OnNext)
                    obs.OnNext(f.FrameCount);
                return true;
            };
        },
        true);
}

Observable<Unit> MainThreadScheduler::NextFrame() {
    return MakeStream<Unit>(
        [](Observer<Unit> obs) -> Step {
            return [obs](const FrameTime&) {
                if (obs.OnNext)
                    obs.OnNext(Unit{});
                if (obs.OnCompleted)
                    obs.OnCompleted();
                return false;
            };
        },
        false);
}

Observable<std::int64_t> MainThreadScheduler::TimerFrame(int frames) {
    // Zero and negative counts behave as 1, the earliest Tick that can run the step. With 3, left
    // goes 2, 1, 0 and the value arrives on the third Tick.
    int wait = frames < 1 ? 1 : frames;
    return MakeStream<std::int64_t>(
        [wait](Observer<std::int64_t> obs) -> Step {
            return [obs, left = wait](const FrameTime&) mutable {
                if (--left > 0)
                    return true;
                if (obs.OnNext)
                    obs.OnNext(0);
                if (obs.OnCompleted)
                    obs.OnCompleted();
                return false;
            };
        },
        false);
}

Observable<std::int64_t> MainThreadScheduler::Interval(float periodSeconds, TimeKind kind) {
    return MakeStream<std::int64_t>(
        [periodSeconds, kind](Observer<std::int64_t> obs) -> Step {
            return [obs, periodSeconds, kind, acc = 0.0,
                    index = std::int64_t{0}](const FrameTime& f) mutable {
                acc += DeltaOf(f, kind);
                // A period of zero or less skips the wait and emits on every Tick.
                if (periodSeconds > 0.0f && acc + 1e-6 < periodSeconds)
                    return true;
                if (periodSeconds > 0.0f) {
                    // The remainder carries over, so the rhythm does not drift. A long frame emits
                    // once and drops the other periods: with period 0.1 and a 0.35 frame, 0.25 is
                    // left and fmod cuts it to 0.05. Without that, the backlog would fire on the
                    // following frames.
                    acc -= periodSeconds;
                    if (acc >= periodSeconds)
                        acc = std::fmod(acc, static_cast<double>(periodSeconds));
                }
                if (obs.OnNext)
                    obs.OnNext(index++);
                return true;
            };
        },
        true);
}

Observable<std::int64_t> MainThreadScheduler::Timer(float delaySeconds, TimeKind kind) {
    return MakeStream<std::int64_t>(
        [delaySeconds, kind](Observer<std::int64_t> obs) -> Step {
            // Time accumulates from the first Tick that runs the step, and that frame's whole
            // delta counts. A delay of zero fires there unless the delta is negative.
            return [obs, delaySeconds, kind, acc = 0.0](const FrameTime& f) mutable {
                acc += DeltaOf(f, kind);
                // A small tolerance so 0.1 s made of six 1/60 s steps is not one frame late.
                if (acc + 1e-6 < delaySeconds)
                    return true;
                if (obs.OnNext)
                    obs.OnNext(0);
                if (obs.OnCompleted)
                    obs.OnCompleted();
                return false;
            };
        },
        false);
}

}  // namespace engine::rx
