#pragma once
// PhysicsSystem: simulates the physics components of every loaded scene in one physics world.
//
// The frame loop calls Step(frameDeltaTime) once per frame, right after the platform events;
// it runs as many fixed 0.02 s steps as the accumulated time holds (at most
// MAX_STEPS_PER_FRAME; time beyond that is dropped so a long stall cannot snowball). Each
// fixed step, on the main thread:
//   1. finds the active, enabled Rigidbody, collider, SpringJoint and RopeLink components and
//      creates, updates or removes their bodies and joints (new components join at the next
//      step; disabled or destroyed ones leave);
//   2. pushes transforms moved by code (a teleport for dynamic and static bodies, the target
//      for kinematic bodies and triggers);
//   3. steps the world and writes the dynamic bodies' poses back to their transforms;
//   4. fires the objects' OnCollisionEnter and OnTriggerEnter streams for the contacts that
//      began in that step. A collision is reported to the collider's object and, when
//      different, its Rigidbody's object, with the other collider's object, its tag and the
//      other body's velocity relative to this one. A trigger entry is reported to the
//      trigger's object (with the entering collider) and to the entering collider's object
//      and Rigidbody object (with the trigger). A handler that throws is logged and the
//      others still run.
// Handlers may change physics (velocity changes, enabling colliders) and destroy objects;
// those changes apply from the next step.
#include <cstddef>
#include <memory>

#include "engine/physics/world/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"

namespace engine::physics::components {

class Collider;

class PhysicsSystem {
public:
    static constexpr float FIXED_DELTA_TIME = world::PhysicsWorld::FIXED_TIME_STEP;
    static constexpr int MAX_STEPS_PER_FRAME = 8;

    explicit PhysicsSystem(scene::SceneManager& scenes, const world::WorldDef& def = {});
    /// Detaches every component it simulates; they keep their settings.
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// Adds `frameDeltaTime` seconds (>= 0) and runs the fixed steps due. Returns how many ran.
    int Step(float frameDeltaTime);
    /// One fixed step (1 to 4 above).
    void FixedStep();

    world::PhysicsWorld& World();
    /// The body that simulates a collider (its Rigidbody's body, or its own static or trigger
    /// body); the null handle when it is not simulated.
    world::BodyHandle BodyOf(const Collider& collider) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, SpringJoint and RopeLink
/// under their class names.
void RegisterPhysicsTypes(assets::TypeRegistry& registry);

}  // namespace engine::physics::components
