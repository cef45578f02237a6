/*
 * Picks and tests points on a level's ground plane, working on x and z. The random source comes
 * from the caller and is advanced only by CalculateRandomPosition.
 */
#include "game/ecs/views/LevelUtils.h"

#include <cmath>
#include <utility>

namespace game::ecs::views {

using engine::core::Vector3;

namespace {

// Both bounds included, whichever is the larger.
float Between(float a, float b, std::mt19937& random) {
    if (b < a)
        std::swap(a, b);
    // Equal bounds return without drawing, so the generator does not advance and later draws in a
    // replayed run depend on this.
    if (a == b)
        return a;
    float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    float v = a + (b - a) * t;
    // Float rounding in the sum can land just above b, so the result is capped.
    return v > b ? b : v;
}

}  // namespace

// x is drawn before z; swapping them changes the positions a given seed yields.
Vector3 LevelUtils::CalculateRandomPosition(Vector3 pos1, Vector3 pos2, std::mt19937& random) {
    float x = Between(pos1.x, pos2.x, random);
    float z = Between(pos1.z, pos2.z, random);
    return {x, 0.0f, z};
}

Vector3 LevelUtils::RandomPositionFromCircleArea(Vector3 center, float radius, float angle) {
    return {center.x + std::cos(angle) * radius, center.y, center.z + std::sin(angle) * radius};
}

// With pos1 (-5, 0, 5) and pos2 (5, 0, -5), the origin passes but x = 5 fails.
bool LevelUtils::ValidatePoint(Vector3 position, Vector3 pos1, Vector3 pos2) {
    return pos1.x < position.x && position.x < pos2.x && pos2.z < position.z && position.z < pos1.z;
}

}  // namespace game::ecs::views
