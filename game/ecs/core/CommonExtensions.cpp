/*
 * Plain arithmetic helpers that do not clamp, so a value outside the source range gives a result
 * outside the target range.
 */
#include "game/ecs/core/CommonExtensions.h"

#include "engine/core/Mathf.h"

namespace game::ecs::core {

float CommonExtensions::Remap01(std::int32_t value, std::int32_t max) {
    // Integer division would round every fraction of a bar to 0 or 1.
    return static_cast<float>(value) / static_cast<float>(max);
}

float CommonExtensions::Remap01(float value, float max) {
    return value / max;
}

float CommonExtensions::Remap(float value, float from1, float to1, float from2, float to2) {
    // Mapping 5 from 0..10 to 100..200 gives 100 + 5 / 10 * 100 = 150.
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

engine::core::Vector2 CommonExtensions::GetDirection(engine::core::Vector2 v) {
    return {engine::core::Mathf::Sign(v.x), engine::core::Mathf::Sign(v.y)};
}

}  // namespace game::ecs::core
