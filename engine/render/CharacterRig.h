#pragma once
// The skinned character drawn as a rig of primitives: a capsule body, a sphere head, capsule
// arms and legs, each following its joint of an anim::Pose. One material for the whole
// character (swapping it shows, e.g., the damaged look); a darker tint of it for the limbs.
#include <memory>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/render/RenderFrame.h"

namespace engine::render {

struct CharacterLook {
    float Height = 1.0f;  // scale of the whole rig (1 = about 1.8 units tall)
    /// Limbs are the material's colour times this, so the silhouette reads at a glance.
    float LimbShade = 0.75f;
};

/// Appends the posed rig's parts as mesh draws. `world` places the character's feet.
void AppendCharacter(const anim::Pose& pose, const Matrix4x4& world,
                     const std::shared_ptr<const Material>& material, const CharacterLook& look,
                     int layer, std::vector<MeshDraw>& out);

/// World matrix of a joint's pivot for `pose` (for attaching things such as the rope's shackle).
Matrix4x4 JointMatrix(const anim::Pose& pose, anim::Joint joint, const Matrix4x4& world,
                      float height = 1.0f);

}  // namespace engine::render
