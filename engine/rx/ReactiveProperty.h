#pragma once
// ReactiveProperty<T>: a value that announces its changes. A subscriber first receives the
// current value, then every change; setting an equal value announces nothing. Main-thread only.
#include <utility>

#include "engine/rx/Subject.h"

namespace engine::rx {

template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : _value(std::move(initial)) {}
    // Streams refer to the property itself, so it stays where it was made.
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (_value == value)
            return;
        _value = std::move(value);
        _changes.OnNext(_value);
    }
    /// Announces the current value again, equal or not.
    void ForceNotify() const { _changes.OnNext(_value); }

    Disposable Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(observer); }
    template <class F>
    Disposable Subscribe(F&& onNext) const {
        return AsObservable().Subscribe(std::forward<F>(onNext));
    }

    /// The current value on subscription, then the changes. The stream must not outlive
    /// the property.
    Observable<T> AsObservable() const {
        const ReactiveProperty* self = this;
        auto changes = _changes.AsObservable();
        return Observable<T>([self, changes](Observer<T> obs) {
            if (obs.OnNext)
                obs.OnNext(self->_value);
            return changes.Subscribe(std::move(obs));
        });
    }

private:
    T _value{};
    Subject<T> _changes;
};

}  // namespace engine::rx
