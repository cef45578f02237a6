// GlRenderer on a real GL 3.3 core context. Without a display the cases are run again by this
// binary on a virtual display (Mesa's software renderer), so ctest covers them on a bare machine.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/platform/window/Window.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowRegion.h"

using namespace engine::render;
using engine::core::Color;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;

namespace {

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// One window and renderer for every case of a run (a shown window: pixels of a hidden one
// may never be drawn).
struct Gl {
    std::unique_ptr<engine::platform::window::Window> Window;
    std::unique_ptr<GlRenderer> Renderer;
};

Gl& TheGl() {
    static Gl gl = [] {
        Gl g;
        engine::platform::window::WindowDesc d;
        d.Width = 200;
        d.Height = 200;
        d.VSync = false;
        g.Window = std::make_unique<engine::platform::window::Window>(d);
        g.Renderer = std::make_unique<GlRenderer>(BALLAST_SOURCE_DIR "/assets");
        return g;
    }();
    return gl;
}

const Vector2 SCREEN{200, 200};

std::shared_ptr<const Material> Flat(Color c) {
    auto m = std::make_shared<Material>();
    m->Color = c;
    m->Lit = false;
    m->CastShadows = false;
    return m;
}

// Lit and casting shadows: the material of the shadow and winding cases.
std::shared_ptr<const Material> LitGrey() {
    auto m = std::make_shared<Material>();
    m->Color = {0.7f, 0.7f, 0.7f, 1};
    return m;
}

MeshDraw Cube(Vector3 at, std::shared_ptr<const Material> m, int layer = 0) {
    MeshDraw d;
    d.Mesh = PrimitiveMesh::Cube;
    d.Model = Matrix4x4::TRS(at, Quaternion::Identity(), {1, 1, 1});
    d.MaterialRef = std::move(m);
    d.Layer = layer;
    return d;
}

// A frame lit by `light`, seen from above and behind by one camera that clears to black: the
// view of the shadow and winding cases.
RenderFrame SeenFromAbove(Vector3 light) {
    RenderFrame f;
    f.Light.Direction = light.Normalized();
    RenderCamera cam;
    cam.Settings.Clear = ClearFlags::SolidColor;
    cam.Settings.Background = Color::Black();
    cam.Position = {0, 6, -4.5f};
    cam.Rotation = Quaternion::Euler(53, 0, 0);
    f.Cameras.push_back(cam);
    return f;
}

// The colour drawn where `world` lands on the screen.
Color PixelAt(const Image& img, const CameraProjection& proj, Vector3 world) {
    const Vector3 p = proj.WorldToScreenPoint(world);
    return img.At(int(p.x), int(p.y));
}

bool Near(Color a, Color b, float tol = 0.03f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

#define NEEDS_DISPLAY() \
    if (!HaveDisplay()) \
    GTEST_SKIP() << "needs a display; GlRenderer.CasesPassUnderAVirtualDisplay runs it there"

}  // namespace

TEST(GlRenderer, CasesPassUnderAVirtualDisplay) {
    if (HaveDisplay())
        GTEST_SKIP() << "a display is here: the GlRendererOnScreen cases run directly";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string log =
        testing::TempDir() + "/ballast_gl_renderer_" + std::to_string(::getpid()) + ".log";
    // The GL driver keeps a few allocations until exit; they are not ours to free.
    std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 BALLAST_VIRTUAL_SCREEN=640x480x24 timeout "
        "120 " BALLAST_VIRTUAL_DISPLAY " " +
        self + " --gtest_filter='GlRendererOnScreen.*' >" + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text.str();
    // The cases really ran there (none skipped for want of a display).
    EXPECT_NE(text.str().find("[  PASSED  ] 6 tests"), std::string::npos) << text.str();
    std::remove(log.c_str());
}

// The scene camera clears to its colour and draws layer 0; the camera at depth 10 clears depth
// only and draws layer 1, so its cube, though farther away, covers the nearer one. A cube far
// to the side is culled, not drawn.
TEST(GlRendererOnScreen, DepthOnlyCameraDrawsOverTheSceneAndUnseenMeshesAreCulled) {
    NEEDS_DISPLAY();
    GlRenderer& r = *TheGl().Renderer;
    const Color green{0.1f, 0.6f, 0.2f, 1}, red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    RenderFrame f;
    f.Light.Shadows = false;
    RenderCamera ui;  // added first: the depth, not the order, puts it on top
    ui.Settings.Orthographic = true;
    ui.Settings.OrthographicSize = 5;
    ui.Settings.Clear = ClearFlags::DepthOnly;
    ui.Settings.Depth = 10;
    ui.Settings.CullingMask = 1u << 1;
    f.Cameras.push_back(ui);
    RenderCamera scene;
    scene.Settings.Clear = ClearFlags::SolidColor;
    scene.Settings.Background = green;
    scene.Settings.CullingMask = 1u << 0;
    f.Cameras.push_back(scene);
    f.Meshes.push_back(Cube({0, 0, 5}, Flat(red)));       // ~35 px across for the scene camera
    f.Meshes.push_back(Cube({50, 0, 5}, Flat(red)));      // far outside either view
    f.Meshes.push_back(Cube({0, 0, 10}, Flat(blue), 1));  // 20 px across for the UI camera
    r.Render(f, SCREEN);
    Image img = r.ReadPixels();
    ASSERT_EQ(img.Width, 200);
    ASSERT_EQ(img.Height, 200);
    EXPECT_TRUE(Near(img.At(100, 100), blue)) << img.At(100, 100);
    EXPECT_TRUE(Near(img.At(114, 100), red)) << img.At(114, 100);
    EXPECT_TRUE(Near(img.At(10, 10), green)) << img.At(10, 10);
    EXPECT_TRUE(Near(img.At(190, 100), green)) << "the culled cube was drawn: " << img.At(190, 100);
    RenderStats s = r.LastStats();
    EXPECT_EQ(s.Cameras, 2);
    EXPECT_EQ(s.Meshes, 2);
    EXPECT_EQ(s.Culled, 1);
}

// A lit cube on a lit floor, the light slanting toward +x: the floor just past the cube lies in
// its shadow, the floor elsewhere and the cube's top are lit evenly (no speckles where a lit
// face meets its own depth), and on a 200 px screen the map is far smaller than the largest.
TEST(GlRendererOnScreen, ACubeShadowsTheFloorBesideItAndLitFacesStayClean) {
    NEEDS_DISPLAY();
    GlRenderer& r = *TheGl().Renderer;
    const auto grey = LitGrey();
    RenderFrame f = SeenFromAbove(Vector3(0.5f, -1, 0));
    const RenderCamera& cam = f.Cameras.front();
    MeshDraw floor;
    floor.Mesh = PrimitiveMesh::Plane;
    floor.MaterialRef = grey;
    f.Meshes.push_back(floor);
    MeshDraw cube = Cube({0, 0.5f, 0}, grey);
    f.Meshes.push_back(cube);
    r.Render(f, SCREEN);
    Image img = r.ReadPixels();
    CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, SCREEN);
    auto at = [&](Vector3 world) { return PixelAt(img, proj, world); };
    auto brightness = [](Color c) { return c.r + c.g + c.b; };
    const float litFloor = brightness(at({-1.6f, 0, 0.3f}));
    EXPECT_NEAR(brightness(at({-1.6f, 0, -0.8f})), litFloor, 0.03f);
    EXPECT_NEAR(brightness(at({1.8f, 0, -1.6f})), litFloor, 0.03f);
    EXPECT_LT(brightness(at({0.8f, 0, 0})), litFloor * 0.75f) << "no shadow past the cube";
    const float top = brightness(at({0, 1, 0}));
    for (Vector3 p : {Vector3(-0.3f, 1, -0.3f), Vector3(0.3f, 1, 0.3f), Vector3(0.3f, 1, -0.3f)})
        EXPECT_NEAR(brightness(at(p)), top, 0.03f)
            << "the lit top is speckled at " << p.x << ", " << p.z;
    // The floor away from the shadow is drawn without the lookup, the floor near the cube with
    // it: along a row from one to the other the light runs on without a step.
    const ShadowRegion region = FindShadowRegion(f, FitShadow(f, SCREEN), proj);
    const Vector3 far = proj.WorldToScreenPoint({-2.6f, 0, 0.05f}),
                  close = proj.WorldToScreenPoint({-0.6f, 0, 0.05f});
    ASSERT_FALSE(region.Touches({far.x, far.y, 0, 0}));
    ASSERT_TRUE(region.Touches({close.x, close.y, 0, 0}));
    const int y = int(far.y);
    for (int x = int(far.x); x < int(close.x); ++x)
        EXPECT_NEAR(brightness(img.At(x, y)), brightness(img.At(x + 1, y)), 0.015f)
            << "a step at x " << x;
    RenderStats s = r.LastStats();
    EXPECT_GT(s.ShadowWidth, 0);
    EXPECT_LT(s.ShadowWidth, 1024);
    EXPECT_LT(s.ShadowHeight, 1024);
}

