/*
 * Keeps entity records, component pools and entity sets in step. A handle is an index plus a
 * generation, and it counts as living only while both match a live record. Pools are owned by one
 * list and found through an open-addressing table. A new set is seeded with the entities that
 * already match and linked into the pools it names, through which later component changes reach
 * it. Destroying an entity goes through those links too, before its index can be reused.
 */
#include "engine/ecs/World.h"

#include <algorithm>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::ecs {

std::string Entity::ToString() const {
    if (!_world)
        return "Entity(null)";
    return "Entity(" + std::to_string(_index) + ":" + std::to_string(_generation) + ")";
}

bool Entity::IsAlive() const {
    return _world && _world->IsAlive(*this);
}

void Entity::Destroy() const {
    if (!_world)
        throw EcsError(ErrorPrefix<World>() + "Can't destroy Entity(null): the entity is null");
    _world->DestroyEntity(*this);
}

// The mask replaces a modulo, which works only for a power of two; AddPool keeps that by doubling.
World::World() : _table(64), _tableMask(63) {}

World::~World() = default;

Entity World::NewEntity() {
    std::int32_t index;
    if (!_free.empty()) {
        // The index freed last is reused first.
        index = _free.back();
        _free.pop_back();
        Record& r = _records[static_cast<std::size_t>(index)];
        // A recycled index gets a new generation so old handles stay dead; 0 is never used.
        r.Generation = static_cast<std::uint16_t>(r.Generation == 0xFFFF ? 1 : r.Generation + 1);
    } else {
        // Indices are signed 32-bit, so the record count must not outgrow that type.
        if (_records.size() >= static_cast<std::size_t>(INT32_MAX))
            throw EcsError(ErrorPrefix<World>() + "Can't create an entity: every index is in use");
        index = static_cast<std::int32_t>(_records.size());
        _records.push_back(Record{});
        // IsLiveHandle checks indices against this copy of the size; left behind, it would make
        // the new handle read as dead.
        _recordCount = static_cast<std::uint32_t>(_records.size());
    }
    Record& r = _records[static_cast<std::size_t>(index)];
    r.Alive = true;
    r.Components = 0;
    ++_aliveCount;
    return Entity(index, r.Generation, this);
}

bool World::IsAlive(Entity entity) const {
    return IsLiveHandle(entity);
}

std::int32_t World::ComponentCount(Entity entity) const {
    CheckAlive(entity, "count the components", "");
    return _records[static_cast<std::size_t>(entity.Index())].Components;
}

void World::ThrowNotAlive(const World* world, Entity entity, std::string_view action,
                          std::string_view type) {
    std::string what;
    if (!type.empty()) {
        what = " ";
        what += type;
    }
    std::string subject =
        ErrorPrefix<World>() + "Can't " + std::string(action) + what + " of " + entity.ToString();
    // The order matters: a null handle has no world, so it would otherwise be reported as
    // belonging to another one. A typical text ends "Can't get Foo of Entity(5:2): the entity is
    // destroyed".
    if (entity.IsNull())
        throw EcsError(subject + ": the entity is null");
    if (entity.GetWorld() != world)
        throw EcsError(subject + ": the entity belongs to another world");
    throw EcsError(subject + ": the entity is destroyed");
}

void World::AddPool(std::unique_ptr<IPool> pool) {
    // With 64 slots, 32 pools still fit (32 * 2 = 64); the 33rd gives 66 and doubles the table to
    // 128.
    if ((_pools.size() + 1) * 2 > _table.size()) {
        // Keep the table at most half full so probes stay short.
        std::vector<PoolSlot> old(_table.size() * 2);
        old.swap(_table);
        _tableMask = _table.size() - 1;
        std::size_t mask = _tableMask;
        for (const PoolSlot& slot : old) {
            if (!slot.Key)
                continue;
            // The wider mask can change a pool's home slot, so each one is placed afresh rather
            // than copied across.
            std::size_t i = slot.Pool->Hash() & mask;
            while (_table[i].Key)
                i = (i + 1) & mask;
            _table[i] = slot;
        }
    }
    std::size_t mask = _table.size() - 1;
    std::size_t i = pool->Hash() & mask;
    // Ends because at least half the slots are empty. FindPool probes the same way and stops at
    // the first empty slot, so a key must never be cleared on its own.
    while (_table[i].Key)
        i = (i + 1) & mask;
    _table[i] = PoolSlot{pool->Id(), pool.get()};
    _pools.push_back(std::move(pool));
}

