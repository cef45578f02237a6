#pragma once
// Filter<Inc<...>, Exc<...>>: a typed view of an EntitySet (1 to 4 included component types,
// up to 2 excluded), obtained from World::GetFilter. Cheap to copy; valid as long as the
// world lives. Example:
//
//   auto enemies = world.GetFilter<Inc<EnemyComponent, LinkComponent>, Exc<EcsDisableComponent>>();
//   for (std::int32_t i : enemies.Walk()) {          // the set is locked for the loop
//       LinkComponent& link = enemies.Get<LinkComponent>(i);
//       Entity e = enemies.GetEntity(i);
//   }
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/ErrorText.h"
#include "engine/ecs/EntitySet.h"
#include "engine/ecs/Pool.h"

namespace engine::ecs {

template <class... T>
struct Inc {};
template <class... T>
struct Exc {};

/// Locks a set for a range-for over its indices 0 .. Count()-1 as counted when it began.
class SetWalk {
public:
    explicit SetWalk(EntitySet& set) : _lock(set), _count(set.Count()) {}

    struct Iterator {
        std::int32_t Index;
        std::int32_t operator*() const { return Index; }
        Iterator& operator++() {
            ++Index;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return Index != o.Index; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {_count}; }

private:
    SetLock _lock;
    std::int32_t _count;
};

template <class IncL, class ExcL = Exc<>>
class Filter;

template <class... I, class... E>
class Filter<Inc<I...>, Exc<E...>> {
    static_assert(sizeof...(I) >= 1 && sizeof...(I) <= 4, "an entity set includes 1 to 4 types");
    static_assert(sizeof...(E) <= 2, "an entity set excludes at most 2 types");

public:
    /// An empty filter; only IsValid() may be called until one from a world is assigned.
    Filter() = default;

    bool IsValid() const { return _set != nullptr; }
    std::int32_t Count() const { return _set->Count(); }
    /// Throws std::out_of_range for an index outside 0 .. Count()-1.
    Entity GetEntity(std::int32_t index) const { return _set->GetEntity(index); }

    /// The value of included data component C of the entity at `index`.
    template <class C>
    [[gnu::always_inline]] C& Get(std::int32_t index) const {
        static_assert((std::is_same_v<C, I> || ...), "the component is not included in the set");
        static_assert(!IS_TAG<C>, "tags have no value");
        if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(_set->Count()))
            ThrowBadAccess(index, TypeName<C>());
        Pool<C>* pool = std::get<Pool<C>*>(_pools);
        std::int32_t slot = pool->SlotOf(_set->IndexAt(index));
        if (slot < 0)
            ThrowBadAccess(index, TypeName<C>());
        return pool->ValueAt(slot);
    }

    EntitySet& Set() const { return *_set; }
    /// Locks the set for a range-for over its indices.
    SetWalk Walk() const { return SetWalk(*_set); }
    /// Locks the set until the returned guard is destroyed.
    SetLock Lock() const { return SetLock(*_set); }

private:
    friend class World;
    Filter(EntitySet* set, Pool<I>*... pools) : _set(set), _pools(pools...) {}

    // Out of line, so Get stays small enough to inline into every walk.
    [[noreturn, gnu::noinline, gnu::cold]] void ThrowBadAccess(std::int32_t index,
                                                               std::string_view type) const {
        (void)_set->GetEntity(index);  // throws the range error for an index outside the set
        throw std::logic_error(engine::core::ErrorPrefix<Filter>() +
                               _set->GetEntity(index).ToString() + " no longer has " +
                               std::string(type) + " (removed while the set is walked)");
    }

    EntitySet* _set = nullptr;
    std::tuple<Pool<I>*...> _pools{};
};

}  // namespace engine::ecs
