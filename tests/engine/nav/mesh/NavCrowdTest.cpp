/*
 * Drives the crowd simulation directly, with no scene: a mesh is baked from boxes, agents are
 * added at points on it, and each Update moves them by one time step. A crowd refers to its mesh,
 * so the mesh is made first and outlives it. Agents are addressed by handles, which turn false
 * when placement fails and become invalid on removal. Refusals of places are returned as values,
 * while bad parameters and stale handles throw std::invalid_argument.
 */
#include "engine/nav/mesh/NavCrowd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"

namespace {

using namespace engine::nav::mesh;

// One step is 0.02 s, so 50 updates make a second; the loop counts below are to be read that way.
constexpr float DT = 0.02f;

// A 30 m floor with a wall across the middle (z = 0) from x = -8 to x = 8.
std::unique_ptr<NavMesh> WalledFloor() {
    // Boxes are centre plus half extents: the floor's top is at y = 0, and the wall is 0.5 m thick
    // and reaches from y = 0 to 3.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {15, 0.5f, 15});
    g.AddBox({0, 1.5f, 0}, {8, 1.5f, 0.25f});
    return NavMesh::Bake(g, {});
}

std::unique_ptr<NavMesh> OpenFloor() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {15, 0.5f, 15});
    return NavMesh::Bake(g, {});
}

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(NavCrowdTest, AgentWalksAroundAWallAndStopsWithinItsStoppingDistance) {
    auto mesh = WalledFloor();
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.StoppingDistance = 1.5f;
    p.Speed = 4.0f;
    AgentHandle agent = crowd.AddAgent({0, 0, -5}, p);
    ASSERT_TRUE(agent);
    const Vector3 goal{0, 0, 5};
    ASSERT_TRUE(crowd.SetDestination(agent, goal));
    EXPECT_TRUE(crowd.HasDestination(agent));
    float widest = 0;
    for (int i = 0; i < 1000; ++i) {  // 20 s
        crowd.Update(DT);
        Vector3 at = crowd.GetPosition(agent);
        widest = std::max(widest, std::fabs(at.x));
        // Never inside the wall (plus the radius kept from it).
        if (std::fabs(at.x) < 8.0f) {
            // 0.25 is half the wall's thickness and 0.4 the clearance expected for the agent's
            // body. The check runs at each step, so a brief cut through the wall cannot hide
            // behind a correct end position.
            EXPECT_GT(std::fabs(at.z), 0.25f + 0.4f) << "at step " << i;
        }
    }
    Vector3 end = crowd.GetPosition(agent);
    EXPECT_GT(widest, 8.0f);  // it went round the end of the wall
    EXPECT_LE(Vector3::Distance(end, goal), 1.5f + 0.05f);
    // Together with the line before, this puts the stop between 1.0 and 1.55 m from the goal, so
    // the stopping distance was really applied.
    EXPECT_GT(Vector3::Distance(end, goal), 1.0f);  // it stopped, not ran onto the point
    EXPECT_TRUE(crowd.IsStopped(agent));
    EXPECT_LT(crowd.GetVelocity(agent).Magnitude(), 0.05f);
    EXPECT_TRUE(crowd.HasDestination(agent));  // the destination is kept
}

TEST(NavCrowdTest, DestinationsOffTheMeshAreRefusedAndChangeNothing) {
    auto mesh = WalledFloor();
    NavCrowd crowd(*mesh);
    AgentHandle agent = crowd.AddAgent({0, 0, -5}, {});
    ASSERT_TRUE(crowd.SetDestination(agent, {-4, 0, -8}));
    // In order: beyond the floor's edge, far below it, far above it, and a point with a NaN
    // coordinate, which has to be refused instead of entering the search.
    const Vector3 refused[] = {{100, 0, 100}, {0, -30, -5}, {0, 40, -5}, {0, 0, NAN}};
    for (Vector3 p : refused) {
        EXPECT_FALSE(crowd.SetDestination(agent, p)) << p;
        EXPECT_LT(Vector3::Distance(crowd.GetDestination(agent), {-4, 0, -8}), 0.2f);
    }
    // A point on top of the wall's footprint is placed beside it.
    EXPECT_TRUE(crowd.SetDestination(agent, {0, 0, 0}));
    // The wall's half thickness is 0.25, so a value above 0.5 means the point was moved clear of
    // the wall and not just to its face.
    EXPECT_GT(std::fabs(crowd.GetDestination(agent).z), 0.5f);
}

