#pragma once
// World: entities, one component pool per type, and the entity sets over them.
//
// Storage: sparse sets (see Pool.h). Adding or removing a component is O(1) plus the sets
// that name the type; walking a set touches only its members. Main-thread only.
//
// Errors: every component operation on the null entity or on a handle whose entity no longer
// exists throws EcsError with a text naming the entity ("Entity(5:2)") and the component type.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/EntitySet.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/TypeId.h"

namespace engine::ecs {

class EcsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new entity with no components: a fresh index, or a recycled one with a new generation.
    Entity NewEntity();
    bool IsAlive(Entity entity) const;
    /// Removes every component of a living entity and recycles its index.
    void DestroyEntity(Entity entity);
    /// Number of living entities.
    std::int32_t EntityCount() const { return _aliveCount; }
    /// Number of components on a living entity.
    std::int32_t ComponentCount(Entity entity) const;

    /// Get-or-add (see Entity::Get).
    template <class T>
    decltype(auto) Get(Entity entity);
    template <class T>
    bool Has(Entity entity) const;
    /// Removes T when present; removing the last component destroys the entity.
    template <class T>
    void Del(Entity entity);

    /// The entity set of this combination, created on first request with the entities that
    /// already match. The same set is returned whatever the order of the types.
    template <class IncL, class ExcL = Exc<>>
    Filter<IncL, ExcL> GetFilter();

    /// Destroys every entity (the world's end). Filters stay valid and read empty.
    void Destroy();

    /// The handle currently at an index (alive or not); used by entity sets.
    Entity HandleOf(std::int32_t index) const {
        return Entity(index, _records[static_cast<std::size_t>(index)].Generation,
                      const_cast<World*>(this));
    }

    /// The pool of T, created on first use.
    template <class T>
    Pool<T>& GetPool();

private:
    friend class EntitySet;
    /// A set took its first lock (true) or released its last (false). While any set is
    /// locked, destroyed indices are not reused, so a walked entry never turns into a new
    /// entity that joined during the walk.
    void OnSetLockChanged(bool locked);

    struct Record {
        std::uint16_t Generation = 1;
        bool Alive = false;
        std::int32_t Components = 0;
    };
    struct PoolSlot {
        TypeId Key = nullptr;
        IPool* Pool = nullptr;
    };

    IPool* FindPool(TypeId id, std::uint64_t hash) const;
    template <class T>
    IPool* FindPool() const {
        return FindPool(TypeIdOf<T>(), TypeHash<T>());
    }
    template <class T>
    Pool<T>& CreatePool();
    void AddPool(std::unique_ptr<IPool> pool);
    bool IsLiveHandle(Entity entity) const;
    void CheckAlive(Entity entity, std::string_view action, std::string_view type) const;
    /// CheckAlive for a component operation on T. Its error path takes the handle's parts
    /// and builds the type's name itself, so the caller sets up nothing for it.
    template <class T>
    void CheckAliveFor(Entity entity, const char* action) const;
    template <class T>
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNotAliveFor(const World* world,
                                                                        World* owner,
                                                                        std::int32_t index,
                                                                        std::uint16_t generation,
                                                                        const char* action) {
        ThrowNotAlive(world, Entity(index, generation, owner), action, TypeName<T>());
    }
    /// The error for a null handle, one of another world (`world` is the one asked) or of a
    /// destroyed entity. Out of line, so the callers' fast paths stay small enough to inline.
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNotAlive(const World* world,
                                                                     Entity entity,
                                                                     std::string_view action,
                                                                     std::string_view type);
    friend class Entity;
    void OnAdded(IPool& pool, std::int32_t index);
    /// Takes a component away as part of destroying the entity: it leaves the sets that
    /// include the type and joins none.
    void DropComponent(IPool& pool, std::int32_t index);
    /// Removes the component and updates the sets; returns true when the entity is now empty.
    template <class T>
    bool RemoveComponent(Pool<T>& pool, std::int32_t index);
    void Release(std::int32_t index);
    EntitySet& FindOrCreateSet(std::vector<IPool*> included, std::vector<IPool*> excluded);

