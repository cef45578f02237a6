#pragma once
// Observer and Observable: push streams that deliver values synchronously on the calling
// (main) thread.
//
// An Observable is a recipe: Subscribe() runs it for one observer and returns the Disposable
// that ends that subscription. After Dispose() the observer is never called again (also when
// disposed from inside its own callback). OnCompleted runs at most once, after the last value.
// Exceptions thrown by a callback propagate to whoever pushed the value.
//
// Subscribe accepts callbacks taking the value (`const T&`) or taking nothing.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/rx/Disposable.h"
#include "engine/rx/Unit.h"

namespace engine::rx {

template <class T>
struct Observer {
    std::function<void(const T&)> OnNext;
    std::function<void()> OnCompleted;
};

namespace Impl {
template <class T, class F>
std::function<void(const T&)> AdaptOnNext(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_v<Fn&, const T&>) {
        return std::function<void(const T&)>(std::forward<F>(f));
    } else {
        static_assert(std::is_invocable_v<Fn&>,
                      "a stream callback takes the value (const T&) or nothing");
        return [fn = Fn(std::forward<F>(f))](const T&) mutable { fn(); };
    }
}
}  // namespace Impl

template <class T>
class Observable {
public:
    using ValueType = T;
    using SubscribeFn = std::function<Disposable(Observer<T>)>;

    /// A stream that never emits and never completes.
    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}

    Disposable Subscribe(Observer<T> observer) const {
        if (!_subscribe)
            return Disposable::Empty();
        return _subscribe(std::move(observer));
    }
    template <class F>
    Disposable Subscribe(F&& onNext) const {
        return Subscribe(Observer<T>{Impl::AdaptOnNext<T>(std::forward<F>(onNext)), nullptr});
    }
    template <class F, class G>
    Disposable Subscribe(F&& onNext, G&& onCompleted) const {
        return Subscribe(Observer<T>{Impl::AdaptOnNext<T>(std::forward<F>(onNext)),
                                     std::function<void()>(std::forward<G>(onCompleted))});
    }

    /// Only the values for which `predicate` is true.
    Observable<T> Where(std::function<bool(const T&)> predicate) const {
        auto src = _subscribe;
        return Observable<T>([src, predicate](Observer<T> obs) {
            if (!src)
                return Disposable::Empty();
            Observer<T> inner{[predicate, next = obs.OnNext](const T& v) {
                                  if (predicate(v) && next)
                                      next(v);
                              },
                              obs.OnCompleted};
            return src(std::move(inner));
        });
    }

    /// Each value mapped through `map`.
    template <class F>
    auto Select(F map) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        auto src = _subscribe;
        return Observable<U>([src, map](Observer<U> obs) {
            if (!src)
                return Disposable::Empty();
            Observer<T> inner{[map, next = obs.OnNext](const T& v) mutable {
                                  if (next)
                                      next(map(v));
                              },
                              obs.OnCompleted};
            return src(std::move(inner));
        });
    }

    /// Every value replaced by Unit.
    Observable<Unit> AsUnit() const {
        return Select([](const T&) { return Unit{}; });
    }

    /// The first `count` values, then completion; the source subscription ends right after
    /// the last one (also when the source emits while being subscribed).
    Observable<T> Take(int count) const {
        auto src = _subscribe;
        return Observable<T>([src, count](Observer<T> obs) {
            if (count <= 0 || !src) {
                if (count <= 0 && obs.OnCompleted)
                    obs.OnCompleted();
                return Disposable::Empty();
            }
            struct State {
                int Left = 0;
                bool Done = false;
                Disposable Upstream;
            };
            auto s = std::make_shared<State>();
            s->Left = count;
            Observer<T> inner;
            inner.OnNext = [s, obs](const T& v) {
                if (s->Done)
                    return;
                bool last = --s->Left == 0;
                if (last)
                    s->Done = true;
                if (obs.OnNext)
                    obs.OnNext(v);
                if (last) {
                    s->Upstream.Dispose();
                    if (obs.OnCompleted)
                        obs.OnCompleted();
                }
            };
            inner.OnCompleted = [s, done = obs.OnCompleted] {
                if (s->Done)
                    return;
                s->Done = true;
                if (done)
                    done();
            };
            s->Upstream = src(std::move(inner));
            if (s->Done)
                s->Upstream.Dispose();
            return Disposable([s] {
                s->Done = true;
                s->Upstream.Dispose();
            });
        });
    }
    Observable<T> First() const { return Take(1); }

    /// Drops the first `count` values.
    Observable<T> Skip(int count) const {
        auto src = _subscribe;
        return Observable<T>([src, count](Observer<T> obs) {
            if (!src)
                return Disposable::Empty();
            auto left = std::make_shared<int>(count);
            Observer<T> inner{[left, next = obs.OnNext](const T& v) {
                                  if (*left > 0) {
                                      --*left;
                                      return;
                                  }
                                  if (next)
                                      next(v);
                              },
                              obs.OnCompleted};
            return src(std::move(inner));
        });
    }

    /// Drops a value equal to the one before it (needs T == T).
    Observable<T> DistinctUntilChanged() const {
        auto src = _subscribe;
        return Observable<T>([src](Observer<T> obs) {
            if (!src)
                return Disposable::Empty();
            auto last = std::make_shared<std::unique_ptr<T>>();
            Observer<T> inner{[last, next = obs.OnNext](const T& v) {
                                  if (*last && **last == v)
                                      return;
                                  *last = std::make_unique<T>(v);
                                  if (next)
                                      next(v);
                              },
                              obs.OnCompleted};
            return src(std::move(inner));
        });
    }

private:
    SubscribeFn _subscribe;
};

}  // namespace engine::rx
