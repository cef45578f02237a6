#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValidateFiles.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RopeLink.h"
#include "engine/physics/components/SphereCollider.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/data/catalogues/PrefabsBase.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"

namespace {

using engine::core::Vector3;
using engine::scene::GameObject;
using game::ecs::views::BallView;
using game::ecs::views::PlayerView;

const std::vector<std::string> LEVEL_FILES = {
    "templates/Player.json",       "templates/Ball.json",
    "templates/Enemy.json",        "templates/DestructibleBlock.json",
    "settings/PrefabsBase.json",   "scenes/Level_1.json",
    "materials/PlayerDamaged.json"};

// The executable's own registration, so the files are checked against what the game runs.
void RegisterGameTypes(engine::assets::TypeRegistry& registry) {
    app::RegisterTypes(registry, app::MakeAppModules());
}

class LevelData : public ::testing::Test {
protected:
    LevelData()
        : assets((RegisterGameTypes(registry), std::string(BALLAST_SOURCE_DIR) + "/assets"),
                 registry),
          scenes(assets, registry) {
        app::AddLoaders(assets, app::MakeAppModules());
    }

    engine::scene::Scene& LoadLevel() {
        auto op = scenes.LoadSceneAsync("Level_1");
        for (int frame = 0; frame < 200 && !op->IsDone(); ++frame) {
            scenes.Update(0.02f);
            scenes.LateUpdate(0.02f);
            scenes.EndOfFrame();
        }
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Failed()) << op->Error();
        engine::scene::Scene* level = scenes.GetSceneByName("Level_1");
        if (!level)
            throw std::runtime_error("Level_1 did not load: " + op->Error());
        return *level;
    }

    // An instance of a catalogue entry in a scene of its own, as the spawn service makes it.
    GameObject& Spawn(const std::string& name) {
        auto prefabs =
            assets.Load<game::data::catalogues::PrefabsBase>("settings/PrefabsBase.json");
        if (!play) {
            play = &scenes.CreateScene("Play");
            scenes.SetActiveScene(*play);
        }
        return scenes.Instantiate(*prefabs->Get(name), Vector3::Zero(),
                                  engine::core::Quaternion::Identity(), nullptr);
    }

    static bool IsUnder(const engine::scene::Transform& t, const engine::scene::Transform& root) {
        for (const engine::scene::Transform* at = &t; at; at = at->Parent())
            if (at == &root)
                return true;
        return false;
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene* play = nullptr;
};

TEST_F(LevelData, EveryFileLoadsWithTheGamesTypes) {
    std::ostringstream report;
    EXPECT_EQ(engine::assets::ValidateFiles(assets, LEVEL_FILES, report), 0) << report.str();
}

TEST_F(LevelData, ThePlayerTemplateWiresEveryPartOfItsView) {
    GameObject& player = Spawn("Player");
    auto* view = player.GetComponent<PlayerView>();
    ASSERT_NE(view, nullptr) << "the spawn service returns the root's view";
    ASSERT_NE(view->GetAnimator(), nullptr);
    ASSERT_NE(view->GetRigidbody(), nullptr);
    ASSERT_NE(view->GetRoot(), nullptr);
    ASSERT_NE(view->GetPushTrigger(), nullptr);
    ASSERT_NE(view->GetRenderer(), nullptr);
    ASSERT_NE(view->GetShackle(), nullptr);
    ASSERT_NE(view->GetDamagedMaterial(), nullptr);
    EXPECT_GT(view->GetMovementSpeed(), 0.0f);
    EXPECT_GT(view->GetRigidbodyPushForceMultiplier(), 0.0f);

    // The body is the root's: level start moves the view and physics moves the body.
    EXPECT_EQ(&view->GetRigidbody()->GetGameObject(), &player);
    // The animator poses the rig it sits with, and the model root is what turns.
    EXPECT_EQ(&view->GetAnimator()->GetGameObject(), &view->GetRenderer()->GetGameObject());
    EXPECT_EQ(&view->GetRoot()->GetGameObject(), &view->GetRenderer()->GetGameObject());
    // The push trigger is armed only by a release, faces where the model faces, and sits off
    // the ground (touching the ground would launch the ball at once).
    auto* trigger = view->GetPushTrigger();
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_FALSE(trigger->Enabled());
    EXPECT_TRUE(IsUnder(trigger->GetTransform(), *view->GetRoot()));
    auto* sphere = dynamic_cast<engine::physics::components::SphereCollider*>(trigger);
    ASSERT_NE(sphere, nullptr);
    EXPECT_GT(trigger->GetTransform().Position().y - sphere->Radius(), 0.05f);
    // The rope's anchor is computed once in the body's frame, so the shackle must not turn
    // with the model.
    EXPECT_FALSE(IsUnder(*view->GetShackle(), *view->GetRoot()));
    EXPECT_GT(view->GetShackle()->Position().y, 0.3f);
    // The damaged look differs from the normal one.
    auto normal = view->GetRenderer()->SharedMaterial();
    ASSERT_NE(normal, nullptr);
    EXPECT_FALSE(normal->Color == view->GetDamagedMaterial()->Color);
}

TEST_F(LevelData, TheBallTemplateHasARopeOfLinkedBodiesEndingInTheRopeEndJoint) {
    GameObject& ball = Spawn("Ball");
    auto* view = ball.GetComponent<BallView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetRigidbody(), nullptr);
    ASSERT_NE(view->GetSpringJoint(), nullptr);
    ASSERT_NE(view->GetRopeEnd(), nullptr);
    ASSERT_NE(view->GetLineRenderer(), nullptr);
    ASSERT_NE(view->GetArrow(), nullptr);
    EXPECT_GT(view->GetRigidbodyPushForceMultiplier(), 0.0f);
    EXPECT_EQ(&view->GetRigidbody()->GetGameObject(), &ball);
    EXPECT_EQ(&view->GetSpringJoint()->GetGameObject(), &ball);
    EXPECT_GT(view->GetSpringJoint()->MaxDistance(), 0.0f);

