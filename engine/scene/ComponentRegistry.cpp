/*
 * Files components by their dynamic type into buckets of live and enabled ones, and into shared
 * lists for starting and updating. Each component stores its own place in every list, so adding
 * and removing need no search; removal leaves a null hole that is squeezed out later, when no walk
 * is running. JoinLive and JoinEnabled enter a component, LeaveEnabled and LeaveLive take it out
 * again. Listeners and queries are matched against a whole bucket by testing one live sample, and
 * wait in an untested list while there is none.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <typeinfo>

#include "engine/scene/GameObject.h"

namespace engine::scene {

namespace Impl {

void SlotList::Add(Component& c) {
    std::uint32_t& slot = c._slots[_kind];
    if (slot != NO_SLOT)
        return;
    slot = static_cast<std::uint32_t>(_items.size());
    _items.push_back(&c);
}

void SlotList::Remove(Component& c) {
    std::uint32_t& slot = c._slots[_kind];
    if (slot == NO_SLOT)
        return;
    // A null keeps the other entries' indexes valid, so whoever reads the list has to skip nulls.
    _items[slot] = nullptr;
    slot = NO_SLOT;
    ++_holes;
    // Compacts once holes exceed half the entries: of 5, the second removal does nothing (4 > 5
    // fails), the third compacts (6 > 5).
    if (_walking == 0 && _holes * 2 > _items.size())
        Compact();
}

bool SlotList::Contains(const Component& c) const {
    return c._slots[_kind] != NO_SLOT;
}

// Resets every listed component's slot too; a stale one would make a later Add return early.
void SlotList::Clear() {
    for (Component* c : _items)
        if (c)
            c->_slots[_kind] = NO_SLOT;
    _items.clear();
    _holes = 0;
}

void SlotList::EndWalk() {
    if (--_walking == 0 && _holes * 2 > _items.size())
        Compact();
}

// Moves survivors down in order and rewrites their slots: [A, null, B] becomes [A, B], with B's
// slot going from 2 to 1.
void SlotList::Compact() {
    std::size_t kept = 0;
    for (Component* c : _items)
        if (c) {
            c->_slots[_kind] = static_cast<std::uint32_t>(kept);
            _items[kept++] = c;
        }
    _items.resize(kept);
    _holes = 0;
}

}  // namespace Impl

ComponentRegistry::ComponentRegistry() {
    static_assert(sizeof(Component::_slots) / sizeof(Component::_slots[0]) == Impl::SLOT_KINDS,
                  "a component has one place per registry list");
}
ComponentRegistry::~ComponentRegistry() = default;

Impl::TypeBucket& ComponentRegistry::BucketOf(Component& c) {
    if (c._bucket)
        return *c._bucket;
    std::type_index type(typeid(c));
    auto it = _byType.find(type);
    if (it == _byType.end()) {
        // Held by pointer, so the addresses kept in _byType and in components survive growth of
        // _buckets.
        _buckets.push_back(std::make_unique<Impl::TypeBucket>(type));
        Impl::TypeBucket& made = *_buckets.back();
        for (const Impl::ListenerEntry& l : _listeners)
            if (l.Test(&c))
                made.Listeners.push_back(l.Listener);
        it = _byType.emplace(type, &made).first;
    }
    c._bucket = it->second;
    return *it->second;
}

// Settles listeners that were registered while the bucket had no live component to test.
void ComponentRegistry::TestListeners(Impl::TypeBucket& bucket, Component& sample) {
    for (const Impl::ListenerEntry& l : bucket.Untested)
        if (l.Test(&sample))
            bucket.Listeners.push_back(l.Listener);
    bucket.Untested.clear();
}

void ComponentRegistry::JoinLive(Component& c) {
    Impl::TypeBucket& bucket = BucketOf(c);
    if (!bucket.Untested.empty())
        TestListeners(bucket, c);
    // Checked before Add, so LiveChanges counts real entries only, while Changes rises on every
    // call.
    if (!bucket.Live.Contains(c))
        ++bucket.LiveChanges;
    bucket.Live.Add(c);
    ++bucket.Changes;
}

void ComponentRegistry::LeaveLive(Component& c) {
    LeaveEnabled(c);
    _start.Remove(c);
    _moved.Remove(c);
    if (c._bucket) {
        if (c._bucket->Live.Contains(c))
            ++c._bucket->LiveChanges;
        c._bucket->Live.Remove(c);
        ++c._bucket->Changes;
    }
}

void ComponentRegistry::JoinEnabled(Component& c) {
    // Must come first: it sets c._bucket, used next, and settles untested listeners before they
    // are notified below.
    JoinLive(c);
    Impl::TypeBucket& bucket = *c._bucket;
    if (bucket.Enabled.Contains(c))
        return;
    bucket.Enabled.Add(c);
    ++bucket.Changes;
    // The frame never starts or updates Transforms.
    if (&c != &c.GetTransform()) {
        if (!c._started)
            _start.Add(c);
        if (!c._noUpdate)
            _update.Add(c);
        if (!c._noLateUpdate)
            _late.Add(c);
    }
    // A copy: a listener may add or remove listeners.
    std::vector<IComponentListener*> listeners = bucket.Listeners;
    // Told last, when the lists already hold the component.
    for (IComponentListener* l : listeners)
        l->OnComponentEnabled(c);
}

void ComponentRegistry::LeaveEnabled(Component& c) {
    if (!c._bucket || !c._bucket->Enabled.Contains(c))
        return;
    Impl::TypeBucket& bucket = *c._bucket;
    std::vector<IComponentListener*> listeners = bucket.Listeners;
    // Told before the removal, so the component still counts as enabled during the call.
    for (IComponentListener* l : listeners)
        l->OnComponentDisabled(c);
    bucket.Enabled.Remove(c);
    ++bucket.Changes;
    _start.Remove(c);
    _update.Remove(c);
    _late.Remove(c);
}

void ComponentRegistry::AddListener(IComponentListener& listener, IsA test) {
    _listeners.push_back({&listener, test});
    for (auto& bucket : _buckets) {
        Component* sample = nullptr;
        for (std::size_t i = 0; i < bucket->Live.Extent() && !sample; ++i)
            sample = bucket->Live.At(i);
        if (!sample)
            bucket->Untested.push_back({&listener, test});
        else if (test(sample))
            bucket->Listeners.push_back(&listener);
    }
}

void ComponentRegistry::RemoveListener(IComponentListener& listener) {
    auto same = [&](const Impl::ListenerEntry& e) { return e.Listener == &listener; };
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), same), _listeners.end());
    for (auto& bucket : _buckets) {
        auto& l = bucket->Listeners;
        l.erase(std::remove(l.begin(), l.end(), &listener), l.end());
        auto& u = bucket->Untested;
        u.erase(std::remove_if(u.begin(), u.end(), same), u.end());
    }
}

// Tests the query's leftover buckets, then those created since the last call: with BucketsSeen 3
// and 5 buckets, indexes 3 and 4. A match is stored with the offset found on the sample.
void ComponentRegistry::Refresh(Query& q, std::ptrdiff_t (*offsetOf)(Component*)) {
    auto test = [&](Impl::TypeBucket* bucket) {
        Component* sample = nullptr;
        for (std::size_t i = 0; i < bucket->Live.Extent() && !sample; ++i)
            sample = bucket->Live.At(i);
        // False means undecided, not a mismatch; the bucket is tried again on the next Refresh.
        if (!sample)
            return false;
        std::ptrdiff_t offset = offsetOf(sample);
        if (offset != NOT_A)
            q.Matches.push_back({bucket, offset});
        return true;
    };
    std::vector<Impl::TypeBucket*> untested;
    for (Impl::TypeBucket* bucket : q.Untested)
        if (!test(bucket))
            untested.push_back(bucket);
    for (; q.BucketsSeen < _buckets.size(); ++q.BucketsSeen)
        if (!test(_buckets[q.BucketsSeen].get()))
            untested.push_back(_buckets[q.BucketsSeen].get());
    q.Untested = std::move(untested);
}

}  // namespace engine::scene
