// Where the shadow map lies: over what the camera sees of the receivers, no coarser than the
// screen, drawn from the casters that reach into it and from no others.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/ShadowFit.h"

using namespace engine::render;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;

namespace {

const Vector2 SCREEN{540, 960};

MeshDraw Box(Vector3 at, Vector3 scale, PrimitiveMesh mesh = PrimitiveMesh::Cube) {
    MeshDraw d;
    d.Mesh = mesh;
    d.Model = Matrix4x4::TRS(at, Quaternion::Identity(), scale);
    return d;
}

// An arena as the levels build it: a 12 x 22 floor at y = 0 with a wall round it, three
// blocks on it, seen by an orthographic camera from high up at an angle, lit from above at
// an angle.
RenderFrame Arena() {
    RenderFrame f;
    RenderCamera cam;
    cam.Settings.Orthographic = true;
    cam.Settings.OrthographicSize = 11.2f;
    cam.Settings.NearClip = 1;
    cam.Settings.FarClip = 100;
    cam.Rotation = Quaternion::Euler(60, 0, 0);
    cam.Position = cam.Rotation * Vector3(0, 0, -40);
    f.Cameras.push_back(cam);
    f.Light.Direction = Quaternion::Euler(55, 20, 0) * Vector3::Forward();
    f.Meshes.push_back(Box({0, 0, 0}, {1.2f, 1, 2.2f}, PrimitiveMesh::Plane));
    f.Meshes.push_back(Box({0, 0.5f, 11.3f}, {12, 1, 0.6f}));
    f.Meshes.push_back(Box({0, 0.5f, -11.3f}, {12, 1, 0.6f}));
    f.Meshes.push_back(Box({6.3f, 0.5f, 0}, {0.6f, 1, 22}));
    f.Meshes.push_back(Box({-6.3f, 0.5f, 0}, {0.6f, 1, 22}));
    for (float z : {-4.0f, 0.0f, 4.0f})
        f.Meshes.push_back(Box({1, 0.6f, z}, {1.2f, 1.2f, 1.2f}));
    return f;
}

// Where a world point falls in the map: x, y and depth in 0..1 inside it.
Vector3 InMap(const ShadowFit& fit, Vector3 world) {
    return fit.LightViewProj.MultiplyPoint(world) * 0.5f + Vector3(0.5f, 0.5f, 0.5f);
}

bool Inside(Vector3 p) {
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 0 && p.z <= 1;
}

bool IsCaster(const ShadowFit& fit, std::size_t mesh) {
    for (std::size_t i : fit.Casters)
        if (i == mesh)
            return true;
    return false;
}

}  // namespace

TEST(ShadowFit, CoversEveryFloorPointTheCameraSeesAtTheScreensDensity) {
    RenderFrame f = Arena();
    ShadowFit fit = FitShadow(f, SCREEN);
    ASSERT_TRUE(fit.Enabled);
    const RenderCamera& cam = f.Cameras[0];
    CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, SCREEN);
    int seen = 0;
    for (float sx = 0; sx <= 1.0f; sx += 0.05f)
        for (float sy = 0; sy <= 1.0f; sy += 0.05f) {
            Ray ray = proj.ViewportPointToRay({sx, sy});
            const float t = -ray.Origin.y / ray.Direction.y;
            const Vector3 floor = ray.Origin + ray.Direction * t;
            if (std::fabs(floor.x) > 6 || std::fabs(floor.z) > 11)
                continue;  // off the arena: nothing there receives a shadow
            ++seen;
            EXPECT_TRUE(Inside(InMap(fit, floor))) << floor.x << ", " << floor.z;
            // The tops of the blocks and walls too.
            const Vector3 high =
                ray.Origin + ray.Direction * (-(ray.Origin.y - 1.2f) / ray.Direction.y);
            EXPECT_TRUE(Inside(InMap(fit, high))) << high.x << ", " << high.z;
        }
    EXPECT_GT(seen, 100);
    // 960 px over 22.4 units of view.
    EXPECT_NEAR(fit.TexelsPerUnit, SHADOW_TEXELS_PER_PIXEL * 960.0f / 22.4f, 0.01f);
    EXPECT_LE(fit.Width, MAX_SHADOW_RESOLUTION);
    EXPECT_LE(fit.Height, MAX_SHADOW_RESOLUTION);
    // Much less than the whole 2048 x 2048 map the light used to fill.
    EXPECT_LT(double(fit.Width) * fit.Height, 0.5 * 2048.0 * 2048.0)
        << fit.Width << " x " << fit.Height;
}