    // The line is drawn point by point over the joints and ends at the shackle: one point
    // more than joints, or the rope system writes past its end.
    const auto& joints = view->GetRopeJoints();
    ASSERT_GE(joints.size(), 3u);
    EXPECT_EQ(view->GetLineRenderer()->PositionCount(), int(joints.size()) + 1);
    EXPECT_FALSE(view->GetLineRenderer()->Enabled()) << "shown by the level start";
    EXPECT_EQ(joints.front().Get(), &ball.GetTransform()) << "the rope starts at the ball";

    // Each joint after the ball is a body linked to the one before it, and the rope-end joint
    // sits on the last one.
    for (std::size_t i = 1; i < joints.size(); ++i) {
        ASSERT_NE(joints[i].Get(), nullptr) << i;
        const GameObject& link = joints[i]->GetGameObject();
        auto* rope = link.GetComponent<engine::physics::components::RopeLink>();
        ASSERT_NE(rope, nullptr) << link.Name();
        ASSERT_NE(rope->ConnectedBody(), nullptr) << link.Name();
        EXPECT_EQ(&rope->ConnectedBody()->GetGameObject(), &joints[i - 1]->GetGameObject())
            << link.Name();
        EXPECT_GT(rope->Length(), 0.0f) << link.Name();
        // Colliders on the links would set off the push trigger that overlaps the shackle.
        EXPECT_EQ(link.GetComponent<engine::physics::components::Collider>(), nullptr)
            << link.Name();
    }
    EXPECT_EQ(&view->GetRopeEnd()->GetGameObject(), &joints.back()->GetGameObject());
}

TEST_F(LevelData, TheLevelHasEveryScreenVariableItsSystemsLookUp) {
    LoadLevel();
    auto* vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>(true);
    ASSERT_NE(vars, nullptr);
    for (const char* key : {"PlayerStart", "BallStart", "LevelEnd", "DeathScene"})
        EXPECT_NO_THROW(vars->GetTransformPoint(key)) << key;
    const float enemies = vars->GetFloatValue("MAGNITUDE_TOLERANCE_ENEMIES");
    const float blocks = vars->GetFloatValue("MAGNITUDE_TOLERANCE_DESTRUCTIBLE");
    EXPECT_GT(enemies, 0.0f);
    EXPECT_GT(blocks, 0.0f);
    // The movement mapping turns the model root in the body's frame: the start points must
    // not turn the player's or the ball's root.
    for (const char* key : {"PlayerStart", "BallStart"}) {
        Vector3 e = vars->GetTransformPoint(key).EulerAngles();
        EXPECT_NEAR(e.y, 0.0f, 1e-3f) << key;
    }
    // The ball starts within the reach of its spring to the player's feet, so the level does
    // not open with a yank.
    auto ball = assets.Load<engine::scene::Template>("templates/Ball.json");
    auto* spring = ball->Root().GetComponent<engine::physics::components::SpringJoint>();
    ASSERT_NE(spring, nullptr);
    const Vector3 p = vars->GetTransformPoint("PlayerStart").Position();
    const Vector3 b = vars->GetTransformPoint("BallStart").Position();
    EXPECT_LT(Vector3::Distance(p, b), spring->MaxDistance());
    EXPECT_NE(scenes.FindContext("[GAME CONTEXT]"), nullptr);
}

