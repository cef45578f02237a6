/*
 * Runs navigation as scene components: surfaces provide a baked mesh for their scene, obstacles
 * cut holes in it, and agents walk on it and write their transforms. Tests build a level from
 * objects, then call Sync or Update, which bring the mesh and the agents' membership in line with
 * the scene. Until that has happened an agent refuses destinations. From then on each Update
 * advances the agents by one time step, and the tests compare transforms against distances with a
 * small tolerance.
 */
#include "engine/nav/components/NavigationSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/nav/components/NavMeshAgent.h"
#include "engine/nav/components/NavMeshObstacle.h"
#include "engine/nav/components/NavMeshSurface.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/CapsuleCollider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace engine::nav::components {
namespace {

using core::Vector3;
using physics::components::BoxCollider;
using scene::GameObject;

constexpr float FRAME = 1.0f / 60.0f;

// Leaves height out, because an agent on the mesh may stand slightly above or below the floor's y
// = 0.
float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Members are built in declaration order, and that order matters: assets takes registry, manager
// takes both, and level and nav need a finished manager. Destruction runs the other way, so nav
// goes before the manager it refers to.
class NavigationSystemTest : public ::testing::Test {
protected:
    NavigationSystemTest()
        : assets(assets::AssetDatabase::DefaultRoot(), registry), manager(assets, registry) {
        RegisterNavigationTypes(registry);
        physics::components::RegisterPhysicsTypes(registry);
    }

    // The size is set as the object's scale, and the collider keeps its default dimensions. A
    // floor 1 m thick centred at y = -0.5 therefore has its top at y = 0.
    GameObject& Box(const std::string& name, Vector3 center, Vector3 size) {
        GameObject& o = level->CreateGameObject(name);
        o.GetTransform().SetPosition(center);
        o.GetTransform().SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        return o;
    }
    // A 30 m floor (top at y = 0) with a wall across z = 0 from x = -8 to 8, and a surface.
    void BuildLevel() {
        Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Box("Wall", {0, 1.5f, 0}, {16, 3, 0.5f});
        level->CreateGameObject("Navigation").AddComponent<NavMeshSurface>();
    }
    // The agent is not on a mesh when this returns. Call nav.Sync or nav.Update before giving it a
    // destination.
    NavMeshAgent& Agent(Vector3 at, float stoppingDistance = 0.0f) {
        GameObject& o = level->CreateGameObject("Enemy");
        o.GetTransform().SetPosition(at);
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.SetStoppingDistance(stoppingDistance);
        return agent;
    }
    void Frames(float seconds) {
        // Rounding matters because the division may land just under a whole number: 0.5 s should
        // be 30 updates, and plain truncation could make it 29.
        for (int i = 0; i < int(std::lround(seconds / FRAME)); ++i)
            nav.Update(FRAME);
    }

    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene* level = &manager.CreateScene("Level");
    NavigationSystem nav{manager};
};

TEST_F(NavigationSystemTest, AgentWalksAroundTheWallToItsDestinationAndStops) {
    BuildLevel();
    NavMeshAgent& agent = Agent({0, 0, -5}, 2.0f);
    EXPECT_FALSE(agent.SetDestination({0, 0, 5}));  // not on a mesh yet
    nav.Sync();
    ASSERT_NE(nav.MeshOf(*level), nullptr);
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    // The wall ends at x = 8 on either side, so a largest |x| above 8 proves that the agent went
    // round an end and not through the wall. The side it picks is left open.
    float widest = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        nav.Update(FRAME);
        widest = std::max(widest, std::fabs(agent.GetTransform().Position().x));
    }
    Vector3 end = agent.GetTransform().Position();
    EXPECT_GT(widest, 8.0f);
    EXPECT_GT(end.z, 0.0f);
    EXPECT_LE(Vector3::Distance(end, {0, 0, 5}), 2.0f + 0.05f);
    EXPECT_LT(agent.Velocity().Magnitude(), 0.05f);
    // Arriving does not clear the destination; the agent merely stands within its 2 m stopping
    // distance.
    EXPECT_TRUE(agent.HasDestination());
}

