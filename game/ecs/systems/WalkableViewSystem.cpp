#include "game/ecs/systems/WalkableViewSystem.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/IsMovingComponent.h"
#include "game/ecs/views/IWalkableView.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

WalkableViewSystem::WalkableViewSystem(std::shared_ptr<engine::ecs::World> world)
    : _world(std::move(world)),
      _walkables(
          _world->GetFilter<engine::ecs::Inc<core::WalkableComponent, core::LinkComponent>>()),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()) {}

void WalkableViewSystem::Run() {
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;
    for (std::int32_t i : _walkables.Walk()) {
        engine::ecs::Entity entity = _walkables.GetEntity(i);
        if (!entity.IsAlive())
            continue;
        core::ILinkable* linked = _walkables.Get<core::LinkComponent>(i).View.Get();
        auto* view = dynamic_cast<views::IWalkableView*>(linked);
        if (!view)
            throw std::logic_error(ErrorPrefix<WalkableViewSystem>() + entity.ToString() +
                                   " has no walkable view");
        if (entity.Has<core::IsMovingComponent>())
            view->SetWalkAnimation();
        else
            view->SetIdleAnimation();
    }
}

}  // namespace game::ecs::systems
