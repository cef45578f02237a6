/*
 * Pins down the conventions of the maths types: angles in degrees, a left-handed space with +Z
 * forward, and the order in which Euler angles apply. Results are mostly compared with a
 * tolerance, and rotations by what they do, since two quaternions of opposite sign turn alike.
 * Inputs that have no proper answer, such as zero vectors and empty ranges, must give a fixed
 * plain result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

using namespace engine::core;

namespace {

// Compares each component by itself and prints both whole vectors on a mismatch.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is 1 or -1 when the rotations match, so the absolute
    // value accepts either sign.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f) << a << " vs " << b;
}

}  // namespace

TEST(Quaternion, PositiveYawTurnsForwardTowardRight) {
    Vector3 v = Quaternion::Euler(0, 51, 0) * Vector3::Forward();
    float rad = 51.0f * Mathf::DEG2RAD;
    // Forward has length 1, so after the turn its sideways part is the sine of the yaw and its
    // forward part the cosine.
    ExpectNear(v, {std::sin(rad), 0.0f, std::cos(rad)});
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_NEAR(Vector3::Angle(v, Vector3::Forward()), 51.0f, 1e-3f);
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Euler must equal the single-axis rotations composed as yaw * pitch * roll.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) *
                          Quaternion::AngleAxis(20, Vector3::Right()) *
                          Quaternion::AngleAxis(10, Vector3::Forward());
    ExpectSameRotation(Quaternion::Euler(20, 30, 10), composed);
    // Positive pitch turns +Z down toward -Y, positive roll turns +X toward +Y.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    // Each of these two checks uses a single angle, so a wrong sign cannot be hidden by the order
    // of the rotations.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
}

TEST(Quaternion, YawFromAtan2MatchesDragDirection) {
    // A drag (x, y) on screen becomes a yaw of atan2(x, y): up is 0, right is 90.
    struct Case {
        float x, y;
        Vector3 expected;
    } cases[] = {
        {0, 1, Vector3::Forward()},
        {1, 0, Vector3::Right()},
        {0, -1, Vector3::Back()},
        {-1, 0, Vector3::Left()},
    };
    for (const auto& c : cases) {
        // The arguments are x then y, the reverse of the usual order, so that the angle is
        // measured from up and grows toward the right: (1, 0) gives 90.
        float yaw = std::atan2(c.x, c.y) * Mathf::RAD2DEG;
        ExpectNear(Quaternion::Euler(0, yaw, 0) * Vector3::Forward(), c.expected);
    }
    // Combined with a camera yaw of 51: a drag up walks at 51, a drag right at 141.
    float yawUp = std::atan2(0.0f, 1.0f) * Mathf::RAD2DEG + 51.0f;
    float yawRight = std::atan2(1.0f, 0.0f) * Mathf::RAD2DEG + 51.0f;
    // The drag adds to the camera's yaw: 0 + 51 = 51 for up and 90 + 51 = 141 for right.
    EXPECT_NEAR(Quaternion::Euler(0, yawUp, 0).EulerAngles().y, 51.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Euler(0, yawRight, 0).EulerAngles().y, 141.0f, 1e-3f);
}

TEST(Quaternion, EulerAnglesReadBack) {
    // Angles are written from 0 up to 360, the range they are read back in: 270 must return as 270
    // and not as -90. The pitches stay clear of 90, where the angles are no longer unique.
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30}, {0, 270, 0},  {45, 0, 0},
                             {350, 5, 0}, {0, 0, 300},  {30, 141, 15}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        ExpectSameRotation(Quaternion::Euler(back), q);
        ExpectNear(back, e, 1e-2f);
    }
    // At gimbal lock the angles differ but the rotation is the same.
    Quaternion locked = Quaternion::Euler(90, 30, 20);
    ExpectSameRotation(Quaternion::Euler(locked.EulerAngles()), locked);
}

TEST(Quaternion, LookRotation) {
    // A zero vector has no direction, so the result is no rotation at all.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
    Vector3 dir = Vector3(1, -2, 3).Normalized();
    Quaternion q = Quaternion::LookRotation(dir);
    ExpectNear(q * Vector3::Forward(), dir);
    // The right axis stays level when its y is 0, which leaves pitch and yaw but no roll.
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);  // no roll
    // Looking straight down still gives a valid rotation onto the direction.
    ExpectNear(Quaternion::LookRotation(Vector3::Down()) * Vector3::Forward(), Vector3::Down());
}

TEST(Quaternion, AngleSlerpAndInverse) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 100, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-3f);
    // Halfway between 10 and 100 degrees is 10 + 90 / 2 = 55.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
    ExpectSameRotation(a * Quaternion::Inverse(a), Quaternion::Identity());
    Vector3 v{1, 2, 3};
    ExpectNear(Quaternion::Inverse(b) * (b * v), v);
    // No rotation can be made around an axis of zero length, so the angle is ignored.
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
}

TEST(Vector3, NormaliseDistanceDotCross) {
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    ExpectNear(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f});
    // The offsets are 3, 4 and 0, and the root of 9 + 16 is 5.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    // 1 x 4 + 2 x -5 + 3 x 6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    // Left-handed cross: right x up = forward.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    // The length is 5, so limiting it to 1 divides each component by 5 and keeps the direction.
    ExpectNear(Vector3::ClampMagnitude({3, 0, 4}, 1.0f), {0.6f, 0, 0.8f});
    // A fraction above 1 stops at the end point instead of running on to 15.
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0});
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
    // The angle to a zero vector is undefined and reads as exactly 0, not as NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
}

TEST(Mathf, ClampRepeatAndAngles) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-2, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    // Wraps upward into the range, -30 + 360 = 330, where a plain remainder would stay negative.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30.0f, 360.0f), 330.0f);
    // The short way round crosses 360: from 350 up to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Both ends are equal, so dividing by the range would divide by zero; the answer is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    // The value climbs to 2 and turns back, so 3 lies one step down from the top, at 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
    // Zero has a sign of its own here, neither 1 nor -1.
    EXPECT_EQ(Mathf::Sign(0.0f), 0.0f);
}

TEST(Color, LerpAndTint) {
    Color c = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Tinting multiplies channel by channel, so white leaves the other colour unchanged.
    EXPECT_EQ(Color::White() * Color::Red(), Color::Red());
    EXPECT_EQ(Color::Red().WithAlpha(0.0f).a, 0.0f);
}
