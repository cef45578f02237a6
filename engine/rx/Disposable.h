#pragma once
// Disposable: a handle to something that can be ended once (a subscription, a timer).
//
// Copies share one state: disposing any copy disposes all, and the action runs at most once.
// Dropping a handle does NOT dispose it; keep it, put it into a CompositeDisposable, or tie
// it to a Lifetime with AddTo. A default handle is already disposed. Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Lifetime.h"

namespace engine::rx {

class CompositeDisposable;

class Disposable {
public:
    Disposable() = default;
    /// A handle whose Dispose() runs `action` (once).
    explicit Disposable(std::function<void()> action);

    /// Runs the action if it has not run yet. Safe to call from inside the action.
    void Dispose() const;
    bool IsDisposed() const;

    /// Adds this handle to `composite` and returns it again.
    const Disposable& AddTo(CompositeDisposable& composite) const;
    /// Disposes this handle when the watched owner ends (at once if it already has). Disposing
    /// earlier withdraws the end callback, so a long-lived owner does not collect dead ones.
    const Disposable& AddTo(const engine::core::LifetimeWatch& owner) const;

    /// A handle that is disposed already.
    static Disposable Empty() { return Disposable(); }

private:
    struct State {
        std::function<void()> Action;
        bool Disposed = false;
        engine::core::LifetimeWatch Owner;
        std::uint64_t OwnerCallback = 0;
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine::rx
