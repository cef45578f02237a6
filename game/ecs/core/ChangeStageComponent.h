#pragma once
// Event: the requested next stage; only on the stage entity, removed once applied.
#include "game/ecs/core/EGameStage.h"

namespace game::ecs::core {

struct ChangeStageComponent {
    EGameStage Value;
};

}  // namespace game::ecs::core
