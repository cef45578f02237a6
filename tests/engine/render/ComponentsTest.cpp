/*
 * Exercises the render components on live scene objects: cameras, mesh, line, character and
 * particle renderers, and lights. Tests build objects in a shared world, change them through their
 * components, and read the result either from the component or from the frame that the scene pass
 * collects. The loading tests go through the asset database instead, where an asynchronous load
 * advances as the manager's frames end. Types have to be registered and loaders added before such
 * a load, as the fixture does first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "tests/support/ScratchDir.h"

using namespace engine::render;
using engine::core::Color;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
namespace assets = engine::assets;
namespace scene = engine::scene;

namespace {

class RenderComponents : public ::testing::Test {
protected:
    RenderComponents()
        : database(std::string(BALLAST_SOURCE_DIR) + "/assets", registry),
          manager(database, registry) {
        assets::RegisterAssetTypes(registry);
        scene::RegisterSceneTypes(registry);
        RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        // Loaders belong to one database, not to the registry, so a test that opens its own
        // database has to add them again.
        scene::AddSceneLoaders(database);
        engine::anim::AnimatorController::AddLoader(database);
    }

    // Creates a root object, so the position given is both its local and its world position.
    scene::GameObject& Make(const std::string& name, Vector3 at = {}) {
        scene::GameObject& o = world->CreateGameObject(name);
        o.GetTransform().SetPosition(at);
        return o;
    }

    assets::TypeRegistry registry;
    assets::AssetDatabase database;
    scene::SceneManager manager;
    scene::Scene* world = &manager.CreateScene("Test");
};

}  // namespace

TEST_F(RenderComponents, CameraProjectsFromItsTransformForTheScreenItWasGiven) {
    auto& o = Make("Camera", {0, 10, -10});
    // From (0, 10, -10) the origin lies 10 down and 10 ahead, exactly along a 45 degree pitch. It
    // therefore appears at the screen's centre, at a depth of sqrt(200) = 14.14.
    o.GetTransform().SetRotation(Quaternion::Euler(45, 0, 0));
    auto& cam = o.AddComponent<Camera>();
    cam.SetScreenSize({540, 960});
    Vector3 target{0, 0, 0};
    Vector3 s = cam.WorldToScreenPoint(target);
    EXPECT_NEAR(s.x, 270.0f, 1e-2f);
    EXPECT_NEAR(s.y, 480.0f, 1e-2f);
    EXPECT_NEAR(s.z, std::sqrt(200.0f), 1e-3f);
    Vector3 vp = cam.ScreenToViewportPoint(s);
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    Vector3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR((back - target).Magnitude(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 540.0f / 960.0f);

    // Moving the object moves the view; orthographic size is half the height.
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(10);
    o.GetTransform().SetPosition({5, 10, -10});
    // Ten units up equals the orthographic size, so the point sits on the view's top edge. The
    // three units forward must not matter without perspective.
    Vector3 top = o.GetTransform().Position() + o.GetTransform().Up() * 10.0f +
                  o.GetTransform().Forward() * 3.0f;
    EXPECT_NEAR(cam.WorldToViewportPoint(top).y, 1.0f, 1e-4f);
    EXPECT_NEAR(cam.ViewportToScreenPoint({1, 1, 0}).x, 540.0f, 1e-3f);
}

// The camera keeps its projection between conversions. After each change below a conversion
// must give, bit for bit, what a projection made fresh from the camera's state gives, and the
// change must move the converted point, so the equality means something.
TEST_F(RenderComponents, TheKeptProjectionFollowsEveryChangeOfTheCamera) {
    // A parent lets a change move the camera in the world while its own local position stays the
    // same.
    auto& rig = Make("Rig");
    auto& o = world->CreateGameObject("Camera", &rig.GetTransform());
    o.GetTransform().SetLocalPosition({0, 10, -10});
    o.GetTransform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
    auto& cam = o.AddComponent<Camera>();
    // A point taken to the screen and a ray from the screen: between them every setting shows.
    const Vector3 point{1, 2, 3};
    const Vector2 pixel{100, 200};
    // Goes through the camera, and so through whatever projection it has kept. The ray's origin is
    // included because moving the near plane leaves a point's screen position and depth unchanged.
    auto kept = [&] {
        return std::array<Vector3, 2>{cam.WorldToScreenPoint(point),
                                      cam.ScreenPointToRay(pixel).Origin};
    };
    // Builds a projection from the camera's present settings, transform and screen size, with
    // nothing carried over from earlier conversions.
    auto fresh = [&] {
        const scene::Transform& t = cam.GetTransform();
        const CameraProjection p(cam.Settings(), t.Position(), t.Rotation(), cam.ScreenSize());
        return std::array<Vector3, 2>{p.WorldToScreenPoint(point),
                                      p.ScreenPointToRay(pixel).Origin};
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up, and their order matters: the field of view is changed while the camera
    // is still in perspective, and the orthographic size only after the switch, since each would
    // otherwise have no effect to observe.
    const std::vector<Change> changes = {
        {"the camera moves",
         [&] {
             o.GetTransform().SetLocalPosition({1, 10, -10});
         }},
        {"the camera turns",
         [&] { o.GetTransform().SetLocalRotation(Quaternion::Euler(40, 5, 0)); }},
        {"its parent moves",
         [&] {
             rig.GetTransform().SetPosition({0, 0, 2});
         }},
        {"the field of view", [&] { cam.SetFieldOfView(50); }},
        {"the screen's height",
         [&] {
             cam.SetScreenSize({540, 900});
         }},
        {"the viewport",
         [&] {
             cam.SetViewportRect({0.2f, 0.1f, 0.7f, 0.8f});
         }},
        {"a fixed aspect", [&] { cam.SetAspect(1.5f); }},
        {"orthographic", [&] { cam.SetOrthographic(true); }},
        {"the orthographic size", [&] { cam.SetOrthographicSize(7); }},
        {"the near plane", [&] { cam.SetNearClipPlane(0.5f); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Besides giving the value to compare with, this makes the camera convert just before the
        // change, so an outdated projection would be there to be caught.
        const auto before = kept();
        change.apply();
        const auto now = kept();
        const auto expected = fresh();
        // Compares bytes, because comparing floats with == would accept 0.0 for -0.0 and would
        // reject two identical NaNs.
        EXPECT_EQ(std::memcmp(now.data(), expected.data(), sizeof now), 0);
        EXPECT_NE(now, before);
    }
}

TEST_F(RenderComponents, OwnMaterialIsACopyAndSwapsAreDrawn) {
    auto shared = database.Load<assets::Material>("materials/Player.json");
    auto& a = Make("A").AddComponent<MeshRenderer>();
    auto& b = Make("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    EXPECT_EQ(a.Drawn(), shared.get());
    // The first call to GetMaterial() makes the renderer's own copy and starts drawing it. Until
    // then it draws the shared material, as the check above shows.
    auto own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->Color, shared->Color);
    own->Color = Color::Red();
    EXPECT_NE(shared->Color, Color::Red());  // the other renderer keeps its look
    EXPECT_EQ(a.Drawn(), own.get());
    EXPECT_EQ(b.Drawn(), shared.get());
    EXPECT_EQ(a.GetMaterial(), own);  // the copy is made once

    auto damaged = database.Load<assets::Material>("materials/PlayerDamaged.json");
    // SetMaterial() draws the very material it is given, without a copy, so editing it afterwards
    // would show wherever else it is used.
    a.SetMaterial(damaged);
    EXPECT_EQ(a.Drawn(), damaged.get());
    a.SetSharedMaterial(shared);  // a new shared material drops the own one
    EXPECT_EQ(a.Drawn(), shared.get());
}

TEST_F(RenderComponents, LineRendererPositions) {
    auto& o = Make("Rope", {1, 0, 0});
    auto& line = o.AddComponent<LineRenderer>();
    // Three positions make 0 to 2 the valid indices; 3 and -1 are the nearest on either side and
    // both must throw.
    line.SetPositionCount(3);
    line.SetPosition(2, {0, 0, 5});
    EXPECT_EQ(line.GetPosition(2), Vector3(0, 0, 5));
    EXPECT_THROW(line.SetPosition(3, {}), std::out_of_range);
    EXPECT_THROW(line.GetPosition(-1), std::out_of_range);
    EXPECT_EQ(line.WorldPoints()[2], Vector3(0, 0, 5));
    // Until here the points were world positions and the object's place at x = 1 had no effect. As
    // local points they move with it, so (0, 0, 5) becomes (1, 0, 5).
    line.UseWorldSpace = false;
    EXPECT_EQ(line.WorldPoints()[2], Vector3(1, 0, 5));
}

TEST_F(RenderComponents, ParticleEffectBurstsWhenItsObjectIsShownAndEnds) {
    auto& o = Make("Debris", {0, 2, 0});
    // Hidden before the component is added, so that adding it does not start the burst and the
    // later SetActive(true) is what plays it.
    o.SetActive(false);
    auto& fx = o.AddComponent<ParticleEffect>();
    EXPECT_FALSE(fx.IsPlaying());
    o.SetActive(true);  // the game shows the effect object to play it
    ASSERT_TRUE(fx.IsPlaying());
    // All particles exist as soon as the object is shown, before any update has run.
    EXPECT_EQ(fx.Burst()->Alive(), Preset(ParticlePreset::Debris).Count);
    // 120 steps of a sixtieth make two seconds, by which time the debris burst must have ended.
    for (int i = 0; i < 120; ++i)
        manager.Update(1.0f / 60.0f);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(RenderComponents, ScenePassCollectsWhatIsActiveAndEnabled) {
    auto& camObject = Make("Camera", {0, 5, -10});
    auto& cam = camObject.AddComponent<Camera>();
    auto& ui = Make("UI").AddComponent<Camera>();
    // A higher depth than the other camera's places this one last in the draw order, over what the
    // first has drawn.
    ui.SetDepth(10);
    ui.SetClearFlags(ClearFlags::DepthOnly);
    auto mat = database.Load<assets::Material>("materials/Crate.json");
    auto& shown = Make("Shown", {1, 2, 3}).AddComponent<MeshRenderer>();
    shown.SetSharedMaterial(mat);
    shown.Mesh = PrimitiveMesh::Sphere;
    // The two ways to be left out: here the renderer is disabled on an active object, below an
    // enabled renderer sits on an inactive object. Neither may add a mesh.
    Make("Disabled").AddComponent<MeshRenderer>().SetEnabled(false);
    auto& hidden = Make("Hidden");
    hidden.AddComponent<MeshRenderer>();
    hidden.SetActive(false);
    auto& character = Make("Hero");
    character.AddComponent<engine::anim::Animator>();
    character.AddComponent<SkinnedCharacterRenderer>();
    auto& rope = Make("Rope").AddComponent<LineRenderer>();
    rope.SetPositions({{0, 0, 0}, {1, 0, 0}});
    // A single point has no segment to draw, so only the rope is expected among the frame's lines.
    Make("Short").AddComponent<LineRenderer>().SetPositions({{0, 0, 0}});

    ScenePass pass;
    RenderFrame frame;
    pass.Collect(manager, {720, 1280}, frame);
    ASSERT_EQ(frame.Cameras.size(), 2u);
    // The order holds indices into frame.Cameras and leaves the list itself as it was collected.
    auto order = CameraDrawOrder(frame);
    EXPECT_EQ(frame.Cameras[order.back()].Settings.Clear, ClearFlags::DepthOnly);
    EXPECT_EQ(cam.ScreenSize(), Vector2(720, 1280));  // cameras learn the screen size
    // One mesh comes from the sphere; the character adds JOINT_COUNT more to the same list.
    ASSERT_EQ(frame.Meshes.size(), 1u + std::size_t(engine::anim::JOINT_COUNT));
    EXPECT_EQ(frame.Meshes[0].Mesh, PrimitiveMesh::Sphere);
    // Transforming the origin by the model matrix yields its translation alone, which must be the
    // object's position.
    EXPECT_EQ(frame.Meshes[0].Model.MultiplyPoint3x4({}), Vector3(1, 2, 3));
    EXPECT_EQ(frame.Meshes[0].MaterialRef->Color, mat->Color);
    EXPECT_EQ(frame.Lines.size(), 1u);

    camObject.SetActive(false);
    shown.SetEnabled(false);
    // Collects into the same frame on purpose: the lists have to be refilled, not added to, or the
    // counts below would include the first pass.
    pass.Collect(manager, {720, 1280}, frame);
    EXPECT_EQ(frame.Cameras.size(), 1u);
    EXPECT_EQ(frame.Meshes.size(), std::size_t(engine::anim::JOINT_COUNT));
}

TEST_F(RenderComponents, ScenePassTakesTheLightFromItsObject) {
    auto& sun = Make("Sun");
    // The light shines along its object's forward axis, so a pitch of 90 degrees gives a direction
    // with y = -1. No camera exists here, and the light must be collected all the same.
    sun.GetTransform().SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
    auto& light = sun.AddComponent<Light>();
    light.Intensity = 0.5f;
    light.Shadows = false;
    ScenePass pass;
    RenderFrame frame;
    pass.Collect(manager, {100, 100}, frame);
    EXPECT_NEAR(frame.Light.Direction.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(frame.Light.Intensity, 0.5f);
    EXPECT_FALSE(frame.Light.Shadows);
}

// The render test scene loads from its file with every component type and field in use.
TEST_F(RenderComponents, RenderTestSceneLoadsFromItsFile) {
    auto op = manager.LoadSceneAsync("RenderTest");
    // Each EndOfFrame() moves the load along. The limit of 100 turns a load that never ends into a
    // failed check instead of a hang.
    for (int i = 0; i < 100 && !op->IsDone(); ++i)
        manager.EndOfFrame();
    ASSERT_TRUE(op->IsDone());
    ASSERT_FALSE(op->Failed()) << op->Error();
    auto cams = manager.FindObjectsOfType<Camera>();
    ASSERT_EQ(cams.size(), 2u);
    // Picks the UI camera by its depth, so the test does not depend on the order in which the
    // search returns objects.
    auto* ui = cams[0]->Depth() > cams[1]->Depth() ? cams[0] : cams[1];
    EXPECT_EQ(ui->Depth(), 10.0f);
    EXPECT_EQ(ui->GetClearFlags(), ClearFlags::DepthOnly);
    EXPECT_TRUE(ui->Orthographic());
    // Only bit 5 is set, a mask of 32, so this camera takes in a single layer.
    EXPECT_EQ(ui->CullingMask(), 1u << 5);
    auto* animator = manager.FindObjectOfType<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Idle");  // the controller came from its asset
    animator->SetInteger("Stage", 1);
    engine::anim::AdvanceAnimators(manager, 0.1f);
    EXPECT_EQ(animator->CurrentState(), "Walk");
}

TEST_F(RenderComponents, BadComponentFieldsFailTheLoadNamingTheField) {
    struct Case {
        const char* Component;
        const char* Expected;
    };
    // Each entry pairs one faulty component with a piece of the message it must cause. The two
    // Mesh entries differ: a string that names no mesh is an unknown value, while a number is the
    // wrong type and gets the list of accepted names.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "Mesh": "Teapot"})", "unknown value \"Teapot\""},
        {R"({"type": "MeshRenderer", "Mesh": 3})", "expected one of Cube"},
        {R"({"type": "Camera", "ClearFlags": "Black"})", "unknown value \"Black\""},
        {R"({"type": "Camera", "Rect": {"X": 0, "Left": 1}})",
         "unknown member (X, Y, Width or Height)"},
        {R"({"type": "ParticleEffect", "Preset": "Smoke"})", "unknown value \"Smoke\""},
        {R"({"type": "Animator", "Controller": "materials/Player.json"})",
         "not of the expected kind"},
        {R"({"type": "LineRenderer", "Positions": [[0, 0]]})", "[x, y, z]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Component);
        // In this JSON library a braced list becomes an object when every element is a pair
        // starting with a string, and an array otherwise. The result is a scene holding one
        // object, "Thing", with the component under test.
        nlohmann::json file = {
            {"scene", "Bad"},
            {"objects",
             {{{"name", "Thing"}, {"components", {nlohmann::json::parse(c.Component)}}}}}};
        std::string dir = tests::support::TestScratchPath() + "/render_bad_assets";
        std::filesystem::create_directories(dir + "/scenes");
        std::filesystem::create_directories(dir + "/materials");
        // The Animator case needs this file to exist, so that it fails for being a material and
        // not for being missing. Overwriting is allowed because every case uses the same
        // directory.
        std::filesystem::copy_file(
            std::string(BALLAST_SOURCE_DIR) + "/assets/materials/Player.json",
            dir + "/materials/Player.json", std::filesystem::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the load reads it.
        std::ofstream(dir + "/scenes/Bad.json") << file.dump();
        // A new database for each case, since Bad.json keeps its name while its content changes;
        // nothing loaded for an earlier case can be reused.
        assets::AssetDatabase db(dir, registry);
        scene::AddSceneLoaders(db);
        engine::anim::AnimatorController::AddLoader(db);
        scene::SceneManager m(db, registry);
        auto op = m.LoadSceneAsync("Bad");
        for (int i = 0; i < 100 && !op->IsDone(); ++i)
            m.EndOfFrame();
        // Stops the test if the load succeeded or is still running, because the error text checked
        // next would then have no meaning.
        ASSERT_TRUE(op->Failed());
        // The message must lead a scene's author to the fault: first the file, then the object,
        // then the field or value.
        EXPECT_NE(op->Error().find("scenes/Bad.json"), std::string::npos) << op->Error();
        EXPECT_NE(op->Error().find("Thing"), std::string::npos) << op->Error();
        EXPECT_NE(op->Error().find(c.Expected), std::string::npos) << op->Error();
        EXPECT_TRUE(m.FindObjectsOfType<MeshRenderer>().empty());  // nothing half-loaded
    }
}
