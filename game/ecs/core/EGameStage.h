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

/// A level that has reached Complete or Lose stays there: its end sequence is running or done,
/// and going back to Play would let a dead player walk on.
constexpr bool IsLevelEnded(EGameStage stage) {
    return stage == EGameStage::Complete || stage == EGameStage::Lose;
}

}  // namespace game::ecs::core