// Closed meshes are drawn without their back faces, and a mirrored one (negative scale) turns
// its winding around: it looks like its unmirrored twin, in the camera's pass and in the
// shadow map (its lit top stays clean). A plane seen from behind is still drawn.
TEST(GlRendererOnScreen, MirroredMeshesLookLikeTheirTwinsAndPlanesShowBothSides) {
    NEEDS_DISPLAY();
    GlRenderer& r = *TheGl().Renderer;
    const auto grey = LitGrey();
    const Color green{0.1f, 0.7f, 0.2f, 1};
    RenderFrame f = SeenFromAbove(Vector3(0.3f, -1, 0.4f));
    const RenderCamera& cam = f.Cameras.front();
    MeshDraw underside;  // a plane turned to face down, seen from above
    underside.Mesh = PrimitiveMesh::Plane;
    underside.Model = Matrix4x4::TRS({}, Quaternion::Euler(180, 0, 0), {1, 1, 1});
    underside.MaterialRef = Flat(green);
    f.Meshes.push_back(underside);
    MeshDraw plain = Cube({-1.2f, 0.5f, 0}, grey);
    MeshDraw mirrored = Cube({1.2f, 0.5f, 0}, grey);
    mirrored.Model = Matrix4x4::TRS({1.2f, 0.5f, 0}, Quaternion::Identity(), {-1, 1, 1});
    f.Meshes.push_back(plain);
    f.Meshes.push_back(mirrored);
    r.Render(f, SCREEN);
    Image img = r.ReadPixels();
    CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, SCREEN);
    auto at = [&](Vector3 world) { return PixelAt(img, proj, world); };
    EXPECT_TRUE(Near(at({0, 0, 2}), green)) << "the plane seen from behind: " << at({0, 0, 2});
    // The two stand mirror-wise about the camera's axis, so a point of one and its mirror
    // image on the other see the light and the eye alike.
    const Vector3 plainCentre{-1.2f, 0.5f, 0}, mirroredCentre{1.2f, 0.5f, 0};
    const Vector3 onFaces[] = {{-0.25f, 0.5f, 0},
                               {0, 0.5f, 0.2f},
                               {0.25f, 0.5f, -0.2f},  // top
                               {-0.25f, 0.2f, -0.5f},
                               {0.2f, -0.2f, -0.5f}};  // side toward us
    for (Vector3 p : onFaces) {
        const Color a = at(plainCentre + p), b = at(mirroredCentre + Vector3(-p.x, p.y, p.z));
        EXPECT_GT(a.r, 0.2f) << "the plain cube is not lit at " << p.x << "," << p.y << "," << p.z;
        EXPECT_TRUE(Near(a, b, 0.02f))
            << "at " << p.x << "," << p.y << "," << p.z << ": plain " << a << ", mirrored " << b;
    }
}

