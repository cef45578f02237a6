#pragma once
// Component pools: one sparse set per component type and world.
//
// `_sparse[entityIndex]` is the entity's slot in the dense arrays (-1 when absent); the
// dense arrays hold the entity indices and, for data components, the values side by side,
// so walking a pool touches contiguous memory. Removal moves the last slot into the hole.
// Pools are owned by their World; nothing outside engine_ecs needs to touch them directly.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ecs/TypeId.h"

namespace engine::ecs {

class EntitySet;

class IPool {
public:
    IPool(TypeId id, std::string_view name) : _id(id), _name(name) {}
    virtual ~IPool() = default;
    IPool(const IPool&) = delete;
    IPool& operator=(const IPool&) = delete;

    TypeId Id() const { return _id; }
    std::string_view Name() const { return _name; }
    bool Has(std::int32_t entityIndex) const {
        return static_cast<std::size_t>(entityIndex) < _sparse.size() && _sparse[entityIndex] >= 0;
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(_dense.size()); }
    /// Entity index at a dense slot.
    std::int32_t EntityAt(std::int32_t slot) const { return _dense[slot]; }

    /// Adds a zero-initialised component; the entity must not have one.
    void Insert(std::int32_t entityIndex) {
        if (static_cast<std::size_t>(entityIndex) >= _sparse.size())
            _sparse.resize(static_cast<std::size_t>(entityIndex) + 1 +
                               static_cast<std::size_t>(entityIndex) / 2,
                           -1);
        PushValue();
        _dense.push_back(entityIndex);
        _sparse[entityIndex] = static_cast<std::int32_t>(_dense.size()) - 1;
    }
    /// Removes the entity's component; the entity must have one.
    void Erase(std::int32_t entityIndex) {
        std::int32_t slot = _sparse[entityIndex];
        std::int32_t last = static_cast<std::int32_t>(_dense.size()) - 1;
        if (slot != last) {
            std::int32_t moved = _dense[last];
            _dense[slot] = moved;
            _sparse[moved] = slot;
        }
        MoveValue(slot, last);
        _dense.pop_back();
        _sparse[entityIndex] = -1;
    }
    /// Removes every component without touching entity sets (the world's teardown).
    void Clear() {
        _sparse.clear();
        _dense.clear();
        ClearValues();
    }

    // Entity sets that include / exclude this type; kept by the World.
    std::vector<EntitySet*> IncludedIn;
    std::vector<EntitySet*> ExcludedIn;

protected:
    virtual void PushValue() = 0;
    /// Moves the value at `last` into `slot` and drops the last value.
    virtual void MoveValue(std::int32_t slot, std::int32_t last) = 0;
    virtual void ClearValues() = 0;

    std::vector<std::int32_t> _sparse;
    std::vector<std::int32_t> _dense;

private:
    TypeId _id;
    std::string_view _name;
};

template <class T>
class Pool final : public IPool {
public:
    Pool() : IPool(TypeIdOf<T>(), TypeName<T>()) {}

    /// The value of an entity that has the component (data components only).
    T& Value(std::int32_t entityIndex) requires(!IS_TAG<T>) {
        return _values[_sparse[entityIndex]];
    }
    /// The value at a dense slot (data components only).
    T& ValueAt(std::int32_t slot) requires(!IS_TAG<T>) { return _values[slot]; }
    /// The entity's slot, -1 when absent.
    std::int32_t SlotOf(std::int32_t entityIndex) const {
        return static_cast<std::size_t>(entityIndex) < _sparse.size() ? _sparse[entityIndex] : -1;
    }

protected:
    void PushValue() override {
        if constexpr (!IS_TAG<T>)
            _values.emplace_back();
    }
    void MoveValue(std::int32_t slot, std::int32_t last) override {
        if constexpr (!IS_TAG<T>) {
            if (slot != last)
                _values[slot] = std::move(_values[last]);
            _values.pop_back();
        } else {
            (void)slot;
            (void)last;
        }
    }
    void ClearValues() override {
        if constexpr (!IS_TAG<T>)
            _values.clear();
    }

private:
    struct NoValues {};
    [[no_unique_address]] std::conditional_t<IS_TAG<T>, NoValues, std::vector<T>> _values;
};

}  // namespace engine::ecs
