// Where the shadow lookup may be left out: every pixel a caster's shadow (or the soft edge
// around it) can reach is in the region, pixels far from every shadow are not, and the
// region's boxes split the camera's pixels between the two programs exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowRegion.h"

using namespace engine::render;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;

namespace {

const Vector2 SCREEN{540, 960};

MeshDraw Draw(PrimitiveMesh mesh, Vector3 at, Quaternion rotation, Vector3 scale) {
    MeshDraw d;
    d.Mesh = mesh;
    d.Model = Matrix4x4::TRS(at, rotation, scale);
    return d;
}

// A floor seen from high up at an angle and lit slantwise, with a turned block (its world box
// is far larger than the block), a tall post, and a capsule standing like a character.
RenderFrame Yard() {
    RenderFrame f;
    RenderCamera cam;
    cam.Settings.Orthographic = true;
    cam.Settings.OrthographicSize = 11;
    cam.Settings.NearClip = 1;
    cam.Settings.FarClip = 100;
    cam.Rotation = Quaternion::Euler(60, 30, 0);
    cam.Position = cam.Rotation * Vector3(0, 0, -40);
    f.Cameras.push_back(cam);
    f.Light.Direction = Quaternion::Euler(50, 70, 0) * Vector3::Forward();
    f.Meshes.push_back(Draw(PrimitiveMesh::Plane, {}, Quaternion::Identity(), {1.4f, 1, 2.4f}));
    f.Meshes.push_back(
        Draw(PrimitiveMesh::Cube, {-2, 0.5f, 3}, Quaternion::Euler(0, 40, 0), {7, 1, 0.6f}));
    f.Meshes.push_back(Draw(PrimitiveMesh::Cube, {3, 1.5f, -4}, Quaternion::Identity(), {1, 3, 1}));
    f.Meshes.push_back(
        Draw(PrimitiveMesh::Capsule, {-1, 0.9f, -6}, Quaternion::Identity(), {0.5f, 0.9f, 0.5f}));
    return f;
}

CameraProjection ProjectionOf(const RenderFrame& f) {
    const RenderCamera& cam = f.Cameras[0];
    return CameraProjection(cam.Settings, cam.Position, cam.Rotation, SCREEN);
}

// Whether the ray from `from` toward the light meets `draw`'s box grown by `grow` world units
// (a slab test in the box's own frame).
bool RayMeets(const MeshDraw& draw, Vector3 from, Vector3 towardLight, float grow) {
    const Matrix4x4 toLocal = draw.Model.Inverse();
    const Vector3 o = toLocal.MultiplyPoint3x4(from), d = toLocal.MultiplyVector(towardLight);
    const MeshData& mesh = Primitive(draw.Mesh);
    const float scale[3] = {draw.Model.MultiplyVector({1, 0, 0}).Magnitude(),
                            draw.Model.MultiplyVector({0, 1, 0}).Magnitude(),
                            draw.Model.MultiplyVector({0, 0, 1}).Magnitude()};
    const float lo[3] = {mesh.BoundsMin.x, mesh.BoundsMin.y, mesh.BoundsMin.z};
    const float hi[3] = {mesh.BoundsMax.x, mesh.BoundsMax.y, mesh.BoundsMax.z};
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    float t0 = 1e-4f, t1 = 1e9f;
    for (int k = 0; k < 3; ++k) {
        const float a = lo[k] - grow / scale[k], b = hi[k] + grow / scale[k];
        if (std::fabs(ds[k]) < 1e-9f) {
            if (os[k] < a || os[k] > b)
                return false;
            continue;
        }
        float ta = (a - os[k]) / ds[k], tb = (b - os[k]) / ds[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1;
}

int MarkedCount(const ShadowRegion& r) {
    return int(std::count(r.Marked.begin(), r.Marked.end(), std::uint8_t(1)));
}

}  // namespace

// Floor points in a shadow, or close enough to one that the soft lookup reads a caster's texel
// (1.75 texels: the taps' offset and their bilinear reach), lie on marked tiles; so do points
// on the post's side in the block's shadow. The one-sided floor facing the light casts nothing
// and marks nothing, and most of the floor stays out.
TEST(ShadowRegion, EveryPixelAShadowCanReachIsMarkedAndMostOfTheFloorIsNot) {
    const RenderFrame f = Yard();
    const ShadowFit fit = FitShadow(f, SCREEN);
    ASSERT_TRUE(fit.Enabled);
    EXPECT_EQ(std::count(fit.Casters.begin(), fit.Casters.end(), std::size_t(0)), 0)
        << "the floor faces the light: it is no caster";
    const CameraProjection proj = ProjectionOf(f);
    const ShadowRegion region = FindShadowRegion(f, fit, proj);
    ASSERT_EQ(region.Columns, (540 + SHADOW_REGION_TILE - 1) / SHADOW_REGION_TILE);
    ASSERT_EQ(region.Rows, 960 / SHADOW_REGION_TILE);
    const Vector3 towardLight = fit.LightDirection * -1.0f;
    const float soft = 1.75f / fit.TexelsPerUnit;
    int shadowed = 0, open = 0;
    for (float x = -7; x <= 7; x += 0.05f)
        for (float z = -12; z <= 12; z += 0.05f) {
            const Vector3 p{x, 0, z};
            bool near = false;
            for (std::size_t i = 1; i < f.Meshes.size(); ++i)
                near = near || RayMeets(f.Meshes[i], p, towardLight, soft);
            const Vector3 s = proj.WorldToScreenPoint(p);
            if (s.x < 0 || s.y < 0 || s.x >= 540 || s.y >= 960)
                continue;
            const Rect pixel{s.x, s.y, 0, 0};
            if (near) {
                ++shadowed;
                ASSERT_TRUE(region.Touches(pixel)) << "floor point " << x << ", " << z;
            } else if (!region.Touches(pixel)) {
                ++open;
            }
        }
    EXPECT_GT(shadowed, 500);
    EXPECT_GT(open, shadowed) << "the region is no tighter than the whole floor";
    EXPECT_LT(MarkedCount(region), int(region.Marked.size()) / 2);

    // The post's side facing the block, where the block's shadow falls.
    for (float y = 0.1f; y < 1.0f; y += 0.1f) {
        const Vector3 side{2.5f, y, -4};
        if (RayMeets(f.Meshes[1], side, towardLight, 0.0f)) {
            const Vector3 s = proj.WorldToScreenPoint(side);
            EXPECT_TRUE(region.Touches({s.x, s.y, 0, 0})) << "post side at " << y;
        }
    }
}

// Where the shadows' reach has no bound, nothing is left out.
TEST(ShadowRegion, MarksEveryTileWhereTheShadowsCannotBeBounded) {
    struct Case {
        const char* What;
        void (*Change)(RenderFrame&);
    };
    const Case cases[] = {
        {"light along the ground",
         [](RenderFrame& f) {
             f.Light.Direction = {1, 0, 0.2f};
         }},
        {"caster behind a perspective eye",
         [](RenderFrame& f) {
             RenderCamera& cam = f.Cameras[0];
             cam.Settings.Orthographic = false;
             cam.Settings.NearClip = 0.3f;
             cam.Position = {3, 2, -7};  // right beside the post, looking away from it
             cam.Rotation = Quaternion::Euler(20, 180, 0);
         }},
    };
    for (const Case& c : cases) {
        RenderFrame f = Yard();
        c.Change(f);
        // Whatever the fit makes of it, every caster is drawn into the map.
        ShadowFit fit = FitShadow(f, SCREEN);
        fit.Enabled = true;
        fit.LightDirection = LightDirectionOf(f.Light);
        fit.TexelsPerUnit = 50;
        fit.Casters.clear();
        for (std::size_t i = 1; i < f.Meshes.size(); ++i)
            fit.Casters.push_back(i);
        const ShadowRegion region = FindShadowRegion(f, fit, ProjectionOf(f));
        EXPECT_EQ(MarkedCount(region), int(region.Marked.size())) << c.What;
    }
}

// Boxes of marked and unmarked tiles cover each pixel of the viewport once, with the kind of
// its tile, cut to the viewport's edge; equal runs of neighbouring rows become one box.
TEST(ShadowRegion, BoxesSplitTheViewportOnceByTheMarks) {
    ShadowRegion r;
    r.Viewport = {10, 20, 100, 70};  // 4 x 3 tiles, the last column and row cut short
    r.Columns = 4;
    r.Rows = 3;
    r.Marked = {1, 1, 0, 0,   // bottom row
                1, 1, 0, 1,   //
                0, 1, 1, 1};  // top row
    std::vector<int> hits(100 * 70, 0);
    std::size_t boxes = 0;
    for (bool marked : {true, false})
        for (const PixelBox& b : r.Boxes(marked)) {
            ++boxes;
            ASSERT_GE(b.X, 10);
            ASSERT_GE(b.Y, 20);
            ASSERT_LE(b.X + b.Width, 110);
            ASSERT_LE(b.Y + b.Height, 90);
            for (int y = b.Y; y < b.Y + b.Height; ++y)
                for (int x = b.X; x < b.X + b.Width; ++x) {
                    ++hits[std::size_t((y - 20) * 100 + (x - 10))];
                    const int tile =
                        ((y - 20) / SHADOW_REGION_TILE) * 4 + (x - 10) / SHADOW_REGION_TILE;
                    ASSERT_EQ(r.Marked[std::size_t(tile)] == 1, marked) << x << "," << y;
                }
        }
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }));
    // Marked: the 2 x 2 block at the left, (3, 1), (1..3, 2); unmarked: (2..3, 0), (2, 1),
    // (0, 2).
    EXPECT_EQ(boxes, 6u);
    EXPECT_EQ(r.Boxes(true).front(), (PixelBox{10, 20, 64, 64}));

    // Touches and Covers read only the tiles under a box's part inside the viewport.
    EXPECT_TRUE(r.Covers({0, 0, 30, 30}));
    EXPECT_FALSE(r.Covers({0, 0, 80, 30}));
    EXPECT_FALSE(r.Touches({80, 0, 30, 30}));
    EXPECT_TRUE(r.Touches({80, 0, 30, 60}));
    EXPECT_FALSE(r.Touches({200, 200, 10, 10}));
}
