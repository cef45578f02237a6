/*
 * Turns a pose into mesh draws by computing a world matrix per joint and hanging one scaled
 * primitive on each. Both public functions go through JointMatrices, so a matrix from JointMatrix
 * lines up with the drawn part when pose, world and height are the same. The shape table and the
 * matrix array share one index, the Joint value.
 */
#include "engine/render/CharacterRig.h"

#include <array>
#include <map>

namespace engine::render {

using anim::Joint;
using anim::JOINT_COUNT;
using core::Quaternion;
using core::Vector3;

namespace {

struct PartShape {
    PrimitiveMesh Mesh;
    Vector3 Offset;  // from the joint pivot, rest pose
    Vector3 Scale;
    bool Limb;
};

// Rows follow the Joint order. A joint added without a row would still compile, with a
// value-initialised shape.
const std::array<PartShape, JOINT_COUNT>& Shapes() {
    static const std::array<PartShape, JOINT_COUNT> shapes = {{
        {PrimitiveMesh::Capsule, {0, 0.05f, 0}, {0.42f, 0.16f, 0.34f}, false},  // hips
        {PrimitiveMesh::Capsule, {0, 0.3f, 0}, {0.52f, 0.3f, 0.4f}, false},     // torso
        {PrimitiveMesh::Sphere, {0, 0.2f, 0}, {0.38f, 0.38f, 0.38f}, false},    // head
        {PrimitiveMesh::Capsule, {0, -0.3f, 0}, {0.15f, 0.3f, 0.15f}, true},    // arm L
        {PrimitiveMesh::Capsule, {0, -0.3f, 0}, {0.15f, 0.3f, 0.15f}, true},    // arm R
        {PrimitiveMesh::Capsule, {0, -0.42f, 0}, {0.19f, 0.42f, 0.19f}, true},  // leg L
        {PrimitiveMesh::Capsule, {0, -0.42f, 0}, {0.19f, 0.42f, 0.19f}, true},  // leg R
    }};
    return shapes;
}

// World matrices of every joint pivot; parents come before children in the enum.
std::array<Matrix4x4, JOINT_COUNT> JointMatrices(const anim::Pose& pose, const Matrix4x4& world,
                                                 float height) {
    std::array<Matrix4x4, JOINT_COUNT> m;
    // The height scale stands left of the root offset, so it stretches that too: at height 2 an
    // offset of 0.1 moves the rig 0.2.
    Matrix4x4 root =
        world * Matrix4x4::Scale(Vector3::One() * height) *
        Matrix4x4::TRS(pose.RootOffset, Quaternion::Euler(pose.RootEuler), Vector3::One());
    for (int i = 0; i < JOINT_COUNT; ++i) {
        auto joint = static_cast<Joint>(i);
        const anim::JointInfo& info = anim::RigJoint(joint);
        Matrix4x4 local =
            Matrix4x4::TRS(info.Position, Quaternion::Euler(pose[joint]), Vector3::One());
        // Reads the parent's finished entry, which is why the loop must run in enum order. The
        // hips start from the root instead, so their Parent is not used as an index.
        m[std::size_t(i)] = (joint == Joint::Hips ? root : m[std::size_t(info.Parent)]) * local;
    }
    return m;
}

}  // namespace

// Walks the whole rig for one joint, so asking for several repeats the work.
Matrix4x4 JointMatrix(const anim::Pose& pose, Joint joint, const Matrix4x4& world, float height) {
    return JointMatrices(pose, world, height)[std::size_t(joint)];
}

void AppendCharacter(const anim::Pose& pose, const Matrix4x4& world,
                     const std::shared_ptr<const Material>& material, const CharacterLook& look,
                     int layer, std::vector<MeshDraw>& out) {
    auto joints = JointMatrices(pose, world, look.Height);
    std::shared_ptr<const Material> limb = material;
    if (material) {
        // Tints a copy, since the caller's material is shared. At shade 0.75 a red of 0.8 becomes
        // 0.6; alpha is kept.
        auto shaded = std::make_shared<Material>(*material);
        shaded->Color = {material->Color.r * look.LimbShade, material->Color.g * look.LimbShade,
                         material->Color.b * look.LimbShade, material->Color.a};
        limb = shaded;
    }
    for (int i = 0; i < JOINT_COUNT; ++i) {
        const PartShape& s = Shapes()[std::size_t(i)];
        MeshDraw d;
        d.Mesh = s.Mesh;
        // The offset is applied inside the joint's rotation, so an arm centred 0.3 below its pivot
        // swings around that pivot. The part's scale stays out of the joint matrices and never
        // reaches child joints.
        d.Model = joints[std::size_t(i)] * Matrix4x4::TRS(s.Offset, {}, s.Scale);
        d.MaterialRef = s.Limb ? limb : material;
        d.Layer = layer;
        out.push_back(std::move(d));
    }
}

}  // namespace engine::render