// Agents sent to points in turn, each repeated, refused ones among them: every answer is the
// one a crowd that never saw the earlier points gives.
TEST(NavCrowdTest, PointsAskedAgainAndInTurnArePlacedAsTheFirstTime) {
    // The order of points is chosen to trip up any answer carried over from an earlier call: an
    // accepted point repeated, a refusal, the accepted one again, then a refused point after other
    // accepted ones. Agent b also asks for each point right after agent a.
    auto mesh = WalledFloor();
    NavCrowd crowd(*mesh);
    AgentHandle a = crowd.AddAgent({0, 0, -5}, {});
    AgentHandle b = crowd.AddAgent({3, 0, -5}, {});
    const Vector3 points[] = {{-4, 0, -8}, {-4, 0, -8}, {100, 0, 100}, {-4, 0, -8},
                              {0, 0, 0},   {0, 0, 0},   {5, 0, 6},     {100, 0, 100}};
    for (Vector3 p : points) {
        // A new crowd for each point gives the reference answer, since it has no earlier requests
        // behind it.
        NavCrowd fresh(*mesh);
        AgentHandle f = fresh.AddAgent({0, 0, -5}, {});
        const bool expected = fresh.SetDestination(f, p);
        for (AgentHandle agent : {a, b}) {
            const Vector3 before = crowd.GetDestination(agent);
            ASSERT_EQ(crowd.SetDestination(agent, p), expected) << p;
            // An accepted point must match the reference exactly. A refused one must leave the
            // agent with the destination it had before the call.
            EXPECT_EQ(crowd.GetDestination(agent), expected ? fresh.GetDestination(f) : before)
                << p;
        }
    }
}

TEST(NavCrowdTest, AgentKeepsGoingToItsLastDestinationAndReturnsWhenPushedAway) {
    auto mesh = OpenFloor();
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.StoppingDistance = 1.0f;
    AgentHandle agent = crowd.AddAgent({-10, 0, 0}, p);
    ASSERT_TRUE(crowd.SetDestination(agent, {10, 0, 0}));
    for (int i = 0; i < 500; ++i)  // nobody gives it anything new for 10 s
        crowd.Update(DT);
    EXPECT_LE(Flat(crowd.GetPosition(agent), {10, 0, 0}), 1.05f);
    EXPECT_TRUE(crowd.IsStopped(agent));

    // Warp moves the agent but keeps its destination. No SetDestination follows, so it can leave
    // the stopped state and walk back only because the old goal is still held.
    ASSERT_TRUE(crowd.Warp(agent, {0, 0, 5}));
    EXPECT_LT(Flat(crowd.GetPosition(agent), {0, 0, 5}), 0.1f);
    EXPECT_FALSE(crowd.IsStopped(agent));
    for (int i = 0; i < 500; ++i)
        crowd.Update(DT);
    EXPECT_LE(Flat(crowd.GetPosition(agent), {10, 0, 0}), 1.05f);

    // The destination walks off: the stopped agent follows.
    ASSERT_TRUE(crowd.SetDestination(agent, {10, 0, 8}));
    // The new goal is 8 m from the old one, well outside the 1 m stopping distance, so the stopped
    // agent has to start walking again.
    for (int i = 0; i < 500; ++i)
        crowd.Update(DT);
    EXPECT_LE(Flat(crowd.GetPosition(agent), {10, 0, 8}), 1.05f);
}

// The numbers leave room for each limit to show. Full speed takes 3 / 6 = 0.5 s, the quarter turn
// takes 1 s, and the run lasts 3 s. At most 9 of the 20 m are covered, so the agent is never
// slowed by arriving.
TEST(NavCrowdTest, SpeedAccelerationAndTurningRespectTheLimits) {
    auto mesh = OpenFloor();
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.Speed = 3.0f;
    p.Acceleration = 6.0f;
    p.AngularSpeed = 90.0f;
    AgentHandle agent = crowd.AddAgent({-10, 0, 0}, p, 0.0f);  // facing +Z
    ASSERT_TRUE(crowd.SetDestination(agent, {10, 0, 0}));      // walking toward +X
    float fastest = 0;
    float previousYaw = crowd.GetYaw(agent);
    for (int i = 0; i < 150; ++i) {
        crowd.Update(DT);
        float speed = crowd.GetVelocity(agent).Magnitude();
        // Step 4 is the fifth update, 0.1 s in, so the speed may be at most 6 * 0.1 = 0.6 plus a
        // small margin.
        if (i == 4) {  // after 0.1 s
            EXPECT_LE(speed, 6.0f * 0.1f + 0.05f);
        }
        fastest = std::max(fastest, speed);
        float yaw = crowd.GetYaw(agent);
        // DeltaAngle gives the shortest difference, so a yaw that wraps past a full turn does not
        // count as a huge step. The limit per update is 90 * 0.02 = 1.8 degrees.
        float turned = std::fabs(engine::core::Mathf::DeltaAngle(previousYaw, yaw));
        EXPECT_LE(turned, 90.0f * DT + 1e-3f);
        previousYaw = yaw;
    }
    EXPECT_LE(fastest, 3.0f + 0.01f);
    EXPECT_GT(fastest, 2.9f);
    EXPECT_NEAR(crowd.GetYaw(agent), 90.0f, 2.0f);  // facing +X after the turn
    Vector3 facing = crowd.GetRotation(agent) * Vector3::Forward();
    EXPECT_NEAR(facing.x, 1.0f, 0.01f);
}

