#pragma once
// ComponentRegistry: the components of the loaded scenes by concrete type, kept up to date as
// they come and go, so the frame's systems and the scene queries never walk the hierarchy or
// cast every component to find theirs.
//
// Two memberships, both maintained by the scene layer itself:
//   live     every component of an object in a loaded scene (inactive objects and disabled
//            components too), from the moment the object is in a loaded scene and complete
//            until it is destroyed or its scene unloads. FindObjectsOfType reads it.
//   enabled  from right after OnEnable until right before OnDisable (the component is
//            enabled on an object active in the hierarchy of a loaded scene).
// Queries by a base type include every derived type; the type test is one dynamic_cast per
// (queried type, concrete type) pair, remembered. Order within a concrete type is the order
// of joining; leaving keeps the order of the others.
//
// Listeners hear of every enabled join and leave of the types they asked for, synchronously
// (a leave is told while the component and its object are still whole).
//
// Main-thread only. Owned by the SceneManager (SceneManager::Components()).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::scene {

class Component;

/// Told when a component of a watched type joins or leaves the enabled set.
class IComponentListener {
public:
    virtual ~IComponentListener() = default;
    virtual void OnComponentEnabled(Component& component) = 0;
    virtual void OnComponentDisabled(Component& component) = 0;
};

namespace Impl {

/// An ordered list whose members know their place: leaving is O(1), the others keep their
/// order, and the holes are closed when no walk is under way.
class SlotList {
public:
    static constexpr std::uint32_t NO_SLOT = 0xffffffffu;