    template <class... T>
    std::vector<IPool*> PoolsOf() {
        return std::vector<IPool*>{static_cast<IPool*>(&GetPool<T>())...};
    }
    template <class IncL, class ExcL>
    struct FilterMaker;

    std::vector<Record> _records;
    std::uint32_t _recordCount = 0;  // _records.size(), read by every component operation
    std::vector<std::int32_t> _free;
    std::vector<std::int32_t> _freedWhileLocked;
    std::int32_t _lockedSets = 0;
    std::int32_t _aliveCount = 0;
    std::vector<std::unique_ptr<IPool>> _pools;
    std::vector<PoolSlot> _table;
    std::size_t _tableMask;  // _table.size() - 1
    std::map<std::vector<TypeId>, std::unique_ptr<EntitySet>> _sets;
    std::unordered_map<TypeId, EntitySet*> _filterCache;
};

inline bool World::IsLiveHandle(Entity entity) const {
    if (entity.GetWorld() != this || static_cast<std::uint32_t>(entity.Index()) >= _recordCount)
        return false;
    const Record& r = _records[static_cast<std::size_t>(entity.Index())];
    return r.Alive && r.Generation == entity.Generation();
}

inline void World::CheckAlive(Entity entity, std::string_view action, std::string_view type) const {
    if (!IsLiveHandle(entity))
        ThrowNotAlive(this, entity, action, type);
}

template <class T>
[[gnu::always_inline]] inline void World::CheckAliveFor(Entity entity, const char* action) const {
    if (!IsLiveHandle(entity))
        ThrowNotAliveFor<T>(this, entity.GetWorld(), entity.Index(), entity.Generation(), action);
}

inline IPool* World::FindPool(TypeId id, std::uint64_t hash) const {
    const std::size_t mask = _tableMask;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const PoolSlot& slot = _table[i];
        if (slot.Key == id)
            return slot.Pool;
        if (slot.Key == nullptr)
            return nullptr;
    }
}

template <class T>
Pool<T>& World::GetPool() {
    if (IPool* pool = FindPool<T>())
        return *static_cast<Pool<T>*>(pool);
    return CreatePool<T>();
}

template <class T>
[[gnu::noinline]] Pool<T>& World::CreatePool() {
    auto created = std::make_unique<Pool<T>>();
    Pool<T>& ref = *created;
    AddPool(std::move(created));
    return ref;
}

// The component operations are forced inline: out of line, their register saves and
// restores cost about as much as the work of a change.
template <class T>
[[gnu::always_inline]] inline decltype(auto) World::Get(Entity entity) {
    CheckAliveFor<T>(entity, "get");
    Pool<T>& pool = GetPool<T>();
    std::int32_t index = entity.Index();
    if (!pool.Has(index)) {
        pool.BeforeChange();
        pool.Insert(index);
        ++_records[static_cast<std::size_t>(index)].Components;
        OnAdded(pool, index);
    }
    if constexpr (IS_TAG<T>)
        return;
    else
        return static_cast<T&>(pool.Value(index));
}

template <class T>
bool World::Has(Entity entity) const {
    CheckAliveFor<T>(entity, "check");
    const IPool* pool = FindPool<T>();
    return pool && pool->Has(entity.Index());
}

template <class T>
[[gnu::always_inline]] inline void World::Del(Entity entity) {
    CheckAliveFor<T>(entity, "remove");
    auto* pool = static_cast<Pool<T>*>(FindPool<T>());
    if (!pool || !pool->Has(entity.Index()))
        return;
    if (RemoveComponent(*pool, entity.Index()))
        Release(entity.Index());
}

