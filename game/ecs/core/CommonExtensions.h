#pragma once
// CommonExtensions: small numeric helpers shared by the game.
#include <cstdint>

#include "engine/core/Vector2.h"

namespace game::ecs::core {

struct CommonExtensions {
    /// value / max in floating point (a max of 0 gives an infinite or NaN result).
    static float Remap01(std::int32_t value, std::int32_t max);
    static float Remap01(float value, float max);
    /// from2 + (value - from1) / (to1 - from1) * (to2 - from2).
    static float Remap(float value, float from1, float to1, float from2, float to2);
    /// The signs of v's components, each -1, 0 or 1.
    static engine::core::Vector2 GetDirection(engine::core::Vector2 v);
};

}  // namespace game::ecs::core
