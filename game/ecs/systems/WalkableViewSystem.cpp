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

views::IWalkableView* WalkableViewSystem::Walkable(core::ILinkable* linked) {
    const std::type_info* type = &typeid(*linked);
    char* base = reinterpret_cast<char*>(linked);
    for (const KnownType& k : _known)
        if (k.Type == type)
            return reinterpret_cast<views::IWalkableView*>(base + k.Offset);
    auto* view = dynamic_cast<views::IWalkableView*>(linked);
    // Within an object of one type the walker sits at a fixed distance from the linkable.
    // Types are told apart by the address of their type_info: a type met under another one
    // (from another shared library) is only cast again, which is still right.
    if (view && _known.size() < MAX_KNOWN_TYPES)
        _known.push_back({type, reinterpret_cast<char*>(view) - base});
    return view;
}

void WalkableViewSystem::Run() {
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play)
        return;
    for (std::int32_t i : _walkables.Walk()) {
        engine::ecs::Entity entity = _walkables.GetEntity(i);
        if (!entity.IsAlive())
            continue;
        core::ILinkable* linked = _walkables.Get<core::LinkComponent>(i).View.Get();
        views::IWalkableView* view = linked ? Walkable(linked) : nullptr;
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