// A refusal is tested in both states: with no destination yet, where there must still be none
// afterwards, and with one already set, which must survive the refused point below the floor.
TEST_F(NavigationSystemTest, DestinationsOffTheMeshAreRefused) {
    BuildLevel();
    NavMeshAgent& agent = Agent({0, 0, -5});
    nav.Sync();
    EXPECT_FALSE(agent.SetDestination({200, 0, 0}));
    EXPECT_FALSE(agent.HasDestination());
    EXPECT_TRUE(agent.SetDestination({3, 0, -9}));
    EXPECT_FALSE(agent.SetDestination({0, -50, 0}));
    EXPECT_LT(Flat(agent.Destination(), {3, 0, -9}), 0.2f);
}

// The crate has an obstacle component but no collider, so the hole at {5, 0, 5} can come from the
// obstacle alone. The mirrored point {-5, 0, 5} is the control: it has to be on the mesh with the
// same small search box.
TEST_F(NavigationSystemTest, ObstaclesAreCarvedAndAgentsTurnTowardTheirWay) {
    Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
    GameObject& crate = level->CreateGameObject("Crate");
    crate.GetTransform().SetPosition({5, 0.5f, 5});
    crate.AddComponent<NavMeshObstacle>().SetSize({2, 1, 2});
    level->CreateGameObject("Navigation").AddComponent<NavMeshSurface>();
    NavMeshAgent& agent = Agent({-5, 0, 0});
    agent.SetAngularSpeed(360);
    nav.Sync();
    const mesh::NavMesh* mesh = nav.MeshOf(*level);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->SamplePosition({5, 0, 5}, {0.1f, 0.5f, 0.1f}, nullptr));
    EXPECT_TRUE(mesh->SamplePosition({-5, 0, 5}, {0.1f, 0.5f, 0.1f}, nullptr));
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));  // along +X
    // At 360 degrees per second the quarter turn from +Z to +X takes about 0.25 s, so one second
    // leaves time to finish it.
    Frames(1.0f);
    Vector3 facing = agent.GetTransform().Forward();
    EXPECT_NEAR(facing.x, 1.0f, 0.02f);
    EXPECT_NEAR(agent.GetTransform().Position().y, 0.0f, 0.15f);
}

TEST_F(NavigationSystemTest, AgentWithABodyStillArrivesWhilePhysicsRunsFirstEachFrame) {
    BuildLevel();
    physics::components::PhysicsSystem physics(manager);
    NavMeshAgent& agent = Agent({-4, 0, -6}, 1.0f);
    auto& capsule = agent.GetGameObject().AddComponent<physics::components::CapsuleCollider>();
    // With its centre at y = 1 and a height of 2, the capsule's bottom is at the object's origin,
    // which the agent keeps on the floor.
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.4f);
    capsule.SetHeight(2.0f);
    // Without the frozen rotation, contacts could tip the body over while the agent is steering
    // it.
    agent.GetGameObject().AddComponent<physics::components::Rigidbody>().SetConstraints(
        physics::components::FreezeRotation);
    nav.Sync();
    ASSERT_TRUE(agent.SetDestination({4, 0, -6}));
    for (int i = 0; i < 6 * 60; ++i) {
        // Physics may move the body first; the agent's update then follows in the same frame and
        // sets where the object ends up.
        physics.Step(FRAME);
        nav.Update(FRAME);
    }
    EXPECT_LE(Flat(agent.GetTransform().Position(), {4, 0, -6}), 1.1f);
    EXPECT_NEAR(agent.GetTransform().Position().y, 0.0f, 0.2f);
}

