#pragma once
// The level's stage, held by GameStageComponent on the stage entity.
#include <cstdint>

namespace game::ecs::core {

enum class EGameStage : std::int32_t {
    Start = 0,
    Play = 1,
    Pause = 2,
    Complete = 3,
    Lose = 4,
};

}  // namespace game::ecs::core
