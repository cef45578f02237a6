#pragma once
// 4x4 float matrix, column-major (m[column * 4 + row]) as OpenGL takes it. Column vectors:
// p' = M * p, so A * B applies B first.
#include <array>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::render {

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(core::Vector3 position, core::Quaternion rotation, core::Vector3 scale);
    static Matrix4x4 Translate(core::Vector3 t) { return TRS(t, {}, core::Vector3::One()); }
    static Matrix4x4 Scale(core::Vector3 s) { return TRS({}, {}, s); }
    /// Left-handed perspective looking down +Z into GL clip space (z -1 at near, +1 at far).
    /// fovY in degrees, aspect = width / height, 0 < zNear < zFar.
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    /// Left-handed orthographic box into GL clip space.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear,
                                  float zFar);

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Transforms a point with the perspective divide.
    core::Vector3 MultiplyPoint(core::Vector3 p) const;
    /// Transforms a point assuming the last row is (0, 0, 0, 1).
    core::Vector3 MultiplyPoint3x4(core::Vector3 p) const;
    core::Vector3 MultiplyVector(core::Vector3 v) const;
    /// General inverse; a singular matrix gives the identity.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
};

}  // namespace engine::render