// The two agents swap places along the same line, so they meet head on near the middle unless at
// least one steers aside. Both must still arrive, which rules out avoiding each other by standing
// still.
TEST(NavCrowdTest, AgentsAvoidEachOther) {
    auto mesh = OpenFloor();
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.Radius = 0.5f;
    AgentHandle a = crowd.AddAgent({-8, 0, 0}, p);
    AgentHandle b = crowd.AddAgent({8, 0, 0}, p);
    ASSERT_TRUE(crowd.SetDestination(a, {8, 0, 0}));
    ASSERT_TRUE(crowd.SetDestination(b, {-8, 0, 0}));
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
        crowd.Update(DT);
        closest = std::min(closest, Flat(crowd.GetPosition(a), crowd.GetPosition(b)));
    }
    EXPECT_GT(closest, 0.8f);  // two radii would be 1.0; a little overlap is allowed
    EXPECT_LT(Flat(crowd.GetPosition(a), {8, 0, 0}), 0.5f);
    EXPECT_LT(Flat(crowd.GetPosition(b), {-8, 0, 0}), 0.5f);
}

TEST(NavCrowdTest, HandlesPlacementAndParameters) {
    auto mesh = OpenFloor();
    // The small limits let the test reach them: two agents fill the crowd, and a radius of 1.5
    // exceeds the largest one allowed.
    NavCrowd crowd(*mesh, {.MaxAgents = 2, .MaxAgentRadius = 1.0f});
    EXPECT_FALSE(crowd.AddAgent({100, 0, 0}, {}));  // off the mesh
    AgentHandle a = crowd.AddAgent({0, 0, 0}, {});
    AgentHandle b = crowd.AddAgent({3, 0, 0}, {});
    EXPECT_FALSE(crowd.AddAgent({5, 0, 0}, {}));  // full
    EXPECT_EQ(crowd.AgentCount(), 2u);
    crowd.RemoveAgent(a);
    EXPECT_FALSE(crowd.IsValid(a));
    EXPECT_THROW(crowd.GetPosition(a), std::invalid_argument);
    EXPECT_THROW(crowd.SetDestination(a, {}), std::invalid_argument);
    // Removing a handle that is already gone does nothing, unlike the queries above, which throw
    // for it.
    crowd.RemoveAgent(a);
    AgentHandle c = crowd.AddAgent({0, 0, 0}, {});
    ASSERT_TRUE(c);
    // The crowd holds two, so c can be added only because a made room. The old handle must stay
    // invalid all the same, or code still holding it would steer the newcomer.
    EXPECT_NE(c, a);
    EXPECT_FALSE(crowd.IsValid(a));

    AgentParams big;
    big.Radius = 1.5f;
    EXPECT_THROW(crowd.SetParams(b, big), std::invalid_argument);
    AgentParams bad;
    bad.Speed = -1;
    // The crowd is full again with b and c, so the exception shows that bad parameters are
    // rejected before lack of room is considered.
    EXPECT_THROW(crowd.AddAgent({0, 0, 0}, bad), std::invalid_argument);
    AgentParams slow;
    slow.Speed = 1.0f;
    crowd.SetParams(b, slow);
    EXPECT_EQ(crowd.GetParams(b).Speed, 1.0f);
    ASSERT_TRUE(crowd.SetDestination(b, {10, 0, 0}));
    for (int i = 0; i < 100; ++i)
        crowd.Update(DT);
    EXPECT_LE(crowd.GetVelocity(b).Magnitude(), 1.0f + 0.01f);
    // Clearing the destination does not stop the agent at once: it reports no remaining distance
    // and is given 2 s to brake.
    crowd.ResetDestination(b);
    EXPECT_FALSE(crowd.HasDestination(b));
    EXPECT_EQ(crowd.RemainingDistance(b), 0.0f);
    for (int i = 0; i < 100; ++i)
        crowd.Update(DT);
    EXPECT_LT(crowd.GetVelocity(b).Magnitude(), 0.05f);
}

// Baking no geometry still yields a usable mesh object. Placement on it fails through a false
// handle, and updating a crowd without agents must do nothing harmful.
TEST(NavCrowdTest, AnEmptyMeshPlacesNothing) {
    auto mesh = NavMesh::Bake({}, {});
    NavCrowd crowd(*mesh);
    EXPECT_FALSE(crowd.AddAgent({0, 0, 0}, {}));
    crowd.Update(DT);
}

}  // namespace

