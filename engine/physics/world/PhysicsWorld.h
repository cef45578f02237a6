#pragma once
// PhysicsWorld: one rigid-body simulation stepped in fixed steps by its owner.
//
// Contract
// - Main thread only. Step(dt) advances the simulation by exactly dt seconds (the engine
//   uses 0.02 s); between steps callers read and write bodies freely.
// - After each Step the enter events of that step are available until the next Step:
//   CollisionEnters() for solid pairs that started touching, TriggerEnters() for bodies that
//   started overlapping a trigger. A pair that keeps touching reports nothing more; once it
//   separates, the next touch reports again.
// - Handles: every operation taking a handle of a destroyed or never-created object throws
//   std::invalid_argument, except IsValid and the Destroy calls (which ignore them).
// - Descriptions are validated on entry; an invalid one throws std::invalid_argument naming
//   the field, and nothing is created.
// - Dynamic bodies are moved by the simulation. SetPose teleports a dynamic or static body at
//   once; for a kinematic body it sets the pose the body moves to during the next step, so
//   the body sweeps there and pushes what is in the way.
#include <memory>
#include <vector>

#include "engine/physics/world/PhysicsTypes.h"

namespace engine::physics::world {

class PhysicsWorld {
public:
    static constexpr float FIXED_TIME_STEP = 0.02f;

    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Bodies -------------------------------------------------------------------------------
    BodyHandle CreateBody(const BodyDef& def);
    /// Also destroys the joints and links attached to the body.
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    std::size_t BodyCount() const;

    Vector3 GetPosition(BodyHandle body) const;
    Quaternion GetRotation(BodyHandle body) const;
    /// Both of the above at once, the same values, for one look-up and one conversion.
    void GetPose(BodyHandle body, Vector3& position, Quaternion& rotation) const;
    void SetPose(BodyHandle body, Vector3 position, Quaternion rotation);
    /// Moves any body at once, a kinematic one included: it jumps to the pose without sweeping,
    /// so it pushes nothing on the way and gains no speed from the jump.
    void Teleport(BodyHandle body, Vector3 position, Quaternion rotation);

    /// Linear velocity in m/s. Kinematic and static bodies read zero and ignore writes.
    Vector3 GetVelocity(BodyHandle body) const;
    void SetVelocity(BodyHandle body, Vector3 velocity);
    /// Angular velocity in rad/s about world axes.
    Vector3 GetAngularVelocity(BodyHandle body) const;
    void SetAngularVelocity(BodyHandle body, Vector3 velocity);
    /// See ForceMode. Ignored by kinematic and static bodies. Frozen axes stay unchanged.
    void AddForce(BodyHandle body, Vector3 force, ForceMode mode = ForceMode::Force);

    BodyType GetType(BodyHandle body) const;
    /// Switches between kinematic and dynamic (or to/from static) at run time, keeping the
    /// pose; a body made dynamic starts at rest.
    void SetType(BodyHandle body, BodyType type);
    float GetMass(BodyHandle body) const;
    void SetMass(BodyHandle body, float mass);
    float GetDrag(BodyHandle body) const;
    void SetDrag(BodyHandle body, float drag);
    float GetAngularDrag(BodyHandle body) const;
    void SetAngularDrag(BodyHandle body, float angularDrag);
    bool GetUseGravity(BodyHandle body) const;
    void SetUseGravity(BodyHandle body, bool useGravity);
    std::uint32_t GetConstraints(BodyHandle body) const;
    void SetConstraints(BodyHandle body, std::uint32_t freezeFlags);
    bool IsTrigger(BodyHandle body) const;
    void SetTrigger(BodyHandle body, bool isTrigger);
    int GetCollisionGroup(BodyHandle body) const;
    /// See BodyDef::CollisionGroup. Touches the change ends are over (a later touch reports
    /// again); pairs it allows are found by the next step.
    void SetCollisionGroup(BodyHandle body, int group);
    /// Replaces the body's shapes (validated like BodyDef::Shapes).
    void SetShapes(BodyHandle body, const std::vector<ShapeDef>& shapes);
    /// False for a dynamic body the simulation has put to sleep (at rest, untouched) and for
    /// static bodies; true otherwise. A sleeping body's pose does not change until woken.
    bool IsAwake(BodyHandle body) const;
    /// A disabled body is out of the simulation (no contacts, no motion) but keeps its state.
    bool IsEnabled(BodyHandle body) const;
    void SetEnabled(BodyHandle body, bool enabled);
    std::uint64_t GetUserData(BodyHandle body) const;

    // Joints -------------------------------------------------------------------------------
    JointHandle CreateSpringJoint(const SpringJointDef& def);
    /// Replaces every setting of the joint, including its bodies.
    void SetSpringJoint(JointHandle joint, const SpringJointDef& def);
    SpringJointDef GetSpringJoint(JointHandle joint) const;
    JointHandle CreateLink(const LinkDef& def);
    void DestroyJoint(JointHandle joint);
    bool IsValid(JointHandle joint) const;

    // Simulation ---------------------------------------------------------------------------
    void Step(float dt = FIXED_TIME_STEP);
    const std::vector<CollisionEnter>& CollisionEnters() const;
    const std::vector<TriggerEnter>& TriggerEnters() const;
    Vector3 GetGravity() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::physics::world
