#pragma once
// Component pools: one sparse set per component type and world.
//
// `_sparse[entityIndex]` is the entity's slot in the dense arrays (-1 when absent); the
// dense arrays hold the entity indices and, for data components, the values side by side,
// so walking a pool touches contiguous memory. Removal moves the last slot into the hole.
// Pools are owned by their World; nothing outside engine_ecs needs to touch them directly.
//
// The entity set of the pool's type alone (no other included or excluded type) is the pool's
// own dense array: it joins and leaves exactly when the pool inserts and erases, in the same
// order, so it keeps no copy of its own. While such a set is locked, the world calls
// BeforeChange() ahead of every insert or erase so the set can keep the view its walk began
// with.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ecs/IndexArray.h"
#include "engine/ecs/SparseIndex.h"
#include "engine/ecs/TypeId.h"

namespace engine::ecs {

class EntitySet;
class IPool;

/// A set as seen from one of its types: the set, and the other types an entity must have
/// (Others[0, Needed)) and must not have (Others[Needed, Count)) to be a member, so a change
/// of this type is matched without testing the type itself again.
struct SetLink {
    EntitySet* Set;
    IPool* Others[5];
    std::uint8_t Needed;
    std::uint8_t Count;

    /// Defined in World.h with the pools.
    bool OthersMatch(std::int32_t entityIndex) const;
};

class IPool {
public:
    IPool(TypeId id, std::uint64_t hash, std::string_view name)
        : _id(id), _hash(hash), _name(name) {}
    virtual ~IPool() = default;
    IPool(const IPool&) = delete;
    IPool& operator=(const IPool&) = delete;

    TypeId Id() const { return _id; }
    /// TypeHash of the component type.
    std::uint64_t Hash() const { return _hash; }
    std::string_view Name() const { return _name; }
    bool Has(std::int32_t entityIndex) const { return _sparse.Find(entityIndex) >= 0; }
    /// The entity's slot, -1 when absent.
    std::int32_t SlotOf(std::int32_t entityIndex) const { return _sparse.Find(entityIndex); }
    std::int32_t Count() const { return static_cast<std::int32_t>(_dense.Size()); }
    /// Entity index at a dense slot.
    std::int32_t EntityAt(std::int32_t slot) const {
        return _dense[static_cast<std::uint32_t>(slot)];
    }
    /// The entity indices in slot order.
    const IndexArray& Entities() const { return _dense; }

    /// Removes the entity's component whatever its type; the entity must have one.
    virtual void EraseAny(std::int32_t entityIndex) = 0;
    /// Removes every component without touching entity sets (the world's teardown).
    virtual void Clear() = 0;

    /// Called by the world before each insert or erase (see the top of this file).
    void BeforeChange() {
        if (_lockedOwnSet)
            KeepOwnSetsView();
    }

    // Entity sets that include / exclude this type and keep their own members; kept by the
    // World. The set of this type alone is not among them (see the top of this file).
    std::vector<SetLink> IncludedIn;
    std::vector<SetLink> ExcludedIn;

protected:
    /// Adds the entity's slot at the end and returns it.
    std::int32_t InsertKey(std::int32_t entityIndex) {
        _sparse.Cover(entityIndex);
        auto slot = static_cast<std::int32_t>(_dense.Size());
        _dense.PushBack(entityIndex);
        _sparse[entityIndex] = slot;
        return slot;
    }
    /// Moves the last slot into the entity's and drops the last; returns the entity's slot.
    std::int32_t EraseKey(std::int32_t entityIndex) {
        std::int32_t slot = _sparse[entityIndex];
        std::int32_t moved = _dense.Back();
        _dense[static_cast<std::uint32_t>(slot)] = moved;
        _sparse[moved] = slot;
        _dense.PopBack();
        _sparse[entityIndex] = -1;
        return slot;
    }
    void ClearKeys() {
        _sparse.Clear();
        _dense.Clear();
    }

    SparseIndex _sparse;
    IndexArray _dense;

private:
    friend class EntitySet;
    void KeepOwnSetsView();

    TypeId _id;
    std::uint64_t _hash;
    std::string_view _name;
    // The set of this type alone while it is locked and has not yet kept its view.
    EntitySet* _lockedOwnSet = nullptr;
};

template <class T>
class Pool final : public IPool {
public:
    Pool() : IPool(TypeIdOf<T>(), TypeHash<T>(), TypeName<T>()) {}

    /// The value of an entity that has the component (data components only).
    T& Value(std::int32_t entityIndex) requires(!IS_TAG<T>) {
        return _values[_sparse[entityIndex]];
    }
    /// The value at a dense slot (data components only).
    T& ValueAt(std::int32_t slot) requires(!IS_TAG<T>) { return _values[slot]; }
    /// Adds a zero-initialised component; the entity must not have one.
    void Insert(std::int32_t entityIndex) {
        InsertKey(entityIndex);
        if constexpr (!IS_TAG<T>)
            _values.emplace_back();
    }
    /// Removes the entity's component; the entity must have one.
    void Erase(std::int32_t entityIndex) {
        std::int32_t slot = EraseKey(entityIndex);
        if constexpr (!IS_TAG<T>) {
            if (static_cast<std::size_t>(slot) + 1 != _values.size())
                _values[static_cast<std::size_t>(slot)] = std::move(_values.back());
            _values.pop_back();
        } else {
            (void)slot;
        }
    }
    void EraseAny(std::int32_t entityIndex) override { Erase(entityIndex); }
    void Clear() override {
        ClearKeys();
        if constexpr (!IS_TAG<T>)
            _values.clear();
    }

private:
    struct NoValues {};
    [[no_unique_address]] std::conditional_t<IS_TAG<T>, NoValues, std::vector<T>> _values;
};

}  // namespace engine::ecs
