#pragma once
// EcsExtensions: the entity-model helpers shared by the game's systems and views.
#include <string>

#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "game/ecs/core/EGameStage.h"
#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/ILinkable.h"
#include "game/ecs/core/LinkComponent.h"
#include "utils/uid/Uid.h"

namespace game::ecs::core {

struct EcsExtensions {
    /// Requests a stage change: get-or-add ChangeStageComponent on the stage entity and set its
    /// value; a second request before it is handled overwrites the first.
    static void SetStage(engine::ecs::World& world, EGameStage value);
    /// The stage entity: the first entity of the GameStageComponent set. Throws
    /// engine::ecs::EcsError when the world has none.
    static engine::ecs::Entity GetGameStage(engine::ecs::World& world);

    /// Get-or-add T, then get-or-add EventAddComponent<T>; returns T for writing.
    template <class T>
    static T& GetAndFire(engine::ecs::Entity entity) {
        entity.Get<T>();
        entity.Get<EventAddComponent<T>>();
        return entity.Get<T>();
    }

    /// The first entity of the world's set of T, or the null entity when the set is empty.
    template <class T>
    static engine::ecs::Entity GetEntity(engine::ecs::World& world) {
        auto filter = world.GetFilter<engine::ecs::Inc<T>>();
        return filter.Count() > 0 ? filter.GetEntity(0) : engine::ecs::Entity();
    }

    /// Get-or-add LinkComponent, then its view as T (nullptr when there is none; a view of
    /// another type throws).
    template <class T>
    static T* GetView(engine::ecs::Entity entity) {
        return entity.Get<LinkComponent>().Get<T>();
    }

    /// view->Link(entity); throws std::invalid_argument when there is no view.
    static void LinkView(engine::ecs::Entity entity, ILinkable* view);

    /// The first entity of the UIdComponent set, in set order, whose uid equals `uid`; the null
    /// entity when none does.
    static engine::ecs::Entity GetEntityWithUid(engine::ecs::World& world, utils::Uid uid);

    /// Declares the one-frame events in this order: TimerTickEventComponent,
    /// PointerUpComponent, PointerDragComponent, PointerDownComponent.
    static void DeclareOneFrameEvents(engine::ecs::Systems& systems);
};

}  // namespace game::ecs::core