// Screen quads draw their whole texture by default and only the chosen part with a Uv rect,
// with v counted up from the image's bottom row.
TEST(GlRendererOnScreen, ScreenQuadsDrawTheChosenPartOfTheirTexture) {
    NEEDS_DISPLAY();
    GlRenderer& r = *TheGl().Renderer;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, white{1, 1, 1, 1};
    auto tex = std::make_shared<Image>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tex->Set(x, y, y < 4 ? (x < 4 ? red : blue) : (x < 4 ? green : white));
    RenderFrame f;
    f.Light.Shadows = false;
    RenderCamera cam;
    cam.Settings.Clear = ClearFlags::SolidColor;
    cam.Settings.Background = Color::Black();
    f.Cameras.push_back(cam);
    ScreenQuad whole;
    whole.Pixels = {0, 0, 100, 100};
    whole.Texture = tex;
    ScreenQuad corner = whole;
    corner.Pixels = {100, 100, 100, 100};
    corner.Uv = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right quarter: white
    f.Overlay = {whole, corner};
    r.Render(f, SCREEN);
    Image img = r.ReadPixels();
    struct Probe {
        int X, Y;
        Color Want;
    };
    const Probe probes[] = {
        {25, 25, red},
        {75, 25, blue},
        {25, 75, green},
        {75, 75, white},  // whole
        {125, 125, white},
        {175, 175, white},          // top-right part
        {150, 50, Color::Black()},  // no quad here
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(img.At(p.X, p.Y), p.Want))
            << "at " << p.X << "," << p.Y << " saw " << img.At(p.X, p.Y) << " want " << p.Want;
}

