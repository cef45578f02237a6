#pragma once
// Rebuilds the live level snapshot when an entity carries SaveGameEventComponent: the cached
// GameState's list is replaced by one SaveState per entity with a uid (in the set's order),
// then the state service stores it. The event is removed after handling.
#include "engine/ecs/World.h"
#include "game/ecs/core/ReactiveSystem.h"
#include "game/ecs/core/SaveGameEventComponent.h"
#include "game/ecs/core/UIdComponent.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"

namespace game::ecs::save {

class SaveGameSystem final : public core::ReactiveSystem<core::SaveGameEventComponent> {
public:
    /// The service must outlive the system.
    SaveGameSystem(engine::ecs::World& world,
                   services::state::IGameStateService<GameState>& gameStateService);

protected:
    void Execute(engine::ecs::Entity entity) override;

private:
    services::state::IGameStateService<GameState>& _gameStateService;
    engine::ecs::Filter<engine::ecs::Inc<core::UIdComponent>> _uidFilter;
};

}  // namespace game::ecs::save
