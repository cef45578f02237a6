/*
 * Keeps a set's visible members steady during a walk and settles the changes once it ends. Nested
 * locks are counted, and only the first and last reach the world. Changes that would disturb the
 * view pass through KeepView first, called by the pool for its own set and by Join for the others.
 */
#include "engine/ecs/EntitySet.h"

#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/World.h"

using engine::core::ErrorPrefix;

namespace engine::ecs {

EntitySet::EntitySet(World& world, std::vector<IPool*> included, std::vector<IPool*> excluded)
    : _world(&world), _included(std::move(included)), _excluded(std::move(excluded)) {
    // With at most 6 types, a link that omits its own pool needs at most 5 entries, the size of
    // SetLink::Others.
    if (_included.empty() || _included.size() > 4 || _excluded.size() > 2)
        throw std::logic_error(ErrorPrefix<EntitySet>() +
                               "A set includes 1 to 4 types and excludes at most 2");
    if (_included.size() == 1 && _excluded.empty())
        _own = _included.front();
    _view = &Members();
}

const IndexArray& EntitySet::Members() const {
    return _own ? _own->Entities() : _dense;
}

void EntitySet::ThrowOutOfRange(std::int32_t index) const {
    throw std::out_of_range(ErrorPrefix<EntitySet>() + "Index " + std::to_string(index) +
                            " is out of range; the set holds " + std::to_string(Count()) +
                            " entities");
}

void EntitySet::Lock() {
    if (_locks++ > 0)
        return;
    _world->OnSetLockChanged(true);
    if (_own)
        _own->_lockedOwnSet = this;
}

void EntitySet::Unlock() {
    if (_locks <= 0)
        throw std::logic_error(ErrorPrefix<EntitySet>() + "Unlock without a matching Lock");
    if (--_locks > 0)
        return;
    if (_own)
        _own->_lockedOwnSet = nullptr;
    ApplyLeaves();
    _view = &Members();
    _walked.Clear();
    _world->OnSetLockChanged(false);
}

void EntitySet::KeepView() {
    if (_view == &_walked)
        return;
    _walked.Assign(Members());
    _view = &_walked;
}

void EntitySet::BeforeJoinWhileLocked() {
    // The copy must come first, because applying leaves moves members within the array the walk
    // may still read.
    KeepView();
    ApplyLeaves();
}

void EntitySet::NoteLeftInSlotOrder() {
    for (std::int32_t slot = 0; slot < _leftInSlotOrder; ++slot)
        _left.PushBack(_dense[static_cast<std::uint32_t>(slot)]);
    // No slot equals -1, so later leaves in this batch go to the list.
    _leftInSlotOrder = -1;
}

void EntitySet::ApplyLeaves() {
    const auto counted = static_cast<std::uint32_t>(_leftInSlotOrder > 0 ? _leftInSlotOrder : 0);
    if (counted + _left.Size() == _dense.Size()) {
        // Every member left: whatever the order, none remains, and their marks already read
        // as "not a member".
        _dense.Clear();
    } else if (counted + _left.Size() > 0) {
        NoteLeftInSlotOrder();
        // LeftMark undoes itself: slot 1 is marked -3, and LeftMark(-3) is 1. With members 7, 4,
        // 9, where 7 then 4 left, 9 fills slot 0, then slot 1 is dropped.
        for (std::int32_t index : _left)
            RemoveAt(index, LeftMark(_sparse[index]));
    }
    _left.Clear();
    _leftInSlotOrder = 0;
}

void IPool::KeepOwnSetsView() {
    _lockedOwnSet->KeepView();
    // Later changes under this lock then skip the copy.
    _lockedOwnSet = nullptr;
}

SetLink EntitySet::LinkFrom(const IPool& pool) {
    SetLink link{this, {}, 0, 0};
    for (IPool* p : _included)
        if (p != &pool)
            link.Others[link.Count++] = p;
    link.Needed = link.Count;
    for (IPool* p : _excluded)
        if (p != &pool)
            link.Others[link.Count++] = p;
    return link;
}

void EntitySet::Clear() {
    _dense.Clear();
    _sparse.Clear();
    _walked.Clear();
    _left.Clear();
    _leftInSlotOrder = 0;
}

}  // namespace engine::ecs
