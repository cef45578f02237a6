/*
 * Holds three floats by value, with the arithmetic and geometry that rotations and positions need.
 * Helpers that divide by a length test for a near-zero one first and fall back to a plain result,
 * so callers get a zero vector, a zero angle or the target instead of NaN. Inputs are taken by
 * value and left unchanged; only the compound operators modify their object.
 */
#pragma once
// 3D vector of single-precision components. Left-handed: +X right, +Y up, +Z forward.
#include <cmath>
#include <ostream>

#include "engine/core/Vector2.h"

namespace engine::core {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    /// From a 2D vector, z = 0.
    explicit constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison, component by component; use a distance where rounding must be tolerated.
    constexpr bool operator==(const Vector3&) const = default;

    /// The x and y components.
    constexpr Vector2 XY() const { return {x, y}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; a (near) zero vector stays zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        // The fallback is an exact zero, so callers can detect it by testing SqrMagnitude against
        // 0.
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. Swapping the inputs flips the
    // sign: Right x Up is Forward, Up x Right is Back.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * t;
    }
    // Here t may leave [0, 1] and extrapolate: t = 2 lands as far beyond b as b is from a.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float m = v.Magnitude();
        // A vector within the limit is returned untouched, so it picks up no rounding.
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.Magnitude();
        // Returns the target itself once it is in reach, so a caller can test arrival with ==.
        // From the origin towards (10, 0, 0) with a step of 3 it gives (3, 0, 0). The zero test
        // avoids a division by zero when the step is negative.
        return m <= maxDelta || m == 0.0f ? target : current + d * (maxDelta / m);
    }
    /// Unsigned angle between two directions in degrees, 0 when either is zero.
    static float Angle(Vector3 a, Vector3 b) {
        // Dividing by both lengths means the inputs need not be unit vectors.
        float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f)
            return 0.0f;
        float c = Dot(a, b) / denom;
        // Rounding can carry the cosine slightly outside [-1, 1], where acos returns NaN.
        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
        return std::acos(c) * 57.29577951308232f;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0)
        // is 6 / 4 times (2, 0, 0), which is (3, 0, 0).
        float sq = onNormal.SqrMagnitude();
        return sq < 1e-15f ? Zero() : onNormal * (Dot(v, onNormal) / sq);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        // Removes the part along the normal, so (3, 4, 0) on the ground plane is (3, 0, 0). A
        // near-zero normal leaves v as it is.
        return v - Project(v, planeNormal);
    }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1,
    // 3, 0). fmin ignores a NaN when the other value is a number.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace engine::core
