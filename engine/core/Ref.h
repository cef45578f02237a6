#pragma once
// Ref<T>: a weak reference to an object that owns a Lifetime (scene objects, components,
// views). It reads empty once the object has ended, so nothing holds a dangling pointer
// across frames. Copyable; compares by the referenced address. Main-thread only.
#include <cstddef>
#include <functional>

#include "engine/core/Lifetime.h"

namespace engine::core {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object, LifetimeWatch watch) : _object(object), _watch(std::move(watch)) {
        if (!_object)
            _watch = LifetimeWatch();
    }
    /// Converts a reference to a derived type.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(other.Get(), other.Watch()) {}

    /// The object, or nullptr once it has ended (or when the reference is empty).
    T* Get() const { return _watch.Expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Expired() const { return Get() == nullptr; }
    const LifetimeWatch& Watch() const { return _watch; }

    /// A reference to the same object as another type, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()), _watch);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* _object = nullptr;
    LifetimeWatch _watch;
};

}  // namespace engine::core

template <class T>
struct std::hash<engine::core::Ref<T>> {
    std::size_t operator()(const engine::core::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.Get());
    }
};
