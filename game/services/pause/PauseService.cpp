/*
 * Turns a pause flag into a stage request on the shared world and changes no stage itself.
 */
#include "game/services/pause/PauseService.h"

#include "game/ecs/core/EcsExtensions.h"

namespace game::services::pause::Impl {

void PauseService::PauseGame(bool pause) {
    ecs::core::EcsExtensions::SetStage(
        *_world, pause ? ecs::core::EGameStage::Pause : ecs::core::EGameStage::Play);
}

}  // namespace game::services::pause::Impl