// A set's membership always equals "the components match", so only the changes that can
// make an entity match need the full test: a set that excludes the added type loses the
// entity if it had it, and one that includes a removed type likewise. An entity that has just
// gained (lost) a type cannot have been in a set that includes (excludes) it.
[[gnu::always_inline]] inline void World::OnAdded(IPool& pool, std::int32_t index) {
    for (const SetLink& link : pool.IncludedIn)
        if (link.OthersMatch(index))
            link.Set->Join(index);
    for (const SetLink& link : pool.ExcludedIn)
        if (link.Set->Contains(index))
            link.Set->Leave(index);
}

template <class T>
[[gnu::always_inline]] inline bool World::RemoveComponent(Pool<T>& pool, std::int32_t index) {
    for (const SetLink& link : pool.IncludedIn)
        if (link.Set->Contains(index))
            link.Set->Leave(index);
    pool.BeforeChange();
    pool.Erase(index);
    for (const SetLink& link : pool.ExcludedIn)
        if (link.OthersMatch(index))
            link.Set->Join(index);
    return --_records[static_cast<std::size_t>(index)].Components == 0;
}

inline void World::Release(std::int32_t index) {
    Record& r = _records[static_cast<std::size_t>(index)];
    r.Alive = false;
    r.Components = 0;
    --_aliveCount;
    (_lockedSets > 0 ? _freedWhileLocked : _free).push_back(index);
}

// Defined here because they need the World and the pools; every user of a set includes
// this header.
inline Entity EntitySet::HandleAt(std::int32_t entityIndex) const {
    return _world->HandleOf(entityIndex);
}

inline bool EntitySet::Matches(std::int32_t entityIndex) const {
    for (const IPool* pool : _included)
        if (!pool->Has(entityIndex))
            return false;
    for (const IPool* pool : _excluded)
        if (pool->Has(entityIndex))
            return false;
    return true;
}

inline bool SetLink::OthersMatch(std::int32_t entityIndex) const {
    std::uint8_t i = 0;
    for (; i < Needed; ++i)
        if (!Others[i]->Has(entityIndex))
            return false;
    for (; i < Count; ++i)
        if (Others[i]->Has(entityIndex))
            return false;
    return true;
}

template <class... I, class... E>
struct World::FilterMaker<Inc<I...>, Exc<E...>> {
    static Filter<Inc<I...>, Exc<E...>> Make(World& world) {
        // Helpers ask for their set on every call; remember it per filter type.
        TypeId key = TypeIdOf<Filter<Inc<I...>, Exc<E...>>>();
        auto cached = world._filterCache.find(key);
        EntitySet* set;
        if (cached != world._filterCache.end()) {
            set = cached->second;
        } else {
            set = &world.FindOrCreateSet(world.PoolsOf<I...>(), world.PoolsOf<E...>());
            world._filterCache.emplace(key, set);
        }
        return Filter<Inc<I...>, Exc<E...>>(set, &world.GetPool<I>()...);
    }
};

template <class IncL, class ExcL>
Filter<IncL, ExcL> World::GetFilter() {
    return FilterMaker<IncL, ExcL>::Make(*this);
}

// Entity's operations forward to its world.

template <class T>
[[gnu::always_inline]] inline decltype(auto) Entity::Get() const {
    if (!_world)
        World::ThrowNotAliveFor<T>(nullptr, nullptr, _index, _generation, "get");
    return _world->Get<T>(*this);
}

template <class T>
[[gnu::always_inline]] inline bool Entity::Has() const {
    if (!_world)
        World::ThrowNotAliveFor<T>(nullptr, nullptr, _index, _generation, "check");
    return _world->Has<T>(*this);
}

template <class T>
[[gnu::always_inline]] inline void Entity::Del() const {
    if (!_world)
        World::ThrowNotAliveFor<T>(nullptr, nullptr, _index, _generation, "remove");
    _world->Del<T>(*this);
}

}  // namespace engine::ecs
