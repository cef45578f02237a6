#pragma once
// ReactiveSystem<T> and ReactiveSystem<T1, T2>: the base of the event-handling systems.
//
// Each pass handles every entity that carries the event T once and then removes T from it
// (unless DeleteEvent() is false). The set is locked for the walk and its size taken first,
// so entities that receive T during the walk are handled in the next pass. When Execute
// throws, the lock is released, the event being handled stays on its entity, and the error
// propagates; the next pass handles that entity again. Entries whose entity was destroyed
// or lost T earlier in the same walk are skipped: there is nothing left to handle.
//
// Derived systems are built with the world (their sets are requested from it at once):
//
//   class GameStageSystem final : public ReactiveSystem<ChangeStageComponent> {
//   public:
//       using ReactiveSystem::ReactiveSystem;
//   protected:
//       void Execute(engine::ecs::Entity entity) override { ... }
//   };
#include <cstdint>

#include "engine/ecs/World.h"
#include "game/ecs/core/IEcsUpdateSystem.h"

namespace game::ecs::core {

template <class... T>
class ReactiveSystem;

template <class T>
class ReactiveSystem<T> : public IEcsUpdateSystem {
public:
    using EventFilter = engine::ecs::Filter<engine::ecs::Inc<T>>;

    explicit ReactiveSystem(engine::ecs::World& world)
        : _world(&world), _reactiveFilter(world.GetFilter<engine::ecs::Inc<T>>()) {}

    void Run() final {
        const EventFilter& filter = ReactiveFilter();
        std::int32_t count = filter.Count();
        engine::ecs::SetLock lock(filter.Set());
        for (std::int32_t i = 0; i < count; ++i) {
            engine::ecs::Entity entity = filter.GetEntity(i);
            if (!entity.IsAlive() || !entity.template Has<T>())
                continue;
            if (EntityFilter(entity))
                Execute(entity);
            if (DeleteEvent() && entity.IsAlive())
                entity.template Del<T>();
        }
    }

protected:
    /// The world's set of entities that have T.
    virtual const EventFilter& ReactiveFilter() const { return _reactiveFilter; }
    /// Whether to handle this entity; the event is removed either way when DeleteEvent().
    virtual bool EntityFilter(engine::ecs::Entity) { return true; }
    /// Whether to remove T from each entity after handling it.
    virtual bool DeleteEvent() const { return true; }
    /// Handles one entity that carries T.
    virtual void Execute(engine::ecs::Entity entity) = 0;

    engine::ecs::World& GetWorld() const { return *_world; }

private:
    engine::ecs::World* _world;
    EventFilter _reactiveFilter;
};

template <class T1, class T2>
class ReactiveSystem<T1, T2> : public IEcsUpdateSystem {
public:
    using FirstFilter = engine::ecs::Filter<engine::ecs::Inc<T1>>;
    using SecondFilter = engine::ecs::Filter<engine::ecs::Inc<T2>>;

    explicit ReactiveSystem(engine::ecs::World& world)
        : _world(&world),
          _reactiveFilter(world.GetFilter<engine::ecs::Inc<T1>>()),
          _reactiveFilter2(world.GetFilter<engine::ecs::Inc<T2>>()) {}

    /// Walks the first set with Execute(entity, true), then the second with Execute(entity, false).
    void Run() final {
        Walk<T1>(ReactiveFilter(), true);
        Walk<T2>(ReactiveFilter2(), false);
    }

protected:
    virtual const FirstFilter& ReactiveFilter() const { return _reactiveFilter; }
    virtual const SecondFilter& ReactiveFilter2() const { return _reactiveFilter2; }
    virtual bool EntityFilter(engine::ecs::Entity) { return true; }
    virtual bool DeleteEvent() const { return true; }
    /// `added` is true for entities of the first set and false for those of the second.
    virtual void Execute(engine::ecs::Entity entity, bool added) = 0;

    engine::ecs::World& GetWorld() const { return *_world; }

private:
    template <class E, class F>
    void Walk(const F& filter, bool added) {
        std::int32_t count = filter.Count();
        engine::ecs::SetLock lock(filter.Set());
        for (std::int32_t i = 0; i < count; ++i) {
            engine::ecs::Entity entity = filter.GetEntity(i);
            if (!entity.IsAlive() || !entity.template Has<E>())
                continue;
            if (EntityFilter(entity))
                Execute(entity, added);
            if (DeleteEvent() && entity.IsAlive())
                entity.template Del<E>();
        }
    }

    engine::ecs::World* _world;
    FirstFilter _reactiveFilter;
    SecondFilter _reactiveFilter2;
};

}  // namespace game::ecs::core
