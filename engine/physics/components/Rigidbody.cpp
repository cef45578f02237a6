/*
 * Keeps a rigid body's settings and routes its motion calls either to the physics world or to
 * local pending state, depending on whether _world is set. Setters that validate do so first, then
 * store the value and forward it to the live body, so a refused value changes neither copy.
 * Velocities differ: once simulated they are read from and written to the world alone, and the
 * pending fields are left untouched.
 */
#include "engine/physics/components/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/physics/world/PhysicsWorld.h"

using engine::core::ErrorPrefix;

namespace engine::physics::components {

namespace {
// The finite test is needed as well as the sign test, because NaN < 0 is false and NaN would
// otherwise pass.
void CheckNonNegative(float v, const char* name) {
    if (!std::isfinite(v) || v < 0)
        throw std::invalid_argument(ErrorPrefix<Rigidbody>() + name + " must be zero or positive");
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0)
        throw std::invalid_argument(ErrorPrefix<Rigidbody>() + "mass must be positive");
    _mass = mass;
    if (_world)
        _world->SetMass(_body, mass);
}

void Rigidbody::SetDrag(float drag) {
    CheckNonNegative(drag, "drag");
    _drag = drag;
    if (_world)
        _world->SetDrag(_body, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    CheckNonNegative(angularDrag, "angular drag");
    _angularDrag = angularDrag;
    if (_world)
        _world->SetAngularDrag(_body, angularDrag);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (_world)
        _world->SetUseGravity(_body, useGravity);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    _isKinematic = isKinematic;
    if (_world)
        _world->SetType(_body, isKinematic ? world::BodyType::Kinematic : world::BodyType::Dynamic);
}

void Rigidbody::SetConstraints(std::uint32_t flags) {
    // Masks off the known freeze bits; anything left over is an unknown flag, so zero passes and
    // clears all constraints.
    if ((flags & ~std::uint32_t(FreezeAll)) != 0)
        throw std::invalid_argument(ErrorPrefix<Rigidbody>() + "unknown constraint flags");
    _constraints = flags;
    if (_world)
        _world->SetConstraints(_body, flags);
}

void Rigidbody::SetCollisionGroup(int group) {
    _collisionGroup = group;
    if (_world)
        _world->SetCollisionGroup(_body, group);
}

core::Vector3 Rigidbody::Velocity() const {
    if (_world)
        return _world->GetVelocity(_body);
    // A kinematic body reads as zero here, but the pending value is kept and shows again if the
    // flag is cleared before simulation starts.
    return _isKinematic ? core::Vector3::Zero() : _pendingVelocity;
}

void Rigidbody::SetVelocity(core::Vector3 velocity) {
    if (_world) {
        _world->SetVelocity(_body, velocity);
        return;
    }
    _pendingVelocity = velocity;
    // Set even for a zero velocity, so an explicit write of zero differs from no write.
    _velocityWritten = true;
}

core::Vector3 Rigidbody::AngularVelocity() const {
    if (_world)
        return _world->GetAngularVelocity(_body);
    return _isKinematic ? core::Vector3::Zero() : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(core::Vector3 velocity) {
    if (_world) {
        _world->SetAngularVelocity(_body, velocity);
        return;
    }
    _pendingAngularVelocity = velocity;
    _velocityWritten = true;
}

void Rigidbody::AddForce(core::Vector3 force, ForceMode mode) {
    if (_world) {
        _world->AddForce(_body, force, mode);
        return;
    }
    if (_isKinematic)
        return;
    switch (mode) {
        case ForceMode::Force:
            // Uses the mass at call time: force 10 at mass 2 adds 5, and a later SetMass does not
            // rescale it.
            _pendingAcceleration += force / _mass;
            break;
        case ForceMode::Acceleration:
            _pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            // Goes straight into the pending velocity, so Velocity() reflects an impulse at once,
            // unlike the accelerations above.
            _pendingVelocity += force / _mass;
            _velocityWritten = true;
            break;
        case ForceMode::VelocityChange:
            _pendingVelocity += force;
            _velocityWritten = true;
            break;
    }
}

}  // namespace engine::physics::components