TEST_F(LevelData, TaggedEnemiesAndObstaclesCarryTheViewsTheBallHitLooksFor) {
    LoadLevel();
    int enemies = 0, obstacles = 0;
    std::set<const game::ecs::views::DestructibleBlockView*> blocks;
    for (auto* collider : scenes.FindObjectsOfType<engine::physics::components::Collider>(true)) {
        const GameObject& o = collider->GetGameObject();
        if (o.CompareTag("Enemy")) {
            ++enemies;
            EXPECT_NE(o.GetComponent<game::ecs::views::EnemyView>(), nullptr) << o.Name();
        }
        if (o.CompareTag("DestrictableObstacle")) {
            ++obstacles;
            auto* block = o.GetComponentInParent<game::ecs::views::DestructibleBlockView>();
            ASSERT_NE(block, nullptr) << o.Name();
            blocks.insert(block);
            // Hiding the mesh must take the collider with it, or the ball keeps bouncing off
            // a block that is no longer there.
            ASSERT_NE(block->GetMesh(), nullptr);
            EXPECT_TRUE(IsUnder(o.GetTransform(), block->GetMesh()->GetTransform())) << o.Name();
            ASSERT_NE(block->GetParticle(), nullptr);
            EXPECT_FALSE(block->GetParticle()->ActiveSelf()) << o.Name();
        }
    }
    EXPECT_GE(enemies, 3);
    EXPECT_GE(blocks.size(), 1u);
    EXPECT_EQ(size_t(obstacles), blocks.size());
    for (auto* enemy : scenes.FindObjectsOfType<game::ecs::views::EnemyView>(true)) {
        EXPECT_NE(enemy->GetAnimator(), nullptr);
        EXPECT_NE(enemy->GetRigidbody(), nullptr);
        ASSERT_NE(enemy->GetDeathParticle(), nullptr);
        EXPECT_FALSE(enemy->GetDeathParticle()->ActiveSelf());
    }
}

TEST_F(LevelData, TheCameraIsTurned51DegreesLooksDownAndFramesTheLevelOnAPortraitPhone) {
    LoadLevel();
    auto cameras = scenes.FindObjectsOfType<engine::render::Camera>();
    ASSERT_EQ(cameras.size(), 1u);
    engine::render::Camera& camera = *cameras.front();
    EXPECT_TRUE(camera.Orthographic());
    ASSERT_NE(camera.GetComponent<game::ecs::views::CameraView>(), nullptr);
    const Vector3 angles = camera.GetTransform().EulerAngles();
    EXPECT_NEAR(angles.y, 51.0f, 1e-3f);
    EXPECT_GT(angles.x, 30.0f);
    EXPECT_LT(angles.x, 90.0f);

    // On a 540 x 960 screen every point of play is in view, away from the edges.
    camera.SetScreenSize({540, 960});
    auto* vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>(true);
    ASSERT_NE(vars, nullptr);
    std::vector<std::pair<std::string, Vector3>> points;
    for (const char* key : {"PlayerStart", "BallStart", "LevelEnd"})
        points.emplace_back(key, vars->GetTransformPoint(key).Position());
    for (auto* enemy : scenes.FindObjectsOfType<game::ecs::views::EnemyView>(true))
        points.emplace_back(enemy->GetGameObject().Name(), enemy->GetTransform().Position());
    for (auto* block : scenes.FindObjectsOfType<game::ecs::views::DestructibleBlockView>(true))
        points.emplace_back(block->GetGameObject().Name(), block->GetTransform().Position());
    for (const auto& [name, world] : points) {
        Vector3 v = camera.WorldToViewportPoint(world);
        EXPECT_GT(v.x, 0.05f) << name;
        EXPECT_LT(v.x, 0.95f) << name;
        EXPECT_GT(v.y, 0.05f) << name;
        EXPECT_LT(v.y, 0.95f) << name;
        EXPECT_GT(v.z, camera.NearClipPlane()) << name;
    }
    // Dragging up walks toward yaw 51: the level's goal lies up the screen from the start.
    const Vector3 start =
        camera.WorldToViewportPoint(vars->GetTransformPoint("PlayerStart").Position());
    const Vector3 goal =
        camera.WorldToViewportPoint(vars->GetTransformPoint("LevelEnd").Position());
    EXPECT_GT(goal.y - start.y, 0.4f);
    EXPECT_NEAR(goal.x, start.x, 0.05f);
}

}  // namespace