void World::OnSetLockChanged(bool locked) {
    _lockedSets += locked ? 1 : -1;
    // Parked indices become reusable only once the last locked set is released.
    if (_lockedSets == 0 && !_freedWhileLocked.empty()) {
        _free.insert(_free.end(), _freedWhileLocked.begin(), _freedWhileLocked.end());
        _freedWhileLocked.clear();
    }
}

void World::DestroyEntity(Entity entity) {
    CheckAlive(entity, "destroy", "");
    std::int32_t index = entity.Index();
    // The count spares an entity without components the scan over every pool.
    if (_records[static_cast<std::size_t>(index)].Components > 0)
        for (const auto& pool : _pools)
            if (pool->Has(index))
                DropComponent(*pool, index);
    Release(index);
}

EntitySet& World::FindOrCreateSet(std::vector<IPool*> included, std::vector<IPool*> excluded) {
    auto byId = [](const IPool* a, const IPool* b) {
        return std::less<TypeId>()(a->Id(), b->Id());
    };
    auto sameId = [](const IPool* a, const IPool* b) { return a->Id() == b->Id(); };
    // Sorting and removing duplicates gives one key per combination, whatever order the types were
    // written in. At least one included pool is required, since the smallest is dereferenced
    // below.
    std::sort(included.begin(), included.end(), byId);
    included.erase(std::unique(included.begin(), included.end(), sameId), included.end());
    std::sort(excluded.begin(), excluded.end(), byId);
    excluded.erase(std::unique(excluded.begin(), excluded.end(), sameId), excluded.end());

    std::vector<TypeId> key;
    for (const IPool* p : included)
        key.push_back(p->Id());
    // No type id is null, so this separates the halves: including A and B gives {A, B, null},
    // including A but excluding B gives {A, null, B}.
    key.push_back(nullptr);
    for (const IPool* p : excluded)
        key.push_back(p->Id());
    auto found = _sets.find(key);
    if (found != _sets.end())
        return *found->second;

    auto set = std::make_unique<EntitySet>(*this, included, excluded);
    // Such a set is only stored: it gets no links and no initial joins.
    if (set->IsPoolsOwn()) {
        EntitySet& ref = *set;
        _sets.emplace(std::move(key), std::move(set));
        return ref;
    }
    for (IPool* p : included)
        p->IncludedIn.push_back(set->LinkFrom(*p));
    for (IPool* p : excluded)
        p->ExcludedIn.push_back(set->LinkFrom(*p));
    // Entities that already match join now, in the order of the smallest included pool.
    IPool* smallest = *std::min_element(included.begin(), included.end(),
                                        [](IPool* a, IPool* b) { return a->Count() < b->Count(); });
    // A matching entity is in every included pool, so walking one is enough; with pools of 1000
    // and 3 entries, only 3 are tested.
    for (std::int32_t slot = 0; slot < smallest->Count(); ++slot) {
        std::int32_t index = smallest->EntityAt(slot);
        if (set->Matches(index))
            set->Join(index);
    }
    // Taken before the move empties the pointer. The map holds the set by pointer, so its address
    // stays good for the links and the filter cache.
    EntitySet& ref = *set;
    _sets.emplace(std::move(key), std::move(set));
    return ref;
}

// The entity leaves each set it is in once (a set it already left is skipped at its other
// types) and never joins one on its way out: excluding sets are not asked.
void World::DropComponent(IPool& pool, std::int32_t index) {
    for (const SetLink& link : pool.IncludedIn)
        if (link.Set->Contains(index))
            link.Set->Leave(index);
    pool.BeforeChange();
    // The record's component count is not lowered here; Release zeroes it after DestroyEntity has
    // gone through the pools.
    pool.EraseAny(index);
}

void World::Destroy() {
    for (auto& [key, set] : _sets)
        set->Clear();
    for (const auto& pool : _pools)
        pool->Clear();
    // Every index is pushed again below, so leftovers here would hand the same index out twice.
    _free.clear();
    _freedWhileLocked.clear();
    // Walked backwards so that index 0 ends up last and is handed out first. Generations are kept,
    // so NewEntity moves on from them and handles from before stay dead.
    for (std::size_t i = _records.size(); i-- > 0;) {
        Record& r = _records[i];
        r.Alive = false;
        r.Components = 0;
        _free.push_back(static_cast<std::int32_t>(i));
    }
    _aliveCount = 0;
}

}  // namespace engine::ecs
