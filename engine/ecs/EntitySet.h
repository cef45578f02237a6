#pragma once
// EntitySet: the entities that have every included component type and none of the excluded
// ones. Created by World::GetFilter on first request and kept up to date by the world.
//
// Order: an entity joins at the end; one that leaves is replaced by the last entity.
// Locking: while at least one lock is held, Count() and EntityAt() keep showing the
// membership as it was when the first lock was taken, so indices stay stable during a walk;
// when the last lock is released the set shows every join and leave since, as if each had
// been applied in the order it happened. Locks are iteration guards, not thread locks.
//
// How: a leave while locked only marks the member as gone and notes it; the members are left
// untouched, so they still are the walk's view. The notes are applied in order at the last
// unlock (at once when every member left: a walk that took from each member what made it
// match), or before the first join while locked, which first copies the members into the walked
// view (at most one copy per lock, none for a walk that only removes). Joins are applied at once,
// so the set's membership as the world sees it (Contains) is always current.
#include <cstdint>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/IndexArray.h"
#include "engine/ecs/SparseIndex.h"

namespace engine::ecs {

class IPool;
struct SetLink;

class EntitySet {
public:
    /// A set over `included` (sorted, at least one) and `excluded`. A set of one included
    /// type and no excluded one reads its members from that type's pool (see Pool.h).
    EntitySet(World& world, std::vector<IPool*> included, std::vector<IPool*> excluded);
    EntitySet(const EntitySet&) = delete;
    EntitySet& operator=(const EntitySet&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(_view->Size()); }
    /// The entity at `index` (0 <= index < Count()); throws std::out_of_range otherwise.
    /// While locked, an entry may refer to an entity destroyed since the lock was taken;
    /// its handle then reads as not alive.
    Entity GetEntity(std::int32_t index) const {
        if (static_cast<std::uint32_t>(index) >= _view->Size())
            ThrowOutOfRange(index);
        return HandleAt((*_view)[static_cast<std::uint32_t>(index)]);
    }
    /// The entity index at `index`, unchecked.
    std::int32_t IndexAt(std::int32_t index) const {
        return (*_view)[static_cast<std::uint32_t>(index)];
    }
    /// Whether the entity is a member with every change applied (locked or not): true
    /// exactly while its components match.
    bool Contains(std::int32_t entityIndex) const { return _sparse.Find(entityIndex) >= 0; }

    void Lock();
    /// Releases one lock; after the last release the set shows its current members.
    void Unlock();
    bool IsLocked() const { return _locks > 0; }

    const std::vector<IPool*>& Included() const { return _included; }
    const std::vector<IPool*>& Excluded() const { return _excluded; }
    /// True for the set of one type alone, whose members are its pool's.
    bool IsPoolsOwn() const { return _own != nullptr; }

    // Used by the World (never for a pool's own set).
    /// Whether the entity's components match. Defined in World.h with the pools.
    bool Matches(std::int32_t entityIndex) const;
    /// The link by which `pool`, one of the set's types, tells the set of its changes.
    SetLink LinkFrom(const IPool& pool);
    /// The entity joins (it must not be a member).
    void Join(std::int32_t entityIndex) {
        if (_locks > 0)
            BeforeJoinWhileLocked();
        _sparse.Cover(entityIndex);
        _sparse[entityIndex] = static_cast<std::int32_t>(_dense.Size());
        _dense.PushBack(entityIndex);
    }
    /// The entity leaves (it must be a member).
    void Leave(std::int32_t entityIndex) {
        if (_locks > 0) {
            const std::int32_t slot = _sparse[entityIndex];
            _sparse[entityIndex] = LeftMark(slot);
            if (slot == _leftInSlotOrder) {
                ++_leftInSlotOrder;
                return;
            }
            if (_leftInSlotOrder >= 0)
                NoteLeftInSlotOrder();
            _left.PushBack(entityIndex);
            return;
        }
        RemoveAt(entityIndex, _sparse[entityIndex]);
    }
    /// Drops every member (the world's teardown); a walk in progress then reads empty.
    void Clear();

private:
    friend class IPool;
    // A member that left while locked keeps its slot, stored as LeftMark(slot) (<= -2) in
    // place of the slot; any negative entry reads as "not a member", so a mark may stay
    // behind once its leave is applied.
    static constexpr std::int32_t LeftMark(std::int32_t slot) { return -2 - slot; }

    Entity HandleAt(std::int32_t entityIndex) const;
    [[noreturn]] void ThrowOutOfRange(std::int32_t index) const;
    /// Copies the members into the walked view, unless that was done in this lock already.
    void KeepView();
    void BeforeJoinWhileLocked();
    /// Applies the leaves noted while locked, in the order they happened.
    void ApplyLeaves();
    /// Writes the leaves counted in slot order into the list, ahead of any later one.
    void NoteLeftInSlotOrder();
    /// Moves the last member into `slot`, the slot of the leaving entity.
    void RemoveAt(std::int32_t entityIndex, std::int32_t slot) {
        std::int32_t moved = _dense.Back();
        _dense[static_cast<std::uint32_t>(slot)] = moved;
        std::int32_t& movedAt = _sparse[moved];
        movedAt = movedAt >= 0 ? slot : LeftMark(slot);
        _dense.PopBack();
        _sparse[entityIndex] = -1;
    }
    const IndexArray& Members() const;

    World* _world;
    std::vector<IPool*> _included;
    std::vector<IPool*> _excluded;
    IPool* _own = nullptr;  // the pool whose members these are, for a set of one type alone
    IndexArray _dense;
    SparseIndex _sparse;
    // What Count() and IndexAt() read: the members, or while locked after a change the copy
    // of them the walk began with.
    const IndexArray* _view;
    IndexArray _walked;
    // Members that left while locked, in order. A walk that takes from each member in turn
    // what made it match leaves in slot order from slot 0: while that holds the leaves are
    // only counted here (the members at slots 0 .. count-1 left, in that order), and the
    // list is written out at the first leave that breaks the run (the count is then -1).
    IndexArray _left;
    std::int32_t _leftInSlotOrder = 0;
    int _locks = 0;
};

/// Holds a lock on a set for its lifetime.
class SetLock {
public:
    explicit SetLock(EntitySet& set) : _set(&set) { _set->Lock(); }
    ~SetLock() {
        if (_set)
            _set->Unlock();
    }
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    SetLock(SetLock&& o) noexcept : _set(o._set) { o._set = nullptr; }
    SetLock& operator=(SetLock&&) = delete;

private:
    EntitySet* _set;
};

}  // namespace engine::ecs
