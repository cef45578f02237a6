#pragma once
// Rebuilds the live level snapshot when an entity carries SaveGameEventComponent: the cached
// GameState's list is replaced by one SaveState per entity with a uid (in the set's order),
// the level's name is written with it, then the state service stores it. The event is removed
// after handling.
//
// So that the snapshot gives back the level the player left, a record also carries
//  - the place and turn of the entity's view when the entity has no position or rotation of
//    its own (the live level moves its views, not those components);
//  - IsCamera for the camera's entity (the camera is made again at level start);
//  - the hit points (SaveState::WriteState).
// Entities on their way out are left out: those waiting for their clean-up (a killed enemy, a
// broken block, a fired trigger, a collected kit) or marked destroyed, and aid kits already
// flying to the player. What is missing from a snapshot is gone when it is restored.
#include <string>

#include "engine/ecs/World.h"
#include "game/ecs/core/ReactiveSystem.h"
#include "game/ecs/core/SaveGameEventComponent.h"
#include "game/ecs/core/UIdComponent.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"

namespace game::ecs::save {

class SaveGameSystem final : public core::ReactiveSystem<core::SaveGameEventComponent> {
public:
    /// The service must outlive the system. `levelName` is written as the snapshot's level.
    SaveGameSystem(engine::ecs::World& world,
                   services::state::IGameStateService<GameState>& gameStateService,
                   std::string levelName = {});

    /// True for an entity the snapshot leaves out (see above).
    static bool IsLeaving(engine::ecs::Entity entity);

protected:
    void Execute(engine::ecs::Entity entity) override;

private:
    services::state::IGameStateService<GameState>& _gameStateService;
    engine::ecs::Filter<engine::ecs::Inc<core::UIdComponent>> _uidFilter;
    std::string _levelName;
};

}  // namespace game::ecs::save
