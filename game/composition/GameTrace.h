#pragma once
// The trace members of a running level, read from its world: "stage" (its name), "player" and
// "ball" (world positions [x, y, z]), "ballSpeed" (m/s), "hp", "enemies" (enemies not
// killed). Members whose entity or view does not exist (yet) are null.
#include <nlohmann/json.hpp>

#include "engine/ecs/World.h"

namespace game::composition {

nlohmann::json GameTraceMembers(engine::ecs::World& world);

}  // namespace game::composition
