/*
 * Checks the camera's mapping between world, viewport and screen, and the culling volume made from
 * its matrix, with no scene or renderer involved. Most tests run over one table of cameras,
 * building a projection from settings, position, rotation and screen size, then comparing it with
 * geometry worked out independently or with its own inverse. Screen points count pixels from the
 * bottom left and carry the depth along the view in z, which is what lets a point be taken back to
 * the world. The frustum test feeds a view-projection matrix into sphere checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Frustum.h"

using namespace engine::render;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;

namespace {

// Compares each component against an absolute tolerance, so callers choose one to suit the unit:
// world units, pixels or viewport fractions.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

struct CameraCase {
    const char* Name;
    CameraSettings Settings;
    Vector3 Position;
    Quaternion Rotation;
    Vector2 Screen;
};

CameraSettings Perspective(float fov) {
    CameraSettings s;
    s.FieldOfView = fov;
    return s;
}

CameraSettings Ortho(float size) {
    CameraSettings s;
    s.Orthographic = true;
    s.OrthographicSize = size;
    return s;
}

// Takes the settings by value, so it can wrap Perspective() or Ortho() inside the table and change
// only the viewport.
CameraSettings WithRect(CameraSettings s, Rect r) {
    s.ViewportRect = r;
    return s;
}

// The last case covers a viewport that does not start at the screen's corner: on 1000 x 500 its
// rectangle spans x from 500 to 1000 and y from 0 to 500, giving an aspect of 1 rather than 2.
const CameraCase CASES[] = {
    {"perspective at the origin", Perspective(60), {0, 0, 0}, Quaternion::Identity(), {540, 960}},
    {"perspective of the level camera",
     Perspective(45),
     {-10, 12, -8},
     Quaternion::Euler(52, 51, 0),
     {540, 960}},
    {"wide perspective, landscape",
     Perspective(90),
     {3, 1, -2},
     Quaternion::Euler(10, -30, 5),
     {1920, 1080}},
    {"orthographic looking down", Ortho(10), {0, 20, 0}, Quaternion::Euler(90, 0, 0), {540, 960}},
    {"orthographic turned", Ortho(4), {5, 5, 5}, Quaternion::Euler(35, 225, 0), {800, 600}},
    {"perspective in the right half",
     WithRect(Perspective(60), {0.5f, 0, 0.5f, 1}),
     {0, 2, -5},
     Quaternion::Euler(15, 0, 0),
     {1000, 500}},
};

}  // namespace

TEST(CameraProjection, WorldToScreenToWorldRoundTrips) {
    const Vector3 points[] = {{0, 0, 5}, {1.5f, -2, 9}, {-3, 4, 20}, {0.2f, 0.1f, 1}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.Name);
        CameraProjection cam(c.Settings, c.Position, c.Rotation, c.Screen);
        for (Vector3 local : points) {
            // Points given in the camera's frame, so every case sees them in front.
            Vector3 world = c.Position + c.Rotation * local;
            Vector3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            // The allowance grows with depth, from 0.004 at depth 1 to 0.042 at depth 20, because
            // under perspective the same error in pixels covers more of the world farther away.
            ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f * (1 + local.z));
            Vector3 vp = cam.WorldToViewportPoint(world);
            // Pixels get a looser tolerance than viewport fractions, since a fraction's rounding
            // error is multiplied by up to 1920 on the way to the screen.
            ExpectNear(cam.ViewportToScreenPoint(vp), screen, 1e-2f);
            ExpectNear(cam.ScreenToViewportPoint(screen), vp, 1e-5f);
            ExpectNear(cam.ViewportToWorldPoint(vp), world, 2e-3f * (1 + local.z));
        }
    }
}

TEST(CameraProjection, ViewportCornersMeetTheViewEdges) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.Name);
        CameraProjection cam(c.Settings, c.Position, c.Rotation, c.Screen);
        const float depth = 10.0f;
        // Half the view's height at this depth. For a 60 degree field of view it is 10 * tan(30) =
        // 5.77, and on 540 x 960 half the width is then 3.25. An orthographic view has its size as
        // half height at every depth.
        float halfH =
            c.Settings.Orthographic
                ? c.Settings.OrthographicSize
                : depth * std::tan(c.Settings.FieldOfView * 0.5f * engine::core::Mathf::DEG2RAD);
        float halfW = halfH * cam.Aspect();
        Vector3 topRight = c.Position + c.Rotation * Vector3(halfW, halfH, depth);
        ExpectNear(cam.WorldToViewportPoint(topRight), {1, 1, depth}, 1e-4f);
        Vector3 bottomLeft = c.Position + c.Rotation * Vector3(-halfW, -halfH, depth);
        ExpectNear(cam.WorldToViewportPoint(bottomLeft), {0, 0, depth}, 1e-4f);
        // Viewport (1, 1) must land on the corner of the camera's own rectangle, which is the
        // screen's corner only when the rectangle reaches it.
        Rect px = cam.PixelRect();
        ExpectNear(cam.WorldToScreenPoint(topRight), {px.X + px.Width, px.Y + px.Height, depth},
                   0.05f);
    }
}

TEST(CameraProjection, ScreenAxesPointRightAndUp) {
    CameraProjection cam(Perspective(60), {0, 0, 0}, Quaternion::Identity(), {540, 960});
    Vector3 centre = cam.WorldToScreenPoint({0, 0, 10});
    ExpectNear(centre, {270, 480, 10}, 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, centre.x);  // +X is right
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 10}).y, centre.y);  // +Y is up, origin bottom-left
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -10}).z, 0.0f);     // behind: negative depth
}

TEST(CameraProjection, AspectFollowsThePixelRectUnlessSet) {
    CameraProjection portrait(Perspective(60), {}, {}, {540, 960});
    EXPECT_FLOAT_EQ(portrait.Aspect(), 540.0f / 960.0f);
    CameraSettings s = Ortho(5);
    // With a size of 5 and an aspect of 2 the view reaches 5 up and 10 across, so (10, 5) is its
    // top right corner although the screen is portrait.
    s.Aspect = 2.0f;
    CameraProjection fixed(s, {}, {}, {540, 960});
    EXPECT_FLOAT_EQ(fixed.Aspect(), 2.0f);
    // Orthographic size is half the view's height whatever the distance.
    ExpectNear(fixed.WorldToViewportPoint({10, 5, 3}), {1, 1, 3}, 1e-5f);
    ExpectNear(fixed.WorldToViewportPoint({10, 5, 300}), {1, 1, 300}, 1e-5f);
    // An empty screen would make the aspect 0 / 0; the expected result is 1, which keeps NaN out
    // of the matrices.
    CameraProjection empty(Perspective(60), {}, {}, {0, 0});
    EXPECT_FLOAT_EQ(empty.Aspect(), 1.0f);
}

TEST(CameraProjection, RaysLeaveThroughTheirPixel) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.Name);
        CameraProjection cam(c.Settings, c.Position, c.Rotation, c.Screen);
        Rect px = cam.PixelRect();
        // Off centre by different amounts on each axis, so a flipped or swapped axis shows: a
        // flipped y would come back at 0.2 of the height.
        Vector2 pixel{px.X + px.Width * 0.3f, px.Y + px.Height * 0.8f};
        Ray ray = cam.ScreenPointToRay(pixel);
        EXPECT_NEAR(ray.Direction.Magnitude(), 1.0f, 1e-4f);
        Vector3 along = ray.Origin + ray.Direction * 7.0f;
        Vector3 back = cam.WorldToScreenPoint(along);
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
    }
}

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsWhatItCannot) {
    CameraProjection cam(Perspective(60), {0, 0, 0}, Quaternion::Identity(), {540, 960});
    Frustum f(cam.ViewProjection());
    struct Case {
        Vector3 Centre;
        float Radius;
        bool Visible;
    };
    // At depth 10 the right edge is at x = 3.25, so the sphere at 4 with radius 1 crosses it. Near
    // the camera, radius 0.1 reaches depth 0.2 and stays short of the near plane, while 0.5
    // reaches 0.6.
    const Case cases[] = {
        {{0, 0, 10}, 0.5f, true},     // straight ahead
        {{0, 0, -10}, 0.5f, false},   // behind
        {{0, 0, 0.1f}, 0.1f, false},  // wholly before the near plane (0.3)
        {{0, 0, 0.1f}, 0.5f, true},   // reaches through it
        {{50, 0, 10}, 1.0f, false},   // far to the right
        {{4.0f, 0, 10}, 1.0f, true},  // just past the right edge, but its radius reaches in
        {{0, 0, 2000}, 1.0f, false},  // beyond the far plane (1000)
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.SphereVisible(c.Centre, c.Radius), c.Visible) << c.Centre << " r " << c.Radius;
    // Orthographic boxes too (the shadow map's light box).
    Frustum box(Matrix4x4::Orthographic(-5, 5, -5, 5, 0.1f, 20));
    // No view matrix is applied, so the points are already in the box's space, with depth along
    // +z. This sphere lies within x of 5; the next one reaches in only to 6.5.
    EXPECT_TRUE(box.SphereVisible({4, -4, 10}, 0.5f));
    EXPECT_FALSE(box.SphereVisible({7, 0, 10}, 0.5f));
}
