#pragma once
// Gate: the entity's T accumulates only while Value is true.

namespace game::ecs::core {

template <class T>
struct ConditionComponent {
    bool Value;
};

}  // namespace game::ecs::core
