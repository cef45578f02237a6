#pragma once
// Value types of the physics world: handles, creation descriptions and events.
//
// Units: metres, kilograms, seconds; angular velocities in radians per second (the one
// place the engine uses radians, because they are rates rather than poses). Rotations are
// engine quaternions. Every description has defaults that make a valid object, so callers
// fill in only what differs.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::physics::world {

using engine::core::Quaternion;
using engine::core::Vector3;

/// A body of a PhysicsWorld. Small, copyable; the null handle (generation 0) names nothing.
/// A handle outlives its body safely: once the body is destroyed the world reports it invalid.
using BodyHandle = core::Handle<struct BodyTag>;

/// A spring joint or rope link of a PhysicsWorld; null when the generation is 0.
using JointHandle = core::Handle<struct JointTag>;

enum class BodyType {
    Static,     ///< never moves by simulation; level geometry
    Kinematic,  ///< moved only by SetPose, pushes dynamic bodies, is not pushed
    Dynamic,    ///< simulated: gravity, forces, contacts
};

enum class ShapeType { Box, Sphere, Capsule };

/// One collision shape of a body, placed in the body's local frame.
struct ShapeDef {
    ShapeType Type = ShapeType::Box;
    Vector3 Center = Vector3::Zero();
    Quaternion Rotation = Quaternion::Identity();
    /// Box: half the size along each local axis, each > 0.
    Vector3 HalfExtents = {0.5f, 0.5f, 0.5f};
    /// Sphere and capsule radius, > 0.
    float Radius = 0.5f;
    /// Capsule: full height along the local Y axis including both caps, >= 2 * Radius.
    float Height = 2.0f;
};

/// How AddForce interprets its vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next step (scaled by 1/mass)
    Acceleration,    ///< m/s^2, spread over the next step, mass ignored
    Impulse,         ///< N*s, applied now (scaled by 1/mass)
    VelocityChange,  ///< m/s, added now, mass ignored
};

/// Axis locks, combinable bit flags. A frozen position axis keeps its velocity component at
/// zero; a frozen rotation axis keeps the body from turning about that world axis.
namespace Freeze {
inline constexpr std::uint32_t NONE = 0;
inline constexpr std::uint32_t POSITION_X = 1u << 1;
inline constexpr std::uint32_t POSITION_Y = 1u << 2;
inline constexpr std::uint32_t POSITION_Z = 1u << 3;
inline constexpr std::uint32_t ROTATION_X = 1u << 4;
inline constexpr std::uint32_t ROTATION_Y = 1u << 5;
inline constexpr std::uint32_t ROTATION_Z = 1u << 6;
inline constexpr std::uint32_t POSITION = POSITION_X | POSITION_Y | POSITION_Z;
inline constexpr std::uint32_t ROTATION = ROTATION_X | ROTATION_Y | ROTATION_Z;
inline constexpr std::uint32_t ALL = POSITION | ROTATION;
}  // namespace Freeze

struct BodyDef {
    BodyType Type = BodyType::Dynamic;
    Vector3 Position = Vector3::Zero();
    Quaternion Rotation = Quaternion::Identity();
    /// Kilograms, > 0; used only while the body is dynamic.
    float Mass = 1.0f;
    /// Linear drag per second, >= 0: each step divides the velocity by (1 + Drag * dt).
    float Drag = 0.0f;
    /// Angular drag per second, >= 0, applied like Drag to the angular velocity.
    float AngularDrag = 0.05f;
    bool UseGravity = true;
    /// A trigger reports enter events but has no contact response.
    bool IsTrigger = false;
    /// Freeze flags.
    std::uint32_t Constraints = Freeze::NONE;
    float Friction = 0.6f;
    float Restitution = 0.0f;
    /// Shapes in the body frame. A body without shapes collides with nothing but still moves.
    std::vector<ShapeDef> Shapes;
    /// Bodies that share a non-zero group never touch each other (no contact, no event); they
    /// meet every other body as usual. For crowds kept apart by other means (their navigation
    /// agents), where contacts between members would only cost solver time.
    int CollisionGroup = 0;
    /// Free for the owner (the scene layer keeps its component lookup here).
    std::uint64_t UserData = 0;
};

/// Pulls `Body`'s anchor toward the connected anchor when they are farther apart than
/// MaxDistance (and pushes when nearer than MinDistance); inside that range it does nothing.
struct SpringJointDef {
    BodyHandle Body;
    /// Null: the connected anchor is a fixed world point.
    BodyHandle Connected;
    /// In Body's local frame.
    Vector3 Anchor = Vector3::Zero();
    /// In Connected's local frame, or world space when Connected is null.
    Vector3 ConnectedAnchor = Vector3::Zero();
    /// Stiffness in N/m, >= 0.
    float Spring = 10.0f;
    /// Damping in N*s/m along the joint axis, >= 0.
    float Damper = 0.2f;
    /// Metres, 0 <= MinDistance <= MaxDistance.
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;
};

/// One segment of a rope: the two anchors may come closer (the rope slackens) but are never
/// left farther apart than MaxDistance after a step. The two linked bodies do not collide
/// with each other. A chain of these between small bodies makes a rope.
struct LinkDef {
    BodyHandle BodyA;
    BodyHandle BodyB;
    /// In each body's local frame.
    Vector3 AnchorA = Vector3::Zero();
    Vector3 AnchorB = Vector3::Zero();
    /// Metres, >= 0.
    float MaxDistance = 0.0f;
};

struct WorldDef {
    Vector3 Gravity = {0.0f, -9.81f, 0.0f};
    /// Contact solver iterations per step (rope links are solved separately).
    int SolverIterations = 10;
};

/// Two bodies started touching during the last step (neither is a trigger).
struct CollisionEnter {
    BodyHandle A;
    BodyHandle B;
    /// Velocity of A minus velocity of B just before the step that brought them together.
    Vector3 RelativeVelocity = Vector3::Zero();
    /// A contact point in world space and the contact normal pointing from B toward A.
    Vector3 Point = Vector3::Zero();
    Vector3 Normal = Vector3::Zero();
    /// Which of each body's shapes touched (indices into its Shapes).
    int ShapeA = 0;
    int ShapeB = 0;
};

/// A body started overlapping a trigger during the last step.
struct TriggerEnter {
    BodyHandle Trigger;
    BodyHandle Other;
    /// Which of the other body's shapes entered.
    int OtherShape = 0;
};

}  // namespace engine::physics::world

template <>
struct std::hash<engine::physics::world::BodyHandle> {
    std::size_t operator()(const engine::physics::world::BodyHandle& h) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(h.Generation) << 32) | h.Index);
    }
};
