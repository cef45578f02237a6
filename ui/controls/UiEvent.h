#pragma once
// The controls' events: listeners added in code (never from files), each addition handed back
// as a Disposable that removes it. Invoking runs the listeners subscribed at that moment in the
// order they were added; a listener may add or remove listeners, its own included, while an
// event is being delivered. Main-thread only.
#include <functional>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace ui::controls {

/// An event without arguments (clicks, enter and exit, state changes).
class SimpleEvent {
public:
    engine::rx::Disposable AddListener(std::function<void()> listener) const {
        return _subject.Subscribe([l = std::move(listener)](const engine::rx::Unit&) { l(); });
    }
    void Invoke() const { _subject.OnNext(engine::rx::Unit{}); }
    bool HasListeners() const { return _subject.HasObservers(); }
    /// Every later invocation as a stream value; valid (and silent) after the event is gone.
    engine::rx::Observable<engine::rx::Unit> AsObservable() const {
        return _subject.AsObservable();
    }

private:
    engine::rx::Subject<engine::rx::Unit> _subject;
};

/// An event carrying one value (a toggle's state, a slider's value).
template <class T>
class ValueEvent {
public:
    engine::rx::Disposable AddListener(std::function<void(T)> listener) const {
        return _subject.Subscribe([l = std::move(listener)](const T& value) { l(value); });
    }
    void Invoke(T value) const { _subject.OnNext(value); }
    bool HasListeners() const { return _subject.HasObservers(); }
    engine::rx::Observable<T> AsObservable() const { return _subject.AsObservable(); }

private:
    engine::rx::Subject<T> _subject;
};

}  // namespace ui::controls