// Materials: a texture read from the data folder (left half red, right half blue on screen), a
// half-transparent quad blended over what is behind it, and a texture that is not there: one
// error naming it, and the mesh still drawn in its colour.
TEST(GlRendererOnScreen, MaterialsDrawTheirTextureBlendTheirAlphaAndSurviveAMissingTexture) {
    NEEDS_DISPLAY();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / ("ballast_gl_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir / "textures");
    Image png(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            png.Set(x, y, x < 4 ? red : blue);
    WritePng(png, (dir / "textures" / "halves.png").string());
    // Its own renderer on the shared window's context: textures are read from the folder it is
    // given.
    TheGl();
    GlRenderer r(dir.string());

    auto textured = std::make_shared<Material>(*Flat(Color::White()));
    textured->Texture = "textures/halves.png";
    auto glass = std::make_shared<Material>(*Flat({1, 1, 1, 0.5f}));
    glass->Transparent = true;
    auto missing = std::make_shared<Material>(*Flat(green));
    missing->Texture = "textures/not-here.png";

    RenderFrame f;
    f.Light.Shadows = false;
    RenderCamera cam;
    cam.Settings.Clear = ClearFlags::SolidColor;
    cam.Settings.Background = Color::Black();
    f.Cameras.push_back(cam);
    MeshDraw box = Cube({-1.3f, 0, 5}, textured);
    box.Model = Matrix4x4::TRS({-1.3f, 0, 5}, Quaternion::Identity(), {2, 2, 2});
    f.Meshes.push_back(box);
    f.Meshes.push_back(Cube({1.3f, 0, 6}, Flat(red)));
    MeshDraw pane = Cube({1.3f, 0, 4.5f}, glass);
    pane.Mesh = PrimitiveMesh::Quad;  // one face, so it blends once
    f.Meshes.push_back(pane);
    f.Meshes.push_back(Cube({0, -2.2f, 5}, missing));

    engine::core::LogCapture log;
    r.Render(f, SCREEN);
    r.Render(f, SCREEN);  // the missing texture is reported once, not every frame
    Image img = r.ReadPixels();
    CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, SCREEN);
    struct Probe {
        const char* What;
        Vector3 World;
        Color Want;
    };
    const Probe probes[] = {
        {"texture's left half", {-1.8f, 0, 4}, red},
        {"texture's right half", {-0.8f, 0, 4}, blue},
        {"half-transparent white over red", {1.3f, 0, 4.5f}, {1, 0.5f, 0.5f, 1}},
        {"missing texture: plain colour", {0, -2.2f, 4.5f}, green},
    };
    for (const Probe& p : probes) {
        const Color seen = PixelAt(img, proj, p.World);
        EXPECT_TRUE(Near(seen, p.Want)) << p.What << ": saw " << seen << " want " << p.Want;
    }
    auto errors = log.Texts(engine::core::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[GlRenderer] texture textures/not-here.png"), std::string::npos)
        << errors[0];
    fs::remove_all(dir);
}

// Every presented frame is shown once and in order, the last one when the renderer goes. On a
// software GL the swap is held back: it comes in the next Render, after the shadow map is
// queued and before the cameras draw, so the picture shown is still the held frame's.
TEST(GlRendererOnScreen, PresentShowsEveryFrameOnceInOrderAndTheLastOneAtTheEnd) {
    NEEDS_DISPLAY();
    Gl& gl = TheGl();
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto frameIn = [](Color background) {
        RenderFrame f = SeenFromAbove(Vector3(0.5f, -1, 0));  // with a map to draw first
        f.Cameras.front().Settings.Background = background;
        f.Meshes.push_back(Cube({0, 0.5f, 0}, LitGrey()));
        return f;
    };
    std::vector<Color> shown;
    GlRenderer* self = nullptr;  // read while it is still being destroyed, too
    auto r = std::make_unique<GlRenderer>(BALLAST_SOURCE_DIR "/assets", [&] {
        shown.push_back(self->ReadPixels().At(5, 5));  // the picture as it is swapped
        gl.Window->SwapBuffers();
    });
    self = r.get();
    for (std::size_t i = 0; i < 3; ++i) {
        r->Render(frameIn(colours[i]), SCREEN);
        r->Present();
        // Held or not, the pixels read are the frame just drawn.
        EXPECT_TRUE(Near(r->ReadPixels().At(5, 5), colours[i])) << "frame " << i;
        EXPECT_EQ(shown.size(), r->HoldsPresent() ? i : i + 1) << "frame " << i;
    }
    if (r->RendererName().find("llvmpipe") != std::string::npos) {
        EXPECT_TRUE(r->HoldsPresent()) << "llvmpipe rasterises in the swap";
    }
    r.reset();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(shown[i], colours[i])) << "shown " << i << ": " << shown[i];
}
