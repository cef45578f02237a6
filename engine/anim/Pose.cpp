/*
 * Supplies the rig's fixed rest layout and joint names, both keyed by the Joint enum, and blends
 * two poses component by component without consulting that layout.
 */
#include "engine/anim/Pose.h"

namespace engine::anim {

// The rows carry no joint name of their own, so they must stay in the order of the Joint enum.
// Positions add up along the parents: the head pivot rests at 0.9 + 0.05 + 0.6 = 1.55 m.
const JointInfo& RigJoint(Joint joint) {
    // Hips at waist height; arms hang from the shoulders, legs from the hips.
    static const std::array<JointInfo, JOINT_COUNT> rig = {{
        {Joint::Hips, {0.0f, 0.9f, 0.0f}},
        {Joint::Hips, {0.0f, 0.05f, 0.0f}},
        {Joint::Torso, {0.0f, 0.6f, 0.0f}},
        {Joint::Torso, {-0.32f, 0.5f, 0.0f}},
        {Joint::Torso, {0.32f, 0.5f, 0.0f}},
        {Joint::Hips, {-0.14f, -0.02f, 0.0f}},
        {Joint::Hips, {0.14f, -0.02f, 0.0f}},
    }};
    return rig[static_cast<std::size_t>(joint)];
}

std::string_view ToString(Joint joint) {
    switch (joint) {
        case Joint::Hips:
            return "Hips";
        case Joint::Torso:
            return "Torso";
        case Joint::Head:
            return "Head";
        case Joint::ArmL:
            return "ArmL";
        case Joint::ArmR:
            return "ArmR";
        case Joint::LegL:
            return "LegL";
        case Joint::LegR:
            return "LegR";
    }
    return "?";
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Pose Pose::Lerp(const Pose& a, const Pose& b, float t) {
    Pose r;
    r.RootOffset = core::Vector3::LerpUnclamped(a.RootOffset, b.RootOffset, t);
    r.RootEuler = core::Vector3::LerpUnclamped(a.RootEuler, b.RootEuler, t);
    for (std::size_t i = 0; i < r.Euler.size(); ++i)
        r.Euler[i] = core::Vector3::LerpUnclamped(a.Euler[i], b.Euler[i], t);
    return r;
}

}  // namespace engine::anim
