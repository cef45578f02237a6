// Physics and navigation components read from a scene file through the registered fields,
// then simulated: the whole path a level takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/nav/components/NavMeshAgent.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/scene/Scene.h"

namespace engine::nav::components {
namespace {

using core::Vector3;

// The layout makes the assertions meaningful. The pillar spans z = 5 to 7, right on the line from
// the enemy at z = 12 to the player at the origin. The ball starts 1.5 m from the player, inside
// the joint's 2 m limit, so the spring is slack until the player walks away. The joint names the
// player by its "id", and the 112 is expected to read back as FreezeRotation.
constexpr const char* LEVEL = R"({
  "scene": "Level",
  "objects": [
    {"name": "Floor", "transform": {"position": [0, -0.5, 0], "scale": [40, 1, 40]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Navigation", "components": [
      {"type": "NavMeshSurface", "_agentRadius": 0.4, "_agentHeight": 1.8, "_agentClimb": 0.3,
       "_agentSlope": 40}]},
    {"name": "Pillar", "transform": {"position": [0, 1, 6]},
     "components": [{"type": "NavMeshObstacle", "_size": [2, 2, 2]}]},
    {"name": "Player", "id": "player", "transform": {"position": [0, 0.5, 0]},
     "components": [
       {"type": "SphereCollider", "_radius": 0.5},
       {"type": "Rigidbody", "_isKinematic": true}]},
    {"name": "Ball", "transform": {"position": [1.5, 0.5, 0]},
     "components": [
       {"type": "SphereCollider", "_radius": 0.4},
       {"type": "Rigidbody", "_mass": 6, "_drag": 1.5, "_constraints": 112},
       {"type": "SpringJoint", "_connectedBody": {"ref": "player"}, "_spring": 2000,
        "_damper": 60, "_maxDistance": 2}]},
    {"name": "Enemy", "tag": "Enemy", "transform": {"position": [0, 0, 12]},
     "components": [{"type": "NavMeshAgent", "_speed": 5, "_stoppingDistance": 2}]}
  ]
})";

// Gives each test its own asset root on disk, with the scene, physics and navigation types
// registered before a file is read. A component type missing from the registry could not be
// created from its name in the JSON.
class SceneFileTest : public ::testing::Test {
protected:
    // The folder name joins the random seed with this fixture's address to keep it distinct. The
    // comma expression creates root/scenes first and then yields root, so the folder exists by the
    // time the AssetDatabase is constructed; root must stay the first member for that to work.
    SceneFileTest()
        : root(std::filesystem::temp_directory_path() /
               ("ballast_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          assets((std::filesystem::create_directories(root / "scenes"), root), registry),
          manager(assets, registry) {
        scene::RegisterSceneTypes(registry);
        physics::components::RegisterPhysicsTypes(registry);
        RegisterNavigationTypes(registry);
        scene::AddSceneLoaders(assets);
    }
    ~SceneFileTest() override { std::filesystem::remove_all(root); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / "scenes" / (name + ".json")) << text;
    }
    // Loading advances in EndOfFrame, so it is called until the operation is done, at most 20
    // times, and a stuck load fails instead of hanging. A failed ASSERT leaves just this helper,
    // which is why the test checks its scene pointer again.
    void Load(const std::string& name) {
        auto op = manager.LoadSceneAsync(name);
        for (int i = 0; i < 20 && !op->IsDone(); ++i)
            manager.EndOfFrame();
        ASSERT_TRUE(op->IsDone());
        ASSERT_FALSE(op->Failed()) << op->Error();
    }

    std::filesystem::path root;
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
};

TEST_F(SceneFileTest, ALevelFileComesAliveWithBodiesJointsAndAgents) {
    Write("Level", LEVEL);
    Load("Level");
    physics::components::PhysicsSystem physics(manager);
    NavigationSystem nav(manager);
    nav.Sync();
    scene::Scene* level = manager.GetSceneByName("Level");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(nav.MeshOf(*level), nullptr);
    EXPECT_FALSE(nav.MeshOf(*level)->SamplePosition({0, 0, 6}, {0.1f, 0.5f, 0.1f}, nullptr));

    scene::GameObject* player = level->Find("Player");
    scene::GameObject* ball = level->Find("Ball");
    auto* enemy = level->Find("Enemy")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(player && ball && enemy);
    auto* joint = ball->GetComponent<physics::components::SpringJoint>();
    ASSERT_NE(joint, nullptr);
    // The reference must resolve to the very Rigidbody on the loaded player, not merely to
    // something non-null.
    EXPECT_EQ(joint->ConnectedBody(), player->GetComponent<physics::components::Rigidbody>());
    EXPECT_EQ(ball->GetComponent<physics::components::Rigidbody>()->Constraints(),
              physics::components::FreezeRotation);

    // The player walks off along -X; the ball is dragged behind, the enemy gives chase.
    const float frame = 1.0f / 60.0f;
    // The player moves 3 / 60 = 0.05 m a frame and stops near x = -8 after about 160 of the 240
    // frames. The rest, over a second, lets the ball and the enemy settle before they are
    // measured.
    for (int i = 0; i < 4 * 60; ++i) {
        Vector3 p = player->GetTransform().Position();
        if (p.x > -8)
            player->GetTransform().SetPosition(p + Vector3(-3.0f * frame, 0, 0));
        physics.Step(frame);
        // The player has already moved and physics has stepped, so the enemy aims at this frame's
        // position and not the previous one.
        enemy->SetDestination(player->GetTransform().Position());
        nav.Update(frame);
    }
    Vector3 playerAt = player->GetTransform().Position();
    EXPECT_LT(Vector3::Distance(ball->GetTransform().Position(), playerAt), 2.0f + 0.1f);
    EXPECT_LT(ball->GetTransform().Position().x, -5.0f);
    // The player's centre is 0.5 m above the floor, so the distance is taken to the point on the
    // ground below it, where the agent can stand.
    EXPECT_LE(Vector3::Distance(enemy->GetTransform().Position(), {playerAt.x, 0, playerAt.z}),
              2.0f + 0.1f);
}

}  // namespace
}  // namespace engine::nav::components