TEST(ShadowFit, DrawsTheCastersThatReachIntoTheMapAndNoOthers) {
    RenderFrame f = Arena();
    // Far to the side of the view, across the light from everything seen: culled.
    const std::size_t aside = f.Meshes.size();
    f.Meshes.push_back(Box({60, 0.5f, 0}, {1, 1, 1}));
    // High above the arena toward the light, higher than anything that receives: its shadow
    // falls on the floor in view, so it is drawn and the map's depth reaches back to hold it.
    const Vector3 toLight = -LightDirectionOf(f.Light);
    const Vector3 overhead = Vector3(0, 0.5f, 0) + toLight * 30.0f;
    const std::size_t high = f.Meshes.size();
    f.Meshes.push_back(Box(overhead, {1, 1, 1}));
    // Transparent meshes and materials that cast nothing are left out.
    auto glass = std::make_shared<Material>();
    glass->Transparent = true;
    MeshDraw pane = Box({1, 0.6f, 2}, {1, 1, 1});
    pane.MaterialRef = glass;
    const std::size_t paneIndex = f.Meshes.size();
    f.Meshes.push_back(pane);
    auto noCast = std::make_shared<Material>();
    noCast->CastShadows = false;
    MeshDraw decal = Box({-1, 0.6f, 2}, {1, 1, 1});
    decal.MaterialRef = noCast;
    const std::size_t decalIndex = f.Meshes.size();
    f.Meshes.push_back(decal);

    ShadowFit fit = FitShadow(f, SCREEN);
    ASSERT_TRUE(fit.Enabled);
    EXPECT_FALSE(IsCaster(fit, aside));
    EXPECT_FALSE(IsCaster(fit, paneIndex));
    EXPECT_FALSE(IsCaster(fit, decalIndex));
    ASSERT_TRUE(IsCaster(fit, high));
    EXPECT_TRUE(Inside(InMap(fit, overhead))) << "the overhead caster is clipped";
    for (std::size_t block = 5; block < 8; ++block)
        EXPECT_TRUE(IsCaster(fit, block)) << block;
}

TEST(ShadowFit, AGlidingCameraKeepsTheMapsSizeAndMovesItInWholeTexels) {
    RenderFrame f = Arena();
    // The view must stay within the arena across the glide, so the floor is made larger.
    f.Meshes[0] = Box({0, 0, 0}, {6, 1, 6}, PrimitiveMesh::Plane);
    const ShadowFit a = FitShadow(f, SCREEN);
    const Vector3 point{0.37f, 0, 1.91f};
    for (float shift : {0.013f, 0.29f, 1.7f}) {
        RenderFrame moved = f;
        moved.Cameras[0].Position += Vector3(shift, 0, shift * 0.6f);
        const ShadowFit b = FitShadow(moved, SCREEN);
        ASSERT_TRUE(b.Enabled);
        EXPECT_EQ(b.Width, a.Width);
        EXPECT_EQ(b.Height, a.Height);
        // The same world point sits at the same place within its texel.
        const Vector3 pa = InMap(a, point), pb = InMap(b, point);
        const float tx = pa.x * float(a.Width) - pb.x * float(b.Width);
        const float ty = pa.y * float(a.Height) - pb.y * float(b.Height);
        EXPECT_NEAR(tx, std::round(tx), 0.02f) << "shift " << shift;
        EXPECT_NEAR(ty, std::round(ty), 0.02f) << "shift " << shift;
    }
}

TEST(ShadowFit, APerspectiveViewIsCoveredOnlyWithinTheShadowDistance) {
    RenderFrame f;
    RenderCamera cam;
    cam.Settings.FieldOfView = 60;
    cam.Settings.FarClip = 500;
    cam.Position = {0, 3, -10};
    cam.Rotation = Quaternion::Euler(10, 0, 0);
    f.Cameras.push_back(cam);
    f.Light.ShadowDistance = 30;
    f.Meshes.push_back(Box({0, 0, 0}, {40, 1, 40}, PrimitiveMesh::Plane));  // 400 x 400
    ShadowFit fit = FitShadow(f, SCREEN);
    ASSERT_TRUE(fit.Enabled);
    EXPECT_TRUE(Inside(InMap(fit, {0, 0, 5})));    // 15 units ahead
    EXPECT_FALSE(Inside(InMap(fit, {0, 0, 80})));  // 90 units ahead
}

TEST(ShadowFit, IsOffWithoutACameraALightThatCastsOrAnythingLitInView) {
    struct Case {
        const char* Name;
        void (*Change)(RenderFrame&);
    };
    const Case cases[] = {
        {"shadows off", [](RenderFrame& f) { f.Light.Shadows = false; }},
        {"no camera", [](RenderFrame& f) { f.Cameras.clear(); }},
        {"nothing in view",
         [](RenderFrame& f) {
             for (MeshDraw& d : f.Meshes)
                 d.Model = Matrix4x4::Translate({500, 0, 0}) * d.Model;
         }},
        {"only unlit meshes in view",
         [](RenderFrame& f) {
             auto flat = std::make_shared<Material>();
             flat->Lit = false;
             for (MeshDraw& d : f.Meshes)
                 d.MaterialRef = flat;
         }},
        {"the camera sees another layer",
         [](RenderFrame& f) { f.Cameras[0].Settings.CullingMask = 1u << 5; }},
    };
    EXPECT_TRUE(FitShadow(Arena(), SCREEN).Enabled);
    for (const Case& c : cases) {
        RenderFrame f = Arena();
        c.Change(f);
        ShadowFit fit = FitShadow(f, SCREEN);
        EXPECT_FALSE(fit.Enabled) << c.Name;
        EXPECT_TRUE(fit.Casters.empty()) << c.Name;
    }
}