    explicit SlotList(int slotKind) : _kind(slotKind) {}
    void Add(Component& c);
    void Remove(Component& c);
    bool Contains(const Component& c) const;
    /// Entries (holes read as nullptr); stable while walked between BeginWalk and EndWalk.
    std::size_t Extent() const { return _items.size(); }
    Component* At(std::size_t i) const { return _items[i]; }
    std::size_t Count() const { return _items.size() - _holes; }
    void BeginWalk() { ++_walking; }
    /// Takes every member off (not during a walk).
    void Clear();
    void EndWalk();

private:
    void Compact();
    int _kind;
    std::vector<Component*> _items;
    std::size_t _holes = 0;
    int _walking = 0;
};

/// Keeps a list stable for the scope of a walk.
class WalkGuard {
public:
    explicit WalkGuard(SlotList& list) : _list(list) { _list.BeginWalk(); }
    ~WalkGuard() { _list.EndWalk(); }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    SlotList& _list;
};

// Which place of a component a list uses (Component::_slots).
enum SlotKind : int {
    SLOT_LIVE = 0,
    SLOT_ENABLED,
    SLOT_START,
    SLOT_UPDATE,
    SLOT_LATE,
    SLOT_MOVED,
    SLOT_KINDS
};

using IsA = bool (*)(Component*);
struct ListenerEntry {
    IComponentListener* Listener;
    IsA Test;
};

struct TypeBucket {
    explicit TypeBucket(std::type_index type) : Type(type) {}
    std::type_index Type;
    SlotList Live{SLOT_LIVE};
    SlotList Enabled{SLOT_ENABLED};
    std::uint64_t Changes = 0;      // joins and leaves of either list
    std::uint64_t LiveChanges = 0;  // joins and leaves of the live list alone
    std::vector<IComponentListener*> Listeners;
    // Listeners added while the bucket was empty: tested on its next member.
    std::vector<ListenerEntry> Untested;
};

/// A type's own key, without RTTI on the queried side.
template <class T>
struct QueryKey {
    static constexpr char Id = 0;
};

}  // namespace Impl

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Calls `f(T&)` for each enabled component that is a T. The lists stay valid if `f`
    /// enables, disables or destroys components; whether the walk sees those is unspecified.
    template <class T, class F>
    void ForEachEnabled(F&& f) {
        for (const Match& m : MatchesOf<T>()) {
            Impl::WalkGuard guard(m.Bucket->Enabled);
            for (std::size_t i = 0; i < m.Bucket->Enabled.Extent(); ++i)
                if (Component* c = m.Bucket->Enabled.At(i))
                    f(*Cast<T>(c, m.Offset));
        }
    }
    template <class T>
    std::size_t CountEnabled() {
        std::size_t n = 0;
        for (const Match& m : MatchesOf<T>())
            n += m.Bucket->Enabled.Count();
        return n;
    }
    /// Calls `f(T&)` for each live component that is a T (disabled ones and those of inactive
    /// objects too), grouped by concrete type in the order they joined.
    template <class T, class F>
    void ForEachLive(F&& f) {
        for (const Match& m : MatchesOf<T>()) {
            Impl::WalkGuard guard(m.Bucket->Live);
            for (std::size_t i = 0; i < m.Bucket->Live.Extent(); ++i)
                if (Component* c = m.Bucket->Live.At(i))
                    f(*Cast<T>(c, m.Offset));
        }
    }
    /// Every live component that is a T, in no particular order.
    template <class T>
    void CollectLive(std::vector<T*>& out) {
        for (const Match& m : MatchesOf<T>())
            for (std::size_t i = 0; i < m.Bucket->Live.Extent(); ++i)
                if (Component* c = m.Bucket->Live.At(i))
                    out.push_back(Cast<T>(c, m.Offset));
    }

    /// `listener` hears of every T (and derived) joining or leaving the enabled set from now
    /// on; components already enabled are not replayed (walk ForEachEnabled for them). It
    /// must be removed before it is destroyed.
    template <class T>
    void AddListener(IComponentListener& listener) {
        AddListener(listener, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }
    void RemoveListener(IComponentListener& listener);

    // ---- driven by the scene layer ----
    void JoinLive(Component& c);
    void LeaveLive(Component& c);
    void JoinEnabled(Component& c);
    void LeaveEnabled(Component& c);
    /// Components waiting for Start, those whose Update or LateUpdate may do something.
    Impl::SlotList& StartList() { return _start; }
    Impl::SlotList& UpdateList() { return _update; }
    Impl::SlotList& LateUpdateList() { return _late; }
    /// Watched Transforms whose world placement may have changed (Transform::Watch); the
    /// watcher takes them off.
    Impl::SlotList& MovedList() { return _moved; }
    /// Counts every change of parent or of sibling order in the loaded scenes, so mirrors can
    /// tell when the hierarchy they built from may be out of date.
    std::uint64_t HierarchyVersion() const { return _hierarchyVersion; }
    void HierarchyChanged() { ++_hierarchyVersion; }
    /// Counts the joins and leaves of the live and enabled sets by components that are a T
    /// (created, destroyed, enabled, disabled, activated with their objects), so a cache built
    /// from the T enabled under some object can tell when it may be out of date.
    template <class T>
    std::uint64_t MembershipVersion() {
        std::uint64_t sum = 0;
        for (const Match& m : MatchesOf<T>())
            sum += m.Bucket->Changes;
        return sum;
    }

    /// Counts the joins and leaves of the live set alone by components that are a T (created,
    /// destroyed, their scene loaded or unloaded), not enabling, disabling or activation: for a
    /// cache built from every T under some object, active or not.
    template <class T>
    std::uint64_t LiveMembershipVersion() {
        std::uint64_t sum = 0;
        for (const Match& m : MatchesOf<T>())
            sum += m.Bucket->LiveChanges;
        return sum;
    }

private:
    using IsA = Impl::IsA;
    struct Match {
        Impl::TypeBucket* Bucket;
        std::ptrdiff_t Offset;
    };
    struct Query {
        std::vector<Match> Matches;
        // Buckets not yet tested (they were empty when last looked at).
        std::vector<Impl::TypeBucket*> Untested;
        std::size_t BucketsSeen = 0;
    };
    template <class T>
    const std::vector<Match>& MatchesOf() {
        Query& q = _queries[&Impl::QueryKey<T>::Id];
        if (q.BucketsSeen != _buckets.size() || !q.Untested.empty())
            Refresh(q, [](Component* c) -> std::ptrdiff_t {
                T* t = dynamic_cast<T*>(c);
                return t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : NOT_A;
            });
        return q.Matches;
    }
    template <class T>
    static T* Cast(Component* c, std::ptrdiff_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }

    static constexpr std::ptrdiff_t NOT_A = PTRDIFF_MIN;
    void Refresh(Query& q, std::ptrdiff_t (*offsetOf)(Component*));
    void AddListener(IComponentListener& listener, IsA test);
    Impl::TypeBucket& BucketOf(Component& c);
    static void TestListeners(Impl::TypeBucket& bucket, Component& sample);

    std::vector<std::unique_ptr<Impl::TypeBucket>> _buckets;
    std::unordered_map<std::type_index, Impl::TypeBucket*> _byType;
    std::unordered_map<const void*, Query> _queries;
    std::vector<Impl::ListenerEntry> _listeners;
    Impl::SlotList _start{Impl::SLOT_START};
    Impl::SlotList _update{Impl::SLOT_UPDATE};
    Impl::SlotList _late{Impl::SLOT_LATE};
    Impl::SlotList _moved{Impl::SLOT_MOVED};
    std::uint64_t _hierarchyVersion = 0;
};

}  // namespace engine::scene