TEST_F(NavigationSystemTest, TeleportedAgentsWalkOnFromTheNewPlace) {
    BuildLevel();
    NavMeshAgent& agent = Agent({-10, 0, -10}, 0.5f);
    nav.Sync();
    ASSERT_TRUE(agent.SetDestination({10, 0, -10}));
    Frames(0.5f);
    // A jump this long is taken as the agent's new place, and the destination stays in force. The
    // 0.2 m shift in AStandingAgentOverrulesNudgesOfItsTransform is undone instead.
    agent.GetTransform().SetPosition({10, 0, -3});  // moved by code
    nav.Update(FRAME);
    EXPECT_LT(Flat(agent.GetTransform().Position(), {10, 0, -3}), 0.2f);
    Frames(5.0f);
    EXPECT_LE(Flat(agent.GetTransform().Position(), {10, 0, -10}), 0.55f);
    EXPECT_TRUE(agent.Warp({-3, 0, -3}));
    EXPECT_LT(Flat(agent.GetTransform().Position(), {-3, 0, -3}), 0.2f);
    EXPECT_FALSE(agent.Warp({300, 0, 0}));
}

// Frozen before it is on a mesh (the flag waits for it) and while it walks: it stands where it
// is, then walks on to its destination once thawed.
TEST_F(NavigationSystemTest, AFrozenAgentStandsStillAndWalksOnWhenThawed) {
    BuildLevel();
    NavMeshAgent& early = Agent({-10, 0, 10});
    early.SetFrozen(true);
    NavMeshAgent& agent = Agent({-10, 0, -10});
    nav.Sync();
    // A frozen agent still accepts a destination; it just does not set off until it is thawed.
    ASSERT_TRUE(early.SetDestination({10, 0, 10}));
    ASSERT_TRUE(agent.SetDestination({10, 0, -10}));
    Frames(0.5f);
    EXPECT_LT(Flat(early.GetTransform().Position(), {-10, 0, 10}), 0.05f);
    agent.SetFrozen(true);
    const Vector3 at = agent.GetTransform().Position();
    // Guards the check that follows: had the agent not moved yet, standing still would prove
    // nothing about freezing.
    ASSERT_GT(Flat(at, {-10, 0, -10}), 0.3f);
    Frames(1.0f);
    // The comparison is exact because a frozen agent must not drift at all over these 60 updates.
    EXPECT_EQ(agent.GetTransform().Position(), at);
    EXPECT_GT(agent.Velocity().Magnitude(), 0.5f) << "the velocity is kept for the thaw";
    agent.SetFrozen(false);
    early.SetFrozen(false);
    EXPECT_FALSE(agent.IsFrozen());
    // The early agent still has its full 20 m ahead, so it has to average about 2.5 m/s to arrive
    // within these 8 s.
    Frames(8.0f);
    EXPECT_LE(Flat(agent.GetTransform().Position(), {10, 0, -10}), 0.3f);
    EXPECT_LE(Flat(early.GetTransform().Position(), {10, 0, 10}), 0.3f);
}

TEST_F(NavigationSystemTest, AgentsLeaveTheMeshWhenDisabledOrWithoutASurface) {
    // BuildLevel is not used here because it would add a surface, and the first part needs a scene
    // without one.
    Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
    NavMeshAgent& agent = Agent({0, 0, 0});
    nav.Update(FRAME);
    EXPECT_FALSE(agent.IsOnNavMesh());  // the scene has no surface
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));

    auto& surface = level->CreateGameObject("Navigation").AddComponent<NavMeshSurface>();
    nav.Update(FRAME);
    EXPECT_TRUE(agent.IsOnNavMesh());
    // Switching a component on or off is picked up by the next Update, hence one update before
    // each check.
    agent.SetEnabled(false);
    nav.Update(FRAME);
    EXPECT_FALSE(agent.IsOnNavMesh());
    agent.SetEnabled(true);
    nav.Update(FRAME);
    EXPECT_TRUE(agent.IsOnNavMesh());

    // The surface goes: its mesh and the agents on it go too.
    surface.SetEnabled(false);
    nav.Update(FRAME);
    EXPECT_EQ(nav.MeshOf(*level), nullptr);
    EXPECT_FALSE(agent.IsOnNavMesh());

    // An agent placed far from any walkable ground is reported once.
    surface.SetEnabled(true);
    NavMeshAgent& stray = Agent({100, 0, 100});
    // The capture has to exist before the first update that sees the stray. Two updates with one
    // warning show that the failed placement is not reported again each frame.
    core::LogCapture log;
    nav.Update(FRAME);
    nav.Update(FRAME);
    EXPECT_FALSE(stray.IsOnNavMesh());
    EXPECT_EQ(log.Texts(core::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "Level:Enemy"));

    // Brought onto the ground by code, with nothing else changed, it is placed.
    stray.GetTransform().SetPosition({5, 0, 5});
    nav.Update(FRAME);
    EXPECT_TRUE(stray.IsOnNavMesh());
    EXPECT_LT(Flat(stray.GetTransform().Position(), {5, 0, 5}), 0.2f);
}