namespace {

using namespace engine::nav::mesh;

// Someone given a new destination every frame (a chased player) must still find the way round
// a wall and then keep close behind, not crawl or get caught in a pocket.
TEST(NavCrowdTest, AgentChasingAMovingDestinationEveryFrameKeepsUp) {
    // The side walls run from z = -6 to 0 at x = -8 and 8. The agent starts inside the pocket at z
    // = -3 with its goal beyond the closed side, so it first has to walk away from the goal to get
    // out.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {15, 0.5f, 15});
    g.AddBox({0, 1.5f, 0}, {8, 1.5f, 0.25f});    // the wall between them
    g.AddBox({-8, 1.5f, -3}, {0.25f, 1.5f, 3});  // with side walls: a pocket
    g.AddBox({8, 1.5f, -3}, {0.25f, 1.5f, 3});
    auto mesh = NavMesh::Bake(g, {});
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.StoppingDistance = 1.5f;
    p.Speed = 4.0f;
    AgentHandle agent = crowd.AddAgent({0, 0, -3}, p);
    float worstLate = 0;
    for (int i = 0; i < 1500; ++i) {  // 30 s
        float t = float(i) * 0.02f;
        Vector3 player{3.0f * std::sin(t * 0.5f), 0, 5 + 0.5f * std::cos(t)};  // up to 1.5 m/s
        ASSERT_TRUE(crowd.SetDestination(agent, player));
        crowd.Update(0.02f);
        // The first 10 s are left for finding the way out and round the walls. After that the gap
        // is measured at each step, and its worst value may exceed the 1.5 m stopping distance by
        // 0.5 m.
        if (t > 10)
            worstLate = std::max(worstLate, Vector3::Distance(crowd.GetPosition(agent), player));
    }
    EXPECT_LT(worstLate, 1.5f + 0.5f);
}

}  // namespace

TEST(NavCrowdTest, AFrozenAgentStandsStillKeepsItsWayAndGoesOnWhenThawed) {
    auto mesh = OpenFloor();
    NavCrowd crowd(*mesh);
    AgentParams p;
    p.Speed = 3.0f;
    AgentHandle frozen = crowd.AddAgent({-10, 0, -4}, p);
    AgentHandle walker = crowd.AddAgent({-10, 0, 4}, p);
    ASSERT_TRUE(crowd.SetDestination(frozen, {10, 0, -4}));
    ASSERT_TRUE(crowd.SetDestination(walker, {10, 0, 4}));
    for (int i = 0; i < 50; ++i)  // both up to speed
        crowd.Update(DT);
    const Vector3 at = crowd.GetPosition(frozen);
    const Vector3 velocity = crowd.GetVelocity(frozen);
    const float yaw = crowd.GetYaw(frozen);
    ASSERT_GT(velocity.Magnitude(), 2.0f);
    // The second agent is the control: its progress shows that the crowd kept running while the
    // first one was frozen.
    const Vector3 walkerAt = crowd.GetPosition(walker);

    crowd.SetFrozen(frozen, true);
    EXPECT_TRUE(crowd.IsFrozen(frozen));
    // An agent added meanwhile must not take the frozen one's place in the crowd.
    AgentHandle newcomer = crowd.AddAgent({0, 0, 10}, p);
    ASSERT_TRUE(newcomer);
    for (int i = 0; i < 100; ++i)
        crowd.Update(DT);
    // Position, velocity and yaw are compared exactly, since freezing must hold them as they were,
    // also after another agent has joined. The velocity is kept, not zeroed, so that the thaw can
    // resume from it.
    EXPECT_EQ(crowd.GetPosition(frozen), at);
    EXPECT_EQ(crowd.GetVelocity(frozen), velocity);
    EXPECT_EQ(crowd.GetYaw(frozen), yaw);
    EXPECT_TRUE(crowd.HasDestination(frozen));
    EXPECT_GT(Flat(crowd.GetPosition(walker), walkerAt), 4.0f) << "the others go on";
    // The newcomer has no destination and must stay where it was put. Drifting off would mean it
    // had picked up the frozen agent's state.
    EXPECT_LT(Flat(crowd.GetPosition(newcomer), {0, 0, 10}), 0.1f);

    crowd.SetFrozen(frozen, false);
    crowd.Update(DT);
    // It goes on at its speed instead of starting again from rest.
    EXPECT_GT(Flat(crowd.GetPosition(frozen), at), 0.8f * velocity.Magnitude() * DT);
    for (int i = 0; i < 500; ++i)
        crowd.Update(DT);
    EXPECT_LE(Flat(crowd.GetPosition(frozen), {10, 0, -4}), 0.3f);
}
