// CameraFraming: a turned orthographic camera keeps a walled floor inside the part of the screen
// the heads-up insets leave free, tight on one axis, on portrait and landscape screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFraming.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

using namespace engine::render;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
namespace scene = engine::scene;

namespace {

// Fixture that builds one arena and one framed camera before each test. Members are initialised in
// the order they are declared, and each needs those above it: the database takes the registry, the
// manager takes both, and world calls the manager to create its scene. Moving one up would use an
// object not yet constructed.
class Framing : public ::testing::Test {
protected:
    Framing()
        : database(std::string(BALLAST_SOURCE_DIR) + "/assets", registry),
          manager(database, registry) {
        engine::assets::RegisterAssetTypes(registry);
        scene::RegisterSceneTypes(registry);
        RegisterRenderTypes(registry);
        // A 10 x 20 floor turned 51 degrees, with a wall along each side.
        arena = &world->CreateGameObject("Level");
        arena->GetTransform().SetRotation(Quaternion::Euler(0, 51, 0));
        Box("Floor", {0, -0.05f, 0}, {10, 0.1f, 20});
        // The wall is 0.6 thick and centred at 10.3, so its inner face lies at 10.0, flush with
        // the floor's end, and its outer face at 10.6. Its width of 11.2 is the floor's 10 plus
        // both side walls' 0.6, which closes the corners.
        Box("North", {0, 0.5f, 10.3f}, {11.2f, 1, 0.6f});
        Box("South", {0, 0.5f, -10.3f}, {11.2f, 1, 0.6f});
        Box("East", {5.3f, 0.5f, 0}, {0.6f, 1, 20});
        Box("West", {-5.3f, 0.5f, 0}, {0.6f, 1, 20});
        auto& cam = world->CreateGameObject("Camera");
        // The yaw is the same 51 degrees the arena is turned by, so the walls run along the
        // screen's axes.
        cam.GetTransform().SetPositionAndRotation({-15, 35, -12}, Quaternion::Euler(60, 51, 0));
        camera = &cam.AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(11.2f);
        framing = &cam.AddComponent<CameraFraming>();
        framing->Arena = arena->GetTransform().SelfRef<scene::Transform>();
        framing->InsetTop = 110;
        framing->InsetLeft = 8;
        framing->InsetRight = 8;
    }
    // Position and size are set locally under the arena, so a box turns and moves with it. The
    // renderer is what makes a box count as part of the arena: the five boxes give 40 corners,
    // while the bare "Level" object adds none.
    void Box(const char* name, Vector3 at, Vector3 size) {
        auto& o = world->CreateGameObject(name, &arena->GetTransform());
        o.GetTransform().SetLocalPosition(at);
        o.GetTransform().SetLocalScale(size);
        o.AddComponent<MeshRenderer>();
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase database;
    scene::SceneManager manager;
    scene::Scene* world = &manager.CreateScene("Test");
    scene::GameObject* arena = nullptr;
    Camera* camera = nullptr;
    CameraFraming* framing = nullptr;
};

TEST_F(Framing, TheArenaFitsTheFreePartOfEveryScreenTightlyOnOneAxis) {
    const Vector2 screens[] = {{540, 960},   {720, 1280}, {1080, 1920},
                               {1440, 3200}, {1280, 720}, {2000, 900}};
    // Taken once, as world positions: fitting moves the camera and leaves the arena where it is,
    // so the same corners serve for every screen.
    const std::vector<Vector3> corners = framing->ArenaCorners();
    ASSERT_EQ(corners.size(), 5u * 8u);
    for (Vector2 screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        // The camera must know the screen before Fit(), which takes no size itself; FreeArea() is
        // handed the same size.
        camera->SetScreenSize(screen);
        ASSERT_TRUE(framing->Fit());
        const CameraFraming::Area free = framing->FreeArea(screen);
        // Insets are given for a 540 x 960 screen and scale by the smaller ratio. On 1280 x 720
        // that is min(2.37, 0.75) = 0.75, so the top inset of 110 becomes 82.5 pixels and the free
        // part ends at y = 637.5, counted from the bottom.
        const float scale = std::min(screen.x / 540, screen.y / 960);
        EXPECT_NEAR(free.Y1, screen.y - 110 * scale, 1e-3f) << "the top inset scales like the HUD";
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const Vector3& c : corners) {
            Vector3 p = camera->WorldToScreenPoint(c);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const float tolerance = 0.5f;  // pixels
        EXPECT_GE(x0, free.X0 - tolerance);
        EXPECT_LE(x1, free.X1 + tolerance);
        EXPECT_GE(y0, free.Y0 - tolerance);
        EXPECT_LE(y1, free.Y1 + tolerance);
        // An axis is tight when the gaps at both its ends are under a pixel. A slightly negative
        // gap also passes here; the four checks above limit it to half a pixel.
        const bool tightAcross = x0 - free.X0 < 1 && free.X1 - x1 < 1;
        const bool tightAlong = y0 - free.Y0 < 1 && free.Y1 - y1 < 1;
        // One tight axis is enough, because an orthographic view scales both axes together and the
        // arena seldom has the proportions of the free part.
        EXPECT_TRUE(tightAcross || tightAlong) << "the arena is as large as the free part allows";
        // Centred in the free part.
        EXPECT_NEAR((x0 + x1) * 0.5f, (free.X0 + free.X1) * 0.5f, tolerance);
        EXPECT_NEAR((y0 + y1) * 0.5f, (free.Y0 + free.Y1) * 0.5f, tolerance);
    }
}

TEST_F(Framing, TheRenderPassFramesForTheScreenItDrawsAndLeavesUnframedCamerasAlone) {
    RenderFrame frame;
    ScenePass pass;
    // The test neither sets a screen size nor calls Fit(), so a change of the orthographic size
    // can only come from the pass.
    pass.Collect(manager, {1280, 720}, frame);
    const float landscape = camera->OrthographicSize();
    pass.Collect(manager, {540, 960}, frame);
    EXPECT_NE(camera->OrthographicSize(), landscape) << "a resize reframes on the next draw";
    ASSERT_EQ(frame.Cameras.size(), 1u);
    // The frame must hold the position the camera has after framing. A pass that recorded the
    // camera first and framed it afterwards would draw from the old place.
    EXPECT_EQ(frame.Cameras[0].Position, camera->GetTransform().Position());

    // Without an arena (or with a perspective camera) nothing moves.
    const Vector3 at = camera->GetTransform().Position();
    framing->Arena = {};
    EXPECT_FALSE(framing->Fit());
    camera->SetOrthographic(false);
    // The arena is put back so that this second refusal can only be due to the perspective
    // projection.
    framing->Arena = arena->GetTransform().SelfRef<scene::Transform>();
    EXPECT_FALSE(framing->Fit());
    EXPECT_EQ(camera->GetTransform().Position(), at);
}

// Fit() keeps the arena's corners between frames; whatever changes in the arena, the kept
// framing must be the one a camera framing the arena for the first time gets.
TEST_F(Framing, TheKeptCornersFollowEveryChangeOfTheArena) {
    // The tower has no renderer of its own; only its child does. Moving the tower therefore tests
    // whether a change in a plain parent reaches the kept corners.
    auto& tower = world->CreateGameObject("Tower", &arena->GetTransform());
    auto& top = world->CreateGameObject("Top", &tower.GetTransform());
    top.GetTransform().SetLocalPosition({0, 1, 0});
    top.AddComponent<MeshRenderer>();
    scene::GameObject* north = &arena->GetTransform().Find("North")->GetGameObject();
    scene::GameObject& east = arena->GetTransform().Find("East")->GetGameObject();
    scene::GameObject& south = arena->GetTransform().Find("South")->GetGameObject();
    // Filled by "a box is added" and used by the change after it. The changes build on each other
    // and must stay in this order.
    scene::GameObject* added = nullptr;

    // Each change moves an extreme of the arena, so the framing moves with it.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"a wall moves",
         [&] {
             north->GetTransform().SetLocalPosition({0, 0.5f, 14});
         }},
        {"the arena turns",
         [&] { arena->GetTransform().SetRotation(Quaternion::Euler(0, 70, 0)); }},
        {"an object without a renderer carries one away",
         [&] {
             // Takes Top to x = 30, far beyond the east wall's outer face at 5.6, so it becomes an
             // extreme that the later renderer switches can remove and restore.
             tower.GetTransform().SetLocalPosition({30, 0, 0});
         }},
        {"a renderer is disabled", [&] { top.GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"it is enabled again", [&] { top.GetComponent<MeshRenderer>()->SetEnabled(true); }},
        {"a wall is deactivated", [&] { north->SetActive(false); }},
        {"a box is added",
         [&] {
             added = &world->CreateGameObject("Added", &arena->GetTransform());
             added->GetTransform().SetLocalPosition({-30, 0, 0});
             added->AddComponent<MeshRenderer>();
         }},
        {"a box leaves the arena", [&] { added->GetTransform().SetParent(nullptr); }},
        {"a wall is destroyed",
         [&] {
             // EndOfFrame() follows so that the removal is complete before the corners are
             // gathered again.
             scene::Destroy(south);
             manager.EndOfFrame();
         }},
        {"a wall's mesh changes",
         [&] { east.GetComponent<MeshRenderer>()->Mesh = PrimitiveMesh::Plane; }},
        {"the camera turns",
         [&] {
             // Multiplying on the right rolls the camera by 20 degrees about its own viewing axis.
             // The corners stay as they are, yet the framing has to change.
             camera->GetTransform().SetRotation(camera->GetTransform().Rotation() *
                                                Quaternion::Euler(0, 0, 20));
         }},
    };
    // The reference: a camera of a detached scene, which no change reaches, walks the arena on
    // every fit. It is placed where the kept one stands before each fit.
    scene::Scene detached("Reference");
    auto& fresh = detached.CreateGameObject("Fresh camera");
    auto& freshCamera = fresh.AddComponent<Camera>();
    freshCamera.SetOrthographic(true);
    freshCamera.SetScreenSize({540, 960});
    auto& freshFraming = fresh.AddComponent<CameraFraming>();
    freshFraming.Arena = framing->Arena;
    freshFraming.InsetTop = framing->InsetTop;
    freshFraming.InsetLeft = framing->InsetLeft;
    freshFraming.InsetRight = framing->InsetRight;
    camera->SetScreenSize({540, 960});
    // Fits once before the first change so that corners are already kept; otherwise the first
    // change would meet an empty store and prove nothing.
    ASSERT_TRUE(framing->Fit());
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const float sizeBefore = camera->OrthographicSize();
        const Vector3 atBefore = camera->GetTransform().Position();
        c.apply();
        // The position is the one from before the change but the rotation is read after it, so the
        // reference also follows "the camera turns".
        fresh.GetTransform().SetPositionAndRotation(atBefore, camera->GetTransform().Rotation());
        ASSERT_TRUE(framing->Fit());
        ASSERT_TRUE(freshFraming.Fit());
        // Compared exactly, with no tolerance: both cameras start from the same state and must do
        // the same arithmetic on the same corners.
        EXPECT_EQ(camera->OrthographicSize(), freshCamera.OrthographicSize());
        EXPECT_EQ(camera->GetTransform().Position(), fresh.GetTransform().Position());
        EXPECT_TRUE(camera->OrthographicSize() != sizeBefore ||
                    !(camera->GetTransform().Position() == atBefore))
            << "the change moves the framing, so the check above means something";
    }
}

}  // namespace
