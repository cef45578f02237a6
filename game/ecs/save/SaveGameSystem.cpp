#include "game/ecs/save/SaveGameSystem.h"

namespace game::ecs::save {

SaveGameSystem::SaveGameSystem(engine::ecs::World& world,
                               services::state::IGameStateService<GameState>& gameStateService)
    : ReactiveSystem(world),
      _gameStateService(gameStateService),
      _uidFilter(world.GetFilter<engine::ecs::Inc<core::UIdComponent>>()) {}

void SaveGameSystem::Execute(engine::ecs::Entity) {
    GameState& state = _gameStateService.GetData();
    state.SaveState = std::vector<SaveState>();
    for (std::int32_t i : engine::ecs::SetWalk(_uidFilter.Set())) {
        SaveState record;
        record.WriteState(_uidFilter.GetEntity(i));
        state.SaveState->push_back(std::move(record));
    }
    _gameStateService.Save();
}

}  // namespace game::ecs::save
