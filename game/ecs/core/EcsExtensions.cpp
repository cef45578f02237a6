/*
 * Finds entities through world filters and wraps the stage, view and event steps that systems
 * share. A stage change is only recorded here: SetStage finds the stage entity through
 * GetGameStage and leaves a request on it, without touching GameStageComponent.
 */
#include "game/ecs/core/EcsExtensions.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/ChangeStageComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/PointerDownComponent.h"
#include "game/ecs/core/PointerDragComponent.h"
#include "game/ecs/core/PointerUpComponent.h"
#include "game/ecs/core/TimerTickEventComponent.h"
#include "game/ecs/core/UIdComponent.h"

using engine::core::ErrorPrefix;

namespace game::ecs::core {

using engine::ecs::Entity;
using engine::ecs::Inc;
using engine::ecs::World;

void EcsExtensions::SetStage(World& world, EGameStage value) {
    GetGameStage(world).Get<ChangeStageComponent>().Value = value;
}

Entity EcsExtensions::GetGameStage(World& world) {
    auto stages = world.GetFilter<Inc<GameStageComponent>>();
    // Checked first because an empty set has no entity 0 to return.
    if (stages.Count() == 0)
        throw engine::ecs::EcsError(ErrorPrefix<EcsExtensions>() +
                                    "There is no stage entity: no entity has GameStageComponent");
    return stages.GetEntity(0);
}

void EcsExtensions::LinkView(Entity entity, ILinkable* view) {
    if (!view)
        throw std::invalid_argument(ErrorPrefix<EcsExtensions>() + "Can't link " +
                                    entity.ToString() + ": the view is missing");
    view->Link(entity);
}

Entity EcsExtensions::GetEntityWithUid(World& world, utils::Uid uid) {
    auto uids = world.GetFilter<Inc<UIdComponent>>();
    // The same position i addresses both the component and its entity within the filter.
    for (std::int32_t i : uids.Walk())
        if (uids.Get<UIdComponent>(i).Value == uid)
            return uids.GetEntity(i);
    // Unlike GetGameStage, a miss does not throw, so callers must test for the null entity.
    return Entity();
}

void EcsExtensions::DeclareOneFrameEvents(engine::ecs::Systems& systems) {
    // These removal steps join the runner's list at this point, so call this after adding the
    // systems that read the events.
    systems.OneFrame<TimerTickEventComponent>()
        .OneFrame<PointerUpComponent>()
        .OneFrame<PointerDragComponent>()
        .OneFrame<PointerDownComponent>();
}

}  // namespace game::ecs::core
