#pragma once
// Rigidbody: makes its object (and the colliders on it and on child objects without a body
// of their own) one simulated body.
//
// Data plus API: the fields work without a PhysicsSystem; while a system simulates the body
// (from its first fixed step after the component is enabled), velocity reads and writes and
// AddForce act on the simulation at once. Before that, writes are kept and applied when the
// body is created. Dynamic bodies move their transform after each step; moving the transform
// from code teleports the body; a kinematic body follows its transform and pushes others
// (unless its transform jumps more than 2 m within one fixed step: that is a teleport).
#include <cstdint>

#include "engine/physics/world/PhysicsTypes.h"
#include "engine/scene/GameObject.h"

namespace engine::physics::world {
class PhysicsWorld;
}

namespace engine::physics::components {

class PhysicsSystem;
using world::ForceMode;

/// Combinable freeze flags of Rigidbody::Constraints (the same bits as world::Freeze).
enum RigidbodyConstraints : std::uint32_t {
    None = world::Freeze::NONE,
    FreezePositionX = world::Freeze::POSITION_X,
    FreezePositionY = world::Freeze::POSITION_Y,
    FreezePositionZ = world::Freeze::POSITION_Z,
    FreezeRotationX = world::Freeze::ROTATION_X,
    FreezeRotationY = world::Freeze::ROTATION_Y,
    FreezeRotationZ = world::Freeze::ROTATION_Z,
    FreezePosition = world::Freeze::POSITION,
    FreezeRotation = world::Freeze::ROTATION,
    FreezeAll = world::Freeze::ALL,
};

class Rigidbody : public scene::Component {
public:
    /// Kilograms, > 0 (values <= 0 are refused with std::invalid_argument).
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Per second, >= 0.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    std::uint32_t Constraints() const { return _constraints; }
    void SetConstraints(std::uint32_t flags);
    /// Bodies that share a non-zero group never touch each other (see
    /// world::BodyDef::CollisionGroup); 0, the default, is no group.
    int CollisionGroup() const { return _collisionGroup; }
    void SetCollisionGroup(int group);

    /// m/s in world space.
    core::Vector3 Velocity() const;
    void SetVelocity(core::Vector3 velocity);
    /// rad/s about world axes.
    core::Vector3 AngularVelocity() const;
    void SetAngularVelocity(core::Vector3 velocity);
    /// Force and Acceleration act over the next step; Impulse and VelocityChange at once
    /// (VelocityChange ignores the mass). Ignored while kinematic.
    void AddForce(core::Vector3 force, ForceMode mode = ForceMode::Force);

    /// True while a PhysicsSystem simulates this body.
    bool IsSimulated() const { return _world != nullptr; }

    static void Describe(assets::TypeBuilder<Rigidbody>& type) {
        type.Field("_mass", &Rigidbody::_mass)
            .Field("_drag", &Rigidbody::_drag)
            .Field("_angularDrag", &Rigidbody::_angularDrag)
            .Field("_useGravity", &Rigidbody::_useGravity)
            .Field("_isKinematic", &Rigidbody::_isKinematic)
            .Field("_constraints", &Rigidbody::_constraints)
            .Field("_collisionGroup", &Rigidbody::_collisionGroup);
    }

private:
    friend class PhysicsSystem;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    std::uint32_t _constraints = None;
    int _collisionGroup = 0;

    // Run-time state, not copied.
    world::PhysicsWorld* _world = nullptr;
    world::BodyHandle _body;
    core::Vector3 _pendingVelocity;
    core::Vector3 _pendingAngularVelocity;
    core::Vector3 _pendingAcceleration;  // Force / mass and Acceleration before the body exists
    bool _velocityWritten = false;
};

}  // namespace engine::physics::components
