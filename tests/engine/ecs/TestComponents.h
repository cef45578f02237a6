#pragma once
// Small component types shared by the engine_ecs tests.
#include <string>

#include "engine/ecs/TypeId.h"

namespace ecstest {

struct Position {
    float X;
    float Y;
};
struct Velocity {
    float X;
    float Y;
};
struct Health {
    int Value;
};
struct Name {
    std::string Value;
};
struct Frozen : engine::ecs::Tag {};
struct Marked : engine::ecs::Tag {};
template <class T>
struct Added : engine::ecs::Tag {};

}  // namespace ecstest
