/*
 * Turns a stage request into Pause or UnPause calls on the linked views, without changing the
 * stage itself.
 */
#include "game/ecs/systems/GamePauseSystem.h"

#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/systems/IPause.h"

namespace game::ecs::systems {

GamePauseSystem::GamePauseSystem(std::shared_ptr<engine::ecs::World> world)
    : ReactiveSystem(*world),
      _world(std::move(world)),
      _linked(_world->GetFilter<engine::ecs::Inc<core::LinkComponent>>()) {}

void GamePauseSystem::Execute(engine::ecs::Entity entity) {
    // This is the stage before the request is applied: a Lose request during Play passes the test
    // and unpauses the views.
    if (core::IsLevelEnded(entity.Get<core::GameStageComponent>().Value))
        return;
    const bool pause = entity.Get<core::ChangeStageComponent>().Value == core::EGameStage::Pause;
    for (std::int32_t i : _linked.Walk()) {
        // A view of any kind may be pausable, so the type is asked, not required.
        auto* pausable = dynamic_cast<IPause*>(_linked.Get<core::LinkComponent>(i).View.Get());
        // A dynamic_cast of a null pointer gives null, so an entity with an empty view is skipped
        // here too.
        if (!pausable)
            continue;
        if (pause)
            pausable->Pause();
        else
            pausable->UnPause();
    }
}

}  // namespace game::ecs::systems
