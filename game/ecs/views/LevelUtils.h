#pragma once
// LevelUtils: geometry helpers for placing things on a level's ground.
#include <random>

#include "engine/core/Vector3.h"

namespace game::ecs::views {

struct LevelUtils {
    /// (x uniform in [pos1.x, pos2.x], 0, z uniform in [pos1.z, pos2.z]), bounds included;
    /// the caller owns the generator so runs can be replayed.
    static engine::core::Vector3 CalculateRandomPosition(engine::core::Vector3 pos1,
                                                         engine::core::Vector3 pos2,
                                                         std::mt19937& random);
    /// (center.x + cos(angle) * radius, center.y, center.z + sin(angle) * radius); radians.
    static engine::core::Vector3 RandomPositionFromCircleArea(engine::core::Vector3 center,
                                                              float radius, float angle);
    /// pos1.x < x < pos2.x and pos2.z < z < pos1.z, all strict; pos1 is the corner with the
    /// smaller x and the larger z.
    static bool ValidatePoint(engine::core::Vector3 position, engine::core::Vector3 pos1,
                              engine::core::Vector3 pos2);
};

}  // namespace game::ecs::views
