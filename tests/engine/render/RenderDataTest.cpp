/*
 * Exercises the plain data that rendering is built from, with no window or GL context: matrices,
 * primitive meshes and their detail levels, materials, particles, ribbons, camera order, the posed
 * character and PNG images. Each case builds its own values and compares the results with numbers
 * worked out by hand or with a property that must hold across a whole mesh or sweep. Several cases
 * loop over a table of kinds, using SCOPED_TRACE to name the failing row. No case relies on
 * another having run; only the image case writes to disk, and it removes what it wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/Pose.h"
#include "engine/assets/Material.h"
#include "engine/core/Log.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderFrame.h"
#include "tests/support/ScratchDir.h"

using namespace engine::render;
using engine::core::Color;
using engine::core::Quaternion;
using engine::core::Vector3;

// Works out the expected point separately, as scale, then rotation, then translation, so a TRS
// that combines them in another order fails. The uneven scale matters here: with equal factors,
// swapping scale and rotation would go unnoticed.
TEST(Matrix4x4, TrsInverseAndProducts) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 70, -20), {2, 0.5f, 3});
    Vector3 p{0.3f, -1.2f, 4};
    Vector3 q = m.MultiplyPoint3x4(p);
    Vector3 expected =
        Vector3(1, 2, 3) + Quaternion::Euler(10, 70, -20) * Vector3::Scale(p, {2, 0.5f, 3});
    EXPECT_NEAR(q.x, expected.x, 1e-4f);
    EXPECT_NEAR(q.y, expected.y, 1e-4f);
    EXPECT_NEAR(q.z, expected.z, 1e-4f);
    Vector3 back = m.Inverse().MultiplyPoint3x4(q);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    Matrix4x4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    // A zero scale flattens x, so no true inverse exists. Inverse then returns exactly the
    // identity, and callers get finite numbers instead of a division by zero.
    Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1});
    EXPECT_EQ(singular.Inverse().m, Matrix4x4::Identity().m);
}

TEST(Mesh, PrimitivesHaveTheirUnitSizesAndUnitNormals) {
    struct Case {
        PrimitiveMesh Mesh;
        Vector3 Min, Max;
    };
    // Sizes differ by kind: capsule and cylinder are 2 units tall, the plane is 10 by 10, and the
    // quad is flat in z. Model scales multiply these, so changing one resizes whatever is drawn
    // with that kind.
    const Case cases[] = {
        {PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.Mesh)));
        const MeshData& m = Primitive(c.Mesh);
        ASSERT_FALSE(m.Indices.empty());
        EXPECT_EQ(m.Indices.size() % 3, 0u);
        // Stops at the first bad index, since an index past the vertices would make any later
        // lookup through it read out of range.
        for (auto i : m.Indices)
            ASSERT_LT(i, m.Vertices.size());
        for (const Vertex& v : m.Vertices)
            ASSERT_NEAR(v.Normal.Magnitude(), 1.0f, 1e-4f);
        EXPECT_NEAR(m.BoundsMin.x, c.Min.x, 1e-4f);
        EXPECT_NEAR(m.BoundsMin.y, c.Min.y, 1e-4f);
        EXPECT_NEAR(m.BoundsMax.y, c.Max.y, 1e-4f);
        EXPECT_NEAR(m.BoundsMax.z, c.Max.z, 1e-4f);
        EXPECT_EQ(ParsePrimitiveMesh(ToString(c.Mesh)), c.Mesh);
    }
    // Names are matched with their case: what ToString gives parses back to the same kind, while
    // the lowercase spelling yields no value.
    EXPECT_FALSE(ParsePrimitiveMesh("cube").has_value());
}

// The shadow pass draws only the faces turned from the light, so a triangle wound the other
// way round would drop out of a shadow (or a floor would start casting one).
TEST(Mesh, EveryTriangleOfEveryLevelWindsTheSameWayAboutItsNormals) {
    for (int kind = 0; kind < PRIMITIVE_MESH_COUNT; ++kind)
        for (int level = 0; level < PRIMITIVE_DETAIL_LEVELS; ++level) {
            const auto mesh = static_cast<PrimitiveMesh>(kind);
            SCOPED_TRACE(std::string(ToString(mesh)) + " level " + std::to_string(level));
            const MeshData& m = Primitive(mesh, level);
            int checked = 0;
            for (std::size_t i = 0; i + 2 < m.Indices.size(); i += 3) {
                const Vertex &a = m.Vertices[m.Indices[i]], &b = m.Vertices[m.Indices[i + 1]],
                             &c = m.Vertices[m.Indices[i + 2]];
                // The cross product of the two edges points against the vertex normals for the
                // winding used here, which is why the dot product below must be negative. Swapping
                // any two indices of a triangle flips the sign.
                const Vector3 face =
                    Vector3::Cross(b.Position - a.Position, c.Position - a.Position);
                // With almost no area the cross product is close to zero and its sign is only
                // rounding noise, so such triangles say nothing about winding.
                if (face.Magnitude() < 1e-7f)
                    continue;  // a sliver at a pole
                ++checked;
                ASSERT_LT(Vector3::Dot(face, a.Normal + b.Normal + c.Normal), 0.0f)
                    << "triangle " << i / 3;
            }
            // Guards against a pass by default: if every triangle were skipped as a sliver, the
            // loop would have asserted nothing.
            EXPECT_GT(checked, 0);
        }
}

// Coarser levels keep the unit size and normals of the full mesh, and the level picked for a
// size keeps the outline within half a pixel: small on the target means coarse, large full.
TEST(Mesh, DetailLevelsShrinkWithTheSizeOnTheTarget) {
    for (PrimitiveMesh mesh : {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule}) {
        SCOPED_TRACE(std::string(ToString(mesh)));
        // Carries the index count of the level before, so each level must be strictly smaller than
        // its predecessor, not just smaller than level 0.
        std::size_t previous = Primitive(mesh, 0).Indices.size();
        for (int level = 1; level < PRIMITIVE_DETAIL_LEVELS; ++level) {
            const MeshData& m = Primitive(mesh, level);
            EXPECT_LT(m.Indices.size(), previous);
            previous = m.Indices.size();
            EXPECT_NEAR(m.BoundsMax.x, Primitive(mesh, 0).BoundsMax.x, 1e-4f);
            EXPECT_NEAR(m.BoundsMax.y, Primitive(mesh, 0).BoundsMax.y, 1e-4f);
            for (const Vertex& v : m.Vertices)
                ASSERT_NEAR(v.Normal.Magnitude(), 1.0f, 1e-4f);
        }
        EXPECT_EQ(DetailFor(mesh, 2.0f), PRIMITIVE_DETAIL_LEVELS - 1);
        EXPECT_EQ(DetailFor(mesh, 200.0f), 0);
        // Starts at the coarsest level. The radius only grows in the sweep, so the level may stay
        // or drop towards 0 but must not climb again.
        int last = PRIMITIVE_DETAIL_LEVELS - 1;
        for (float r = 0.5f; r < 400.0f; r *= 1.3f) {
            const int level = DetailFor(mesh, r);
            EXPECT_LE(level, last) << "a larger radius got a coarser level at " << r;
            last = level;
            // Level 0 is exempt because there is no finer mesh to switch to, however large the
            // radius gets.
            if (level > 0) {
                // The widest distance between a circle of radius r and a polygon of n sides
                // inscribed in it is r * (1 - cos(pi / n)), found at the middle of a side. For
                // example, radius 20 with 16 segments gives 20 * 0.0192, about 0.38 pixels.
                const float gap =
                    r * (1.0f - std::cos(3.14159265f / float(SegmentsAround(mesh, level))));
                EXPECT_LE(gap, MAX_SILHOUETTE_ERROR_PIXELS) << "radius " << r;
            }
        }
    }
    // Boxy and flat kinds have one level whatever their size.
    for (PrimitiveMesh mesh : {PrimitiveMesh::Cube, PrimitiveMesh::Plane, PrimitiveMesh::Quad,
                               PrimitiveMesh::Cylinder}) {
        EXPECT_EQ(DetailFor(mesh, 1.0f), 0);
        // Compares addresses, not contents: every level of these kinds must hand back the same
        // mesh object.
        EXPECT_EQ(&Primitive(mesh, 2), &Primitive(mesh, 0));
    }
}

TEST(Mesh, SphereNormalsPointOutwards) {
    // A vertex at the centre would have no direction to compare its normal with, so near-zero
    // positions are left out.
    for (const Vertex& v : Primitive(PrimitiveMesh::Sphere).Vertices)
        if (v.Position.Magnitude() > 1e-3f) {
            EXPECT_GT(Vector3::Dot(v.Normal, v.Position.Normalized()), 0.99f);
        }
}

TEST(Material, ShaderNamesPickTheLook) {
    struct Case {
        const char* Shader;
        bool Lit, Transparent, CastShadows, Known;
        bool Rim, Glows;
    };
    const Case cases[] = {
        {"Standard", true, false, true, true, true, false},
        {"Character", true, false, true, true, true, false},
        {"Emissive", true, false, true, true, true, true},
        {"Unlit", false, false, true, true, false, false},
        {"Transparent", true, true, false, true, false, false},
        {"UnlitTransparent", false, true, false, true, false, false},
        {"Toon", true, false, true, false, true, false},  // unknown: drawn as Standard
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shader);
        engine::assets::Material asset;
        asset.Shader = c.Shader;
        // The alpha is 0.5 in every row, yet Standard must stay opaque: blending follows from the
        // shader name and not from the colour.
        asset.Color = {0.2f, 0.4f, 0.6f, 0.5f};
        asset.Texture = "textures/a.png";
        // Starts as the opposite of the wanted answer, so a ResolveMaterial that never writes the
        // flag fails in every row.
        bool known = !c.Known;
        Material m = ResolveMaterial(asset, &known);
        EXPECT_EQ(known, c.Known);
        EXPECT_EQ(m.Lit, c.Lit);
        EXPECT_EQ(m.Transparent, c.Transparent);
        EXPECT_EQ(m.CastShadows, c.CastShadows);
        EXPECT_EQ(m.Rim > 0.0f, c.Rim);
        EXPECT_EQ(m.Emission.r > 0.0f, c.Glows);
        EXPECT_EQ(m.Color, asset.Color);
        EXPECT_EQ(m.Texture, "textures/a.png");
    }
    // Characters get the strongest rim, so they stand out from the ground.
    engine::assets::Material ch, st;
    ch.Shader = "Character";
    EXPECT_GT(ResolveMaterial(ch).Rim, ResolveMaterial(st).Rim);
}

TEST(MaterialResolver, ReusesUntilTheAssetChangesAndWarnsOncePerUnknownShader) {
    MaterialResolver resolver;
    engine::assets::Material asset;
    auto first = resolver.Resolve(asset);
    // Equality here means the very same resolved material, so an unchanged asset costs no new one.
    EXPECT_EQ(resolver.Resolve(asset), first);
    asset.Color = Color::Red();  // a tinted material resolves afresh
    auto tinted = resolver.Resolve(asset);
    EXPECT_NE(tinted, first);
    EXPECT_EQ(tinted->Color, Color::Red());

    engine::core::LogCapture log;
    engine::assets::Material odd;
    odd.Shader = "Toon";
    // Resolved in two separate frames, so the single warning counted below shows that the memory
    // of a reported name outlasts EndFrame.
    resolver.Resolve(odd);
    resolver.EndFrame();
    resolver.Resolve(odd);
    resolver.EndFrame();
    EXPECT_EQ(log.Texts(engine::core::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Warning, "unknown shader 'Toon'"));
    // Entries of assets no longer drawn are dropped after a frame.
    EXPECT_EQ(resolver.Size(), 1u);
    resolver.EndFrame();
    EXPECT_EQ(resolver.Size(), 0u);
}

TEST(ParticleBurst, SameSeedSameEffectAndItEnds) {
    auto run = [](std::uint32_t seed) {
        ParticleBurst b(Preset(ParticlePreset::Debris), {1, 2, 3}, seed);
        for (int i = 0; i < 10; ++i)
            b.Update(1.0f / 60.0f);
        std::vector<ParticleDraw> out;
        b.Collect(out);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Ten steps are only a sixth of a second, so the whole burst of 24 is still alive and can be
    // compared particle by particle.
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Position, b[i].Position);
    EXPECT_NE(a[0].Position, c[0].Position);

    ParticleBurst burst(Preset(ParticlePreset::HealSparkle), {}, 1);
    EXPECT_FALSE(burst.Finished());
    // The limit of 120 steps, 2 seconds, keeps a burst that never finishes from hanging the test.
    for (int i = 0; i < 120 && !burst.Finished(); ++i)
        burst.Update(1.0f / 60.0f);
    EXPECT_TRUE(burst.Finished());  // lifetimes are at most 1.2 s
    std::vector<ParticleDraw> none;
    burst.Collect(none);
    EXPECT_TRUE(none.empty());
}

TEST(ParticleBurst, PresetsMoveTheirOwnWay) {
    struct Case {
        ParticlePreset Preset;
        bool Rises;  // the average particle ends above where it started
    };
    const Case cases[] = {{ParticlePreset::Debris, false},
                          {ParticlePreset::HealSparkle, true},
                          {ParticlePreset::EnemyDeath, true}};
    for (const auto& c : cases) {
        // The burst starts at y = 1, which is the height the rising presets are measured against
        // below.
        ParticleBurst b(Preset(c.Preset), {0, 1, 0}, 3);
        for (int i = 0; i < 25; ++i)
            b.Update(1.0f / 60.0f);
        std::vector<ParticleDraw> out;
        b.Collect(out);
        ASSERT_FALSE(out.empty());
        float y = 0;
        for (const auto& p : out) {
            y += p.Position.y;
            EXPECT_LT(p.Color.a, Preset(c.Preset).ColorStart.a + 1e-6f);  // fading
        }
        y /= float(out.size());
        if (c.Rises) {
            EXPECT_GT(y, 1.0f) << int(c.Preset);
        } else {
            // Debris is thrown up first and then falls: after 1.5 s it is below its peak.
            for (int i = 0; i < 50; ++i)
                b.Update(1.0f / 60.0f);
            out.clear();
            b.Collect(out);
            float later = 0;
            for (const auto& p : out)
                later += p.Position.y;
            // Dividing by at least 1 avoids 0 / 0 when every particle has already ended. That
            // would give NaN, and a comparison with NaN is false.
            EXPECT_LT(later / float(std::max<std::size_t>(out.size(), 1)), y);
        }
    }
    EXPECT_EQ(ParsePreset("Debris"), ParticlePreset::Debris);
    EXPECT_FALSE(ParsePreset("Smoke").has_value());
}

TEST(LineStrip, RibbonHasTheWidthAndFacesTheEye) {
    std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    auto strip = LineStrip(pts, 0.2f, {1, 10, 0});  // eye straight above
    ASSERT_EQ(strip.size(), 6u);
    // Each input point gives two neighbouring vertices, one on each side, so point i owns entries
    // 2i and 2i + 1 and three points make six. The pair must lie one width apart with the point
    // midway between them.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vector3 l = strip[2 * i], r = strip[2 * i + 1];
        EXPECT_NEAR(Vector3::Distance(l, r), 0.2f, 1e-5f);
        EXPECT_NEAR(((l + r) * 0.5f - pts[i]).Magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(l.y, 0.0f, 1e-5f);  // flat towards an eye above: spread in the ground plane
    }
    // A single point has no direction to run a ribbon along, so the result is empty.
    EXPECT_TRUE(LineStrip({{0, 0, 0}}, 0.2f, {0, 1, 0}).empty());
    // Repeated points (a rope lying still) must not produce NaNs.
    for (const Vector3& v : LineStrip({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0.1f, {0, 5, 0}))
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(RenderFrame, CamerasDrawInDepthOrderStably) {
    RenderFrame f;
    for (float d : {10.0f, 0.0f, -1.0f, 0.0f}) {
        RenderCamera c;
        c.Settings.Depth = d;
        f.Cameras.push_back(c);
    }
    // The depths by index are 10, 0, -1, 0. The lowest draws first, giving 2, then the tied 1 and
    // 3 in the order they were added, then 0 last and on top.
    EXPECT_EQ(CameraDrawOrder(f), (std::vector<std::size_t>{2, 1, 3, 0}));
}

TEST(CharacterRig, PartsFollowThePoseAndSwapMaterial) {
    auto mat = std::make_shared<Material>();
    mat->Color = {0.2f, 0.4f, 0.8f, 1};
    std::vector<MeshDraw> rest, raised;
    engine::anim::Pose pose;
    AppendCharacter(pose, Matrix4x4::Identity(), mat, {}, 3, rest);
    ASSERT_EQ(rest.size(), std::size_t(engine::anim::JOINT_COUNT));
    // The head is the highest part, the legs reach the ground.
    Vector3 head = rest[2].Model.MultiplyPoint3x4({});
    EXPECT_GT(head.y, 1.6f);
    // The parts come in a fixed order that this test indexes by number. The local point (0, -1, 0)
    // is the lower end of a part whose mesh reaches from -1 to 1 in y, here the sole of the foot.
    Vector3 footL = rest[5].Model.MultiplyPoint3x4({0, -1, 0});
    EXPECT_NEAR(footL.y, 0.0f, 0.1f);
    EXPECT_EQ(rest[0].MaterialRef, mat);
    EXPECT_EQ(rest[0].Layer, 3);
    // Limbs get a darker or lighter copy of the colour through LimbShade, while part 0 above keeps
    // the caller's own material object.
    EXPECT_NEAR(rest[3].MaterialRef->Color.b, 0.8f * CharacterLook{}.LimbShade, 1e-6f);

    pose[engine::anim::Joint::ArmR].x = -180.0f;  // arm straight up
    AppendCharacter(pose, Matrix4x4::Translate({5, 0, 0}), mat, {}, 0, raised);
    Vector3 hand = raised[4].Model.MultiplyPoint3x4({0, -1, 0});
    EXPECT_GT(hand.y, head.y);
    // The root stands at x = 5, and the remaining 0.32 is the arm's sideways offset. Turning about
    // the x axis leaves x alone, so raising the arm does not change it.
    EXPECT_NEAR(hand.x, 5.32f, 0.05f);
}

TEST(Image, PngRoundTripKeepsPixelsWithBottomLeftAddressing) {
    Image img(4, 3, Color::Black());
    img.Set(0, 0, Color::Red());                             // bottom-left
    img.Set(3, 2, Color::Green());                           // top-right
    // Rows are stored top first while y counts up from the bottom, so y = 0 of a 3-row image is
    // stored row 2. Its first pixel starts at byte (2 * 4 + 0) * 4 = 32, the red channel.
    EXPECT_EQ(img.Rgba[std::size_t((2 * 4 + 0) * 4)], 255);  // stored in the last row
    std::string path = tests::support::TestScratchPath() + "/image_test.png";
    WritePng(img, path);
    Image back = ReadPng(path);
    // Deleted before the ASSERTs, which leave the test at once on failure and would otherwise
    // leave the file behind.
    std::remove(path.c_str());
    ASSERT_EQ(back.Width, 4);
    ASSERT_EQ(back.Height, 3);
    EXPECT_EQ(back.Rgba, img.Rgba);
    EXPECT_EQ(back.At(0, 0), Color::Red());
    EXPECT_EQ(back.At(3, 2), Color::Green());
    // Reading outside the 4 by 3 image gives the clear colour instead of touching memory past the
    // pixels.
    EXPECT_EQ(back.At(9, 9), Color::Clear());
    // An image without pixels cannot be written, and neither a missing folder nor a missing file
    // is passed over silently: each throws.
    EXPECT_THROW(WritePng(Image(), path), std::runtime_error);
    EXPECT_THROW(WritePng(img, "/nonexistent-dir/x.png"), std::runtime_error);
    EXPECT_THROW(ReadPng("/nonexistent-dir/x.png"), std::runtime_error);
}
