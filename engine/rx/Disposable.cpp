#include "engine/rx/Disposable.h"

#include <utility>

#include "engine/rx/CompositeDisposable.h"

namespace engine::rx {

Disposable::Disposable(std::function<void()> action) : _state(std::make_shared<State>()) {
    _state->Action = std::move(action);
}

void Disposable::Dispose() const {
    if (!_state || _state->Disposed)
        return;
    _state->Disposed = true;
    auto keep = _state;  // the action may drop the last other handle
    if (keep->OwnerCallback != 0) {
        keep->Owner.CancelOnEnd(keep->OwnerCallback);
        keep->OwnerCallback = 0;
    }
    auto action = std::move(keep->Action);
    keep->Action = nullptr;
    if (action)
        action();
}

bool Disposable::IsDisposed() const {
    return !_state || _state->Disposed;
}

const Disposable& Disposable::AddTo(CompositeDisposable& composite) const {
    composite.Add(*this);
    return *this;
}

const Disposable& Disposable::AddTo(const engine::core::LifetimeWatch& owner) const {
    if (IsDisposed())
        return *this;
    if (owner.Expired()) {
        Dispose();
        return *this;
    }
    // The owner keeps the handle alive (callers usually drop theirs: Subscribe(...).AddTo(o));
    // disposing early withdraws the callback, so nothing finished stays in the owner's list.
    std::shared_ptr<State> strong = _state;
    auto id = owner.OnEnd([strong] {
        strong->OwnerCallback = 0;
        Disposable handle;
        handle._state = strong;
        handle.Dispose();
    });
    if (_state->OwnerCallback != 0)
        _state->Owner.CancelOnEnd(_state->OwnerCallback);
    _state->Owner = owner;
    _state->OwnerCallback = id;
    return *this;
}

CompositeDisposable::~CompositeDisposable() {
    DisposeMembers();
}

void CompositeDisposable::Add(Disposable disposable) {
    if (_disposed) {
        disposable.Dispose();
        return;
    }
    // Drop members that ended on their own so a long-lived bag does not grow without bound.
    if (_items.size() >= 16 && _items.size() == _items.capacity()) {
        std::erase_if(_items, [](const Disposable& d) { return d.IsDisposed(); });
    }
    _items.push_back(std::move(disposable));
}

void CompositeDisposable::Dispose() {
    _disposed = true;
    DisposeMembers();
}

void CompositeDisposable::Clear() {
    DisposeMembers();
}

std::size_t CompositeDisposable::Count() const {
    std::size_t n = 0;
    for (const auto& d : _items)
        if (!d.IsDisposed())
            ++n;
    return n;
}

void CompositeDisposable::DisposeMembers() {
    // Members may add to the bag while they are disposed; take them out first.
    while (!_items.empty()) {
        auto items = std::move(_items);
        _items.clear();
        for (auto& d : items)
            d.Dispose();
    }
}

}  // namespace engine::rx
