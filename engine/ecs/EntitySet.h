#pragma once
// EntitySet: the entities that have every included component type and none of the excluded
// ones. Created by World::GetFilter on first request and kept up to date by the world.
//
// Order: an entity joins at the end; one that leaves is replaced by the last entity.
// Locking: while at least one lock is held, joins and leaves are recorded instead of applied,
// so indices stay stable during a walk; they are applied in the order they happened when the
// last lock is released. Count() and EntityAt() therefore show the membership as it was when
// the first lock was taken. Locks are iteration guards, not thread locks.
#include <cstdint>
#include <vector>

#include "engine/ecs/Entity.h"

namespace engine::ecs {

class IPool;

class EntitySet {
public:
    EntitySet(World& world, std::vector<IPool*> included, std::vector<IPool*> excluded);
    EntitySet(const EntitySet&) = delete;
    EntitySet& operator=(const EntitySet&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(_dense.size()); }
    /// The entity at `index` (0 <= index < Count()); throws std::out_of_range otherwise.
    /// While locked, an entry may refer to an entity destroyed since the lock was taken;
    /// its handle then reads as not alive.
    Entity GetEntity(std::int32_t index) const;
    /// The entity index at `index`, unchecked.
    std::int32_t IndexAt(std::int32_t index) const { return _dense[index]; }
    bool Contains(std::int32_t entityIndex) const {
        return static_cast<std::size_t>(entityIndex) < _sparse.size() && _sparse[entityIndex] >= 0;
    }
    /// Whether the entity is a member once the recorded changes are applied (the same as
    /// Contains while unlocked): true exactly while its components match.
    bool Wants(std::int32_t entityIndex) const {
        return static_cast<std::size_t>(entityIndex) < _wanted.size() && _wanted[entityIndex];
    }

    void Lock();
    /// Releases one lock; the last release applies the recorded changes.
    void Unlock();
    bool IsLocked() const { return _locks > 0; }

    const std::vector<IPool*>& Included() const { return _included; }
    const std::vector<IPool*>& Excluded() const { return _excluded; }

    // Used by the World.
    /// Whether the entity's components match, ignoring `ignoredExcluded` among the exclusions.
    bool Matches(std::int32_t entityIndex, const IPool* ignoredExcluded = nullptr) const;
    void Join(std::int32_t entityIndex);
    void Leave(std::int32_t entityIndex);
    /// Drops every member and recorded change (the world's teardown).
    void Clear();

private:
    void JoinNow(std::int32_t entityIndex);
    void LeaveNow(std::int32_t entityIndex);

    World* _world;
    std::vector<IPool*> _included;
    std::vector<IPool*> _excluded;
    std::vector<std::int32_t> _dense;
    std::vector<std::int32_t> _sparse;
    // Membership with the recorded changes applied, so the world can tell whether an entity
    // joins or leaves without matching all of its components again.
    std::vector<std::uint8_t> _wanted;
    int _locks = 0;
    struct Change {
        std::int32_t EntityIndex;
        bool Join;
    };
    std::vector<Change> _pending;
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
