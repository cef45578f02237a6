/*
 * Ties the level's stored snapshot to its stage and to the app's life. AppLeaving only marks the
 * stage entity for saving, while Tick and Dispose remove the snapshot through the state service.
 * The flag set by AppLeaving decides what Dispose does, so a close must be reported before
 * disposal.
 */
#include "game/services/state/LiveSavePoint.h"

#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/SaveGameEventComponent.h"

namespace game::services::state {

using ecs::core::EGameStage;

namespace {
// Null before the pipeline has made the stage entity.
engine::ecs::Entity StageEntity(engine::ecs::World& world) {
    auto set = world.GetFilter<engine::ecs::Inc<ecs::core::GameStageComponent>>();
    return set.Count() > 0 ? set.GetEntity(0) : engine::ecs::Entity();
}
}  // namespace

LiveSavePoint::LiveSavePoint(std::shared_ptr<engine::ecs::World> world,
                             std::shared_ptr<IGameStateService<ecs::save::GameState>> state)
    : _world(std::move(world)), _state(std::move(state)) {}

bool LiveSavePoint::AppLeaving(bool closing) {
    // Once set, the flag stays set, and it is recorded before the early returns so that Dispose
    // sees a close even when nothing is saved.
    _closing = _closing || closing;
    engine::ecs::Entity stage = StageEntity(*_world);
    if (stage.IsNull())
        return false;
    const EGameStage value = stage.Get<ecs::core::GameStageComponent>().Value;
    if (value != EGameStage::Play && value != EGameStage::Pause)
        return false;
    stage.Get<ecs::core::SaveGameEventComponent>();
    return true;
}

void LiveSavePoint::Tick() {
    if (_ended)
        return;
    engine::ecs::Entity stage = StageEntity(*_world);
    if (stage.IsNull() ||
        !ecs::core::IsLevelEnded(stage.Get<ecs::core::GameStageComponent>().Value))
        return;
    // Limits the removal to one, though later ticks still find the level ended.
    _ended = true;
    _state->Remove();
}

void LiveSavePoint::Dispose() {
    if (_disposed)
        return;
    _disposed = true;
    if (!_closing)
        _state->Remove();
}

}  // namespace game::services::state
