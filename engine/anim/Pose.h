#pragma once
// The character rig: a small humanoid of seven joints, each drawn as a primitive by the
// character renderer. A Pose gives every joint a local rotation (Euler degrees, applied on
// top of the rig's rest layout) plus an offset and rotation of the whole body.
#include <array>
#include <string_view>

#include "engine/core/Vector3.h"

namespace engine::anim {

enum class Joint { Hips, Torso, Head, ArmL, ArmR, LegL, LegR };
inline constexpr int JOINT_COUNT = 7;

struct JointInfo {
    Joint Parent;            // Hips is its own parent (the root)
    core::Vector3 Position;  // joint pivot relative to the parent's pivot, rest pose, metres
};

/// Rest layout of the humanoid rig; the character's feet stand at y = 0.
const JointInfo& RigJoint(Joint joint);
std::string_view ToString(Joint joint);

struct Pose {
    core::Vector3 RootOffset;                        // body offset from the object, local units
    core::Vector3 RootEuler;                         // body rotation, degrees
    std::array<core::Vector3, JOINT_COUNT> Euler{};  // per-joint local rotation, degrees

    core::Vector3& operator[](Joint j) { return Euler[static_cast<std::size_t>(j)]; }
    const core::Vector3& operator[](Joint j) const { return Euler[static_cast<std::size_t>(j)]; }

    /// Component-wise interpolation (poses stay within a quarter turn, so this is enough).
    static Pose Lerp(const Pose& a, const Pose& b, float t);
};

}  // namespace engine::anim
