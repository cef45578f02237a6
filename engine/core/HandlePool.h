#pragma once
// Handle<Tag> and HandlePool<T, H>: objects named across module boundaries by small values.
//
// A handle is a slot index and a generation, passed by copy. Generation 0 is the null handle,
// which names nothing. A pool keeps one object per slot; when an object goes, its slot's
// generation moves on (wrapping past 0), so every handle to it reads as stale from then on,
// and the slot is reused by the next object. Lookups of the null handle, of a stale handle or
// of an index the pool never handed out find nothing. Objects stay at one address for as long
// as they live. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::core {

/// A pool's name for one of its objects; `Tag` keeps handles of different pools apart.
template <class Tag>
struct Handle {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;

    constexpr bool IsNull() const { return Generation == 0; }
    constexpr explicit operator bool() const { return !IsNull(); }
    constexpr bool operator==(const Handle&) const = default;
};

template <class T, class H>
class HandlePool {
public:
    /// Makes a T from `args` in a free slot (the most recently freed first) or a new one.
    template <class... Args>
    H Emplace(Args&&... args) {
        return Adopt(std::make_unique<T>(std::forward<Args>(args)...));
    }
    /// Takes an object made elsewhere (not null).
    H Adopt(std::unique_ptr<T> made) {
        std::uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(_slots.size());
            _slots.emplace_back();
        }
        Slot& slot = _slots[index];
        slot.Object = std::move(made);
        ++_count;
        return H{index, slot.Generation};
    }

    /// The object, or nullptr for a null, stale or foreign handle.
    T* Find(H handle) {
        if (handle.IsNull() || handle.Index >= _slots.size())
            return nullptr;
        Slot& slot = _slots[handle.Index];
        return slot.Generation == handle.Generation ? slot.Object.get() : nullptr;
    }
    const T* Find(H handle) const { return const_cast<HandlePool*>(this)->Find(handle); }
    bool Contains(H handle) const { return Find(handle) != nullptr; }

    /// Frees the object (nothing for a handle that names none) and retires its handles.
    void Erase(H handle) {
        if (!Find(handle))
            return;
        Slot& slot = _slots[handle.Index];
        // Retire the handle before the object goes, so its destructor already sees it stale.
        std::unique_ptr<T> doomed = std::move(slot.Object);
        if (++slot.Generation == 0)
            slot.Generation = 1;
        _free.push_back(handle.Index);
        --_count;
    }

    /// Live objects.
    std::size_t Count() const { return _count; }
    /// Slots ever used; At(i) for i below it is the slot's object or nullptr.
    std::size_t Extent() const { return _slots.size(); }
    T* At(std::size_t index) const { return _slots[index].Object.get(); }
    /// The current handle of slot `index` (stale once its object goes).
    H HandleAt(std::size_t index) const {
        return H{static_cast<std::uint32_t>(index), _slots[index].Generation};
    }

    /// Calls `f(handle, object)` for each live object in slot order.
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (T* object = _slots[i].Object.get())
                f(HandleAt(i), *object);
    }

private:
    struct Slot {
        std::uint32_t Generation = 1;
        std::unique_ptr<T> Object;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _count = 0;
};

}  // namespace engine::core