// An agent standing still is not written again while nothing touches its transform, but a
// nudge too small to be a teleport (a body pushing it, code turning it) is still overruled by
// the agent's own place and facing in the next update.
TEST_F(NavigationSystemTest, AStandingAgentOverrulesNudgesOfItsTransform) {
    BuildLevel();
    NavMeshAgent& agent = Agent({-10, 0, -10});
    Frames(0.5f);
    const Vector3 at = agent.GetTransform().Position();
    const core::Quaternion facing = agent.GetTransform().Rotation();
    // The change count shows writes that the position cannot: writing back an equal value would
    // leave the position the same, yet tell others that the transform had changed.
    const std::uint64_t changes = agent.GetTransform().ChangeCount();
    Frames(0.5f);
    EXPECT_EQ(agent.GetTransform().ChangeCount(), changes) << "rewritten while standing";

    agent.GetTransform().SetPosition(at + Vector3{0.2f, 0, 0});
    nav.Update(FRAME);
    EXPECT_EQ(agent.GetTransform().Position(), at);
    agent.GetTransform().SetRotation(core::Quaternion::Euler(0, 90, 0));
    nav.Update(FRAME);
    EXPECT_EQ(agent.GetTransform().Rotation(), facing);
    // Through a parent: the agent's object is carried without being touched itself.
    GameObject& holder = level->CreateGameObject("Holder");
    agent.GetTransform().SetParent(&holder.GetTransform());
    // This update lets the agent take in its new parent first, so that the holder's move is the
    // sole change the next update has to answer.
    nav.Update(FRAME);
    holder.GetTransform().SetPosition({0, 0, 0.2f});
    nav.Update(FRAME);
    // The world position now goes through the parent's transform, so a small rounding error is
    // allowed where the earlier checks were exact.
    EXPECT_LT(Flat(agent.GetTransform().Position(), at), 1e-4f);
}

TEST_F(NavigationSystemTest, SettingsChangedAtRunTimeReachTheAgent) {
    BuildLevel();
    NavMeshAgent& agent = Agent({-10, 0, -10});
    nav.Sync();
    // The agent has already joined the mesh with its default speed, so the new value must be
    // passed on to the running simulation. The lower bound of 1.4 rules out an agent that stays
    // under 1.5 because it barely moves.
    agent.SetSpeed(1.5f);
    ASSERT_TRUE(agent.SetDestination({10, 0, -10}));
    float fastest = 0;
    for (int i = 0; i < 120; ++i) {
        nav.Update(FRAME);
        fastest = std::max(fastest, agent.Velocity().Magnitude());
    }
    EXPECT_LE(fastest, 1.5f + 0.01f);
    EXPECT_GT(fastest, 1.4f);
    EXPECT_THROW(agent.SetSpeed(-1), std::invalid_argument);
    EXPECT_THROW(agent.SetRadius(0), std::invalid_argument);
}

}  // namespace
}  // namespace engine::nav::components
