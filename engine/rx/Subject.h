#pragma once
// Subject<T>: a hot stream that forwards every OnNext to the observers subscribed right then,
// in subscription order.
//
// Re-entrancy is part of the contract: an observer may push another value (nested OnNext),
// subscribe new observers (they receive the next value, not the current one) or dispose any
// subscription, its own included, while a value is being delivered. After OnCompleted the
// subject drops its observers and new subscribers are completed at once. Destroying the
// subject ends its streams quietly (no completion). Main-thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/rx/Observable.h"

namespace engine::rx {

template <class T>
class Subject {
public:
    Subject() : _state(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&&) noexcept = default;

    void OnNext(const T& value) const { Push(_state, value); }
    void OnCompleted() const { Complete(_state); }

    Disposable Subscribe(Observer<T> observer) const { return Add(_state, std::move(observer)); }
    template <class F>
    Disposable Subscribe(F&& onNext) const {
        return Add(_state, Observer<T>{Impl::AdaptOnNext<T>(std::forward<F>(onNext)), nullptr});
    }
    template <class F, class G>
    Disposable Subscribe(F&& onNext, G&& onCompleted) const {
        return Add(_state, Observer<T>{Impl::AdaptOnNext<T>(std::forward<F>(onNext)),
                                       std::function<void()>(std::forward<G>(onCompleted))});
    }

    /// A stream view of this subject; it stays valid (and silent) after the subject is gone.
    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = _state;
        return Observable<T>([weak](Observer<T> obs) {
            auto s = weak.lock();
            if (!s)
                return Disposable::Empty();
            return Add(s, std::move(obs));
        });
    }

    bool HasObservers() const {
        for (const auto& e : _state->Entries)
            if (e->Active)
                return true;
        return false;
    }
    bool IsCompleted() const { return _state->Completed; }

private:
    struct Entry {
        Observer<T> Target;
        bool Active = true;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> Entries;
        int Dispatching = 0;
        bool NeedsCompact = false;
        bool Completed = false;
    };
    struct DispatchGuard {
        State& S;
        explicit DispatchGuard(State& s) : S(s) { ++S.Dispatching; }
        ~DispatchGuard() {
            if (--S.Dispatching == 0 && S.NeedsCompact)
                Compact(S);
        }
    };

    static void Compact(State& s) {
        s.NeedsCompact = false;
        std::erase_if(s.Entries, [](const std::shared_ptr<Entry>& e) { return !e->Active; });
    }

    static void Push(const std::shared_ptr<State>& state, const T& value) {
        // Keep the state alive: an observer may destroy the subject that is calling it.
        std::shared_ptr<State> s = state;
        if (s->Completed)
            return;
        DispatchGuard guard(*s);
        // Entries are only appended while dispatching (removal waits for the guard), so the
        // pointers stay valid; the count is fixed so late subscribers wait for the next value.
        const std::size_t n = s->Entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = s->Entries[i].get();
            if (e->Active && e->Target.OnNext)
                e->Target.OnNext(value);
        }
    }

    static void Complete(const std::shared_ptr<State>& state) {
        std::shared_ptr<State> s = state;
        if (s->Completed)
            return;
        s->Completed = true;
        DispatchGuard guard(*s);
        const std::size_t n = s->Entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = s->Entries[i].get();
            if (!e->Active)
                continue;
            e->Active = false;
            s->NeedsCompact = true;
            if (e->Target.OnCompleted)
                e->Target.OnCompleted();
        }
    }

    static Disposable Add(const std::shared_ptr<State>& s, Observer<T> observer) {
        if (s->Completed) {
            if (observer.OnCompleted)
                observer.OnCompleted();
            return Disposable::Empty();
        }
        auto entry = std::make_shared<Entry>();
        entry->Target = std::move(observer);
        s->Entries.push_back(entry);
        std::weak_ptr<State> weakState = s;
        std::weak_ptr<Entry> weakEntry = entry;
        return Disposable([weakState, weakEntry] {
            auto e = weakEntry.lock();
            if (!e || !e->Active)
                return;
            e->Active = false;
            if (auto st = weakState.lock()) {
                st->NeedsCompact = true;
                if (st->Dispatching == 0)
                    Compact(*st);
            }
        });
    }

    std::shared_ptr<State> _state;
};

}  // namespace engine::rx
