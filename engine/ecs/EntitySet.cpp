#include "engine/ecs/EntitySet.h"

#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/World.h"

using engine::core::ErrorPrefix;

namespace engine::ecs {

EntitySet::EntitySet(World& world, std::vector<IPool*> included, std::vector<IPool*> excluded)
    : _world(&world), _included(std::move(included)), _excluded(std::move(excluded)) {}

Entity EntitySet::GetEntity(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range(ErrorPrefix<EntitySet>() + "Index " + std::to_string(index) +
                                " is out of range; the set holds " + std::to_string(Count()) +
                                " entities");
    return _world->HandleOf(_dense[index]);
}

void EntitySet::Lock() {
    if (_locks++ == 0)
        _world->OnSetLockChanged(true);
}

void EntitySet::Unlock() {
    if (_locks <= 0)
        throw std::logic_error(ErrorPrefix<EntitySet>() + "Unlock without a matching Lock");
    if (--_locks > 0)
        return;
    // Applying a change never calls out, so nothing can lock the set again meanwhile.
    for (const Change& change : _pending) {
        if (change.Join)
            JoinNow(change.EntityIndex);
        else
            LeaveNow(change.EntityIndex);
    }
    _pending.clear();
    _world->OnSetLockChanged(false);
}

bool EntitySet::Matches(std::int32_t entityIndex, const IPool* ignoredExcluded) const {
    for (const IPool* pool : _included)
        if (!pool->Has(entityIndex))
            return false;
    for (const IPool* pool : _excluded)
        if (pool != ignoredExcluded && pool->Has(entityIndex))
            return false;
    return true;
}

void EntitySet::Join(std::int32_t entityIndex) {
    const auto at = static_cast<std::size_t>(entityIndex);
    if (at >= _wanted.size())
        _wanted.resize(at + 1 + at / 2, 0);
    _wanted[at] = 1;
    if (_locks > 0)
        _pending.push_back({entityIndex, true});
    else
        JoinNow(entityIndex);
}

void EntitySet::Leave(std::int32_t entityIndex) {
    if (static_cast<std::size_t>(entityIndex) < _wanted.size())
        _wanted[static_cast<std::size_t>(entityIndex)] = 0;
    if (_locks > 0)
        _pending.push_back({entityIndex, false});
    else
        LeaveNow(entityIndex);
}

void EntitySet::JoinNow(std::int32_t entityIndex) {
    if (Contains(entityIndex))
        return;
    if (static_cast<std::size_t>(entityIndex) >= _sparse.size())
        _sparse.resize(
            static_cast<std::size_t>(entityIndex) + 1 + static_cast<std::size_t>(entityIndex) / 2,
            -1);
    _dense.push_back(entityIndex);
    _sparse[entityIndex] = static_cast<std::int32_t>(_dense.size()) - 1;
}

void EntitySet::LeaveNow(std::int32_t entityIndex) {
    if (!Contains(entityIndex))
        return;
    std::int32_t slot = _sparse[entityIndex];
    std::int32_t last = static_cast<std::int32_t>(_dense.size()) - 1;
    if (slot != last) {
        std::int32_t moved = _dense[last];
        _dense[slot] = moved;
        _sparse[moved] = slot;
    }
    _dense.pop_back();
    _sparse[entityIndex] = -1;
}

void EntitySet::Clear() {
    _dense.clear();
    _sparse.clear();
    _wanted.clear();
    _pending.clear();
}

}  // namespace engine::ecs
