#pragma once
// The level's current stage; only on the stage entity.
#include "game/ecs/core/EGameStage.h"

namespace game::ecs::core {

struct GameStageComponent {
    EGameStage Value;
};

}  // namespace game::ecs::core
