/*
 * Rebuilds the cached level state from the world and asks the state service to store it. Each
 * handled event walks the uid-bearing entities, skips those on their way out, and lets SaveState
 * copy the components before the view fills the gaps.
 */
#include "game/ecs/save/SaveGameSystem.h"

#include "engine/scene/Transform.h"
#include "game/ecs/core/AidKitComponent.h"
#include "game/ecs/core/CameraComponent.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"
#include "game/ecs/core/IsDestroyedComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PickupableComponent.h"

namespace game::ecs::save {

using namespace game::ecs::core;

SaveGameSystem::SaveGameSystem(engine::ecs::World& world,
                               services::state::IGameStateService<GameState>& gameStateService,
                               std::string levelName)
    : ReactiveSystem(world),
      _gameStateService(gameStateService),
      _uidFilter(world.GetFilter<engine::ecs::Inc<UIdComponent>>()),
      _levelName(std::move(levelName)) {}

bool SaveGameSystem::IsLeaving(engine::ecs::Entity entity) {
    // A kit that has lost its PickupableComponent counts as collected even before it gets a
    // clean-up delay.
    return entity.Has<IsDelayCleanUpComponent>() || entity.Has<IsDestroyedComponent>() ||
           (entity.Has<AidKitComponent>() && !entity.Has<PickupableComponent>());
}

// The event's entity is only a trigger and its contents do not matter; two entities carrying the
// event cause two full rebuilds.
void SaveGameSystem::Execute(engine::ecs::Entity) {
    GameState& state = _gameStateService.GetData();
    // Starting from an empty list drops the records of entities that have gone since the last
    // save.
    state.SaveState = std::vector<SaveState>();
    state.Level = _levelName.empty() ? std::nullopt : std::optional<std::string>(_levelName);
    for (std::int32_t i : engine::ecs::SetWalk(_uidFilter.Set())) {
        engine::ecs::Entity entity = _uidFilter.GetEntity(i);
        if (IsLeaving(entity))
            continue;
        SaveState record;
        record.WriteState(entity);
        if (entity.Has<CameraComponent>())
            record.IsCamera = true;
        if (entity.Has<LinkComponent>()) {
            // The link can outlive its view; the record is then kept with whatever the components
            // supplied.
            if (ILinkable* view = entity.Get<LinkComponent>().View.Get()) {
                const engine::scene::Transform& t = view->GetTransform();
                // Must run after WriteState, so that a position or rotation component wins over
                // the view's transform.
                if (!record.Position)
                    record.Position = t.Position();
                if (!record.Rotation)
                    record.Rotation = t.Rotation();
            }
        }
        state.SaveState->push_back(std::move(record));
    }
    // Called once the list is complete, because the service stores the cached object that was
    // edited in place.
    _gameStateService.Save();
}

}  // namespace game::ecs::save
