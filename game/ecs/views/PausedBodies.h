#pragma once
// PausedBodies: holds a view's physics bodies still while the level is paused. Hold() makes
// each body kinematic (so neither gravity, springs nor pushes move it) after noting its
// velocities and kinematic flag; Release() gives every held body back exactly what it had, so
// a ball swinging when the pause came swings on from the same point at the same speed. Holding
// an already held set, or releasing one that holds nothing, changes nothing. Bodies destroyed
// meanwhile are skipped.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/components/Rigidbody.h"

namespace game::ecs::views {

class PausedBodies {
public:
    void Hold(const std::vector<engine::physics::components::Rigidbody*>& bodies);
    void Release();
    bool Holding() const { return _holding; }

private:
    struct Held {
        engine::core::Ref<engine::physics::components::Rigidbody> Body;
        engine::core::Vector3 Velocity;
        engine::core::Vector3 AngularVelocity;
        bool WasKinematic = false;
    };
    std::vector<Held> _held;
    bool _holding = false;
};

}  // namespace game::ecs::views
