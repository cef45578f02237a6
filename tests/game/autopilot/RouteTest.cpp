// The route planner on a small baked floor: two rooms split by a wall whose only gate a crate
// shuts, so the mesh alone joins neither room to the other.
#include <gtest/gtest.h>

#include "engine/nav/mesh/NavMesh.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Route.h"

namespace {

using engine::input::PointerPhase;
using engine::nav::mesh::NavGeometry;
using engine::nav::mesh::NavMesh;
using game::autopilot::Autopilot;
using game::autopilot::AutopilotMode;
using game::autopilot::Leg;
using game::autopilot::RoutePlanner;
using game::autopilot::SeenBlock;
using game::autopilot::SeenLevel;
using game::autopilot::Sight;
using game::autopilot::Vector3;

// Floor 12 x 16 m; a wall across z = 0 with a 2.4 m gate at x = 3, shut by a 2.6 x 1 m crate.
struct GatedRooms {
    std::unique_ptr<NavMesh> Mesh;
    SeenBlock Crate;

    explicit GatedRooms(bool withCrate = true) {
        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {6, 0.5f, 8});
        // Wall from x = -6 to 1.8 and from 4.2 to 6.
        g.AddBox({-2.1f, 0.6f, 0}, {3.9f, 0.6f, 0.3f});
        g.AddBox({5.1f, 0.6f, 0}, {0.9f, 0.6f, 0.3f});
        Crate.Center = {3, 0.6f, 0};
        Crate.HalfExtents = {1.3f, 0.6f, 0.5f};
        if (withCrate)
            g.AddBox(Crate.Center, Crate.HalfExtents);
        Mesh = NavMesh::Bake(g, {});
    }

    /// What the bot sees of these rooms on a 540x960 screen: full health, the goal beyond the
    /// gate, the crate standing, the player and the ball where given.
    Sight SeenWith(const Vector3& player, const Vector3& ball) const {
        Sight sight;
        sight.ScreenSize = {540, 960};
        SeenLevel level;
        level.Scene = "Level_1";
        level.Hp = level.MaxHp = 100;
        level.Goal = {3, 0, 6};
        level.Mesh = Mesh.get();
        level.Player = player;
        level.Ball = ball;
        level.Blocks = {Crate};
        sight.Level = level;
        return sight;
    }
};

TEST(RoutePlanner, AShutGateIsCrossedAtTheCrateAndTheRouteEndsAtTheGoal) {
    GatedRooms rooms;
    const Vector3 start{-4, 0, -6}, goal{-4, 0, 6};
    ASSERT_LT(RoutePlanner::WalkLength(*rooms.Mesh, start, goal), 0.0f)
        << "the fixture's crate must shut the only way";
    RoutePlanner planner;
    const auto legs = planner.Plan(*rooms.Mesh, start, goal, {rooms.Crate});
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[0].Type, Leg::Kind::Walk);
    EXPECT_EQ(legs[1].Type, Leg::Kind::Cross);
    EXPECT_EQ(legs[1].Block, 0);
    EXPECT_EQ(legs[2].Type, Leg::Kind::Walk);
    // The crossing runs from the crate's south face to its north face, at the gate.
    EXPECT_LT(legs[0].To.z, -0.5f);
    EXPECT_GT(legs[1].To.z, 0.5f);
    EXPECT_NEAR(legs[1].To.x, 3.0f, 0.3f);
    EXPECT_NEAR(legs[2].To.x, goal.x, 0.3f);
    EXPECT_NEAR(legs[2].To.z, goal.z, 0.3f);
}

TEST(RoutePlanner, AnOpenWayIsOneWalkAndCratesOffItChangeNothing) {
    GatedRooms rooms(false);
    RoutePlanner planner;
    SeenBlock elsewhere = rooms.Crate;  // a crate drawn where the mesh was baked without one
    const auto legs = planner.Plan(*rooms.Mesh, {-4, 0, -6}, {-4, 0, 6}, {elsewhere});
    // Walking through the open gate is cheaper than a crossing that counts a standing crate.
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].Type, Leg::Kind::Walk);
}

TEST(RoutePlanner, NothingJoinsTheGoalWithoutACrateInTheGate) {
    GatedRooms rooms;
    RoutePlanner planner;
    EXPECT_TRUE(planner.Plan(*rooms.Mesh, {-4, 0, -6}, {-4, 0, 6}, {}).empty());
}

TEST(RoutePlanner, TheWalksBetweenDoorsAreMeasuredOnceAndOnlyThePlayersAfterwards) {
    GatedRooms rooms;
    RoutePlanner planner;
    planner.Plan(*rooms.Mesh, {-4, 0, -6}, {-4, 0, 6}, {rooms.Crate});
    SeenBlock broken = rooms.Crate;
    broken.Standing = false;
    const auto legs = planner.Plan(*rooms.Mesh, {-3, 0, -5}, {-4, 0, 6}, {broken});
    // The goal and the crate's two sides.
    EXPECT_EQ(planner.LastMeasured(), 3u);
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[1].Type, Leg::Kind::Cross);
}

// Plans made every frame with a budget of one walk from the player each, after a full one:
// the oldest walk is measured anew each time, and once every walk has been (one round), the
// route is the one a full plan from there gives.
TEST(RoutePlanner, ABudgetSpreadsThePlayersWalksOverPlansWithoutChangingTheRoute) {
    GatedRooms rooms;
    RoutePlanner spread, full;
    const Vector3 goal{-4, 0, 6};
    // From the goal's room the way is one walk; the player is then seen in the other room.
    ASSERT_EQ(spread.Plan(*rooms.Mesh, {-4, 0, 4}, goal, {rooms.Crate}).size(), 1u);
    EXPECT_EQ(spread.LastMeasured(), 3u);
    const Vector3 from{-3, 0, -5};
    std::vector<Leg> legs;
    for (int call = 0; call < 3; ++call) {
        legs = spread.Plan(*rooms.Mesh, from, goal, {rooms.Crate}, 1);
        EXPECT_EQ(spread.LastMeasured(), 1u) << "call " << call;
    }
    const auto want = full.Plan(*rooms.Mesh, from, goal, {rooms.Crate});
    ASSERT_EQ(want.size(), 3u);
    ASSERT_EQ(legs.size(), want.size());
    for (std::size_t i = 0; i < legs.size(); ++i) {
        EXPECT_EQ(legs[i].Type, want[i].Type) << "leg " << i;
        EXPECT_LT(Vector3::Distance(legs[i].To, want[i].To), 1e-4f) << "leg " << i;
    }
}

// The bot walking through a gate whose crate has broken: in the gap there is no mesh (the
// crate's hole), so a plan from there starts at the gate's near side. Wherever it stands in
// the gap, the finger keeps dragging on through (up the screen), never back out.
TEST(RoutePlanner, TheBotInABrokenCratesGapWalksOnThroughIt) {
    GatedRooms rooms;
    for (const float z : {-1.2f, -0.6f, 0.0f}) {
        // First seen from afar with the crate standing, then in its gap with the crate gone
        // (the finger moves, and so is dragged, only when the way to walk changes).
        Sight sight = rooms.SeenWith({3, 0, -7}, {3, 0, -7.8f});
        Autopilot pilot(AutopilotMode::Full);
        const auto first = pilot.Decide(sight, 0.0);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(first[0].Phase, PointerPhase::Down);
        sight = rooms.SeenWith({3, 0, z}, {3, 0, z - 2.0f});
        sight.Level->Blocks.clear();
        const float downY = Autopilot::PAD.y * sight.ScreenSize.y;
        int drags = 0;
        for (int frame = 1; frame <= 30; ++frame)
            for (const auto& action : pilot.Decide(sight, frame / 60.0)) {
                ASSERT_EQ(action.Phase, PointerPhase::Drag) << "at z " << z << ", frame " << frame;
                EXPECT_GT(action.Position.y, downY) << "at z " << z << ", frame " << frame;
                ++drags;
            }
        EXPECT_GE(drags, 1) << "at z " << z;
    }
}

// A ball lying still just off a crate's face is shot from where it lies: the rope pulls only
// once stretched, so the player walks round to the spot on the line from the crate's middle
// through the ball and lets go there. Standing there it lets go at once; standing beside the
// ball it walks toward that spot (down and to the right on the screen) and holds on.
TEST(RoutePlanner, ABallLyingByACrateIsShotFromTheSpotBehindItOnTheLineToTheCrate) {
    GatedRooms rooms;
    const Vector3 ball{3.5f, 0.6f, -1.6f};
    const struct {
        const char* Name;
        Vector3 Player;
        bool LetsGo;
    } cases[] = {
        {"on the line, a rope behind the ball", {4.16f, 0, -3.70f}, true},
        {"beside the ball", {1.5f, 0, -2.0f}, false},
    };
    for (const auto& c : cases) {
        const Sight sight = rooms.SeenWith(c.Player, ball);
        Autopilot pilot(AutopilotMode::Full);
        bool letGo = false, draggedRightAndDown = false;
        const engine::core::Vector2 origin{Autopilot::PAD.x * 540, Autopilot::PAD.y * 960};
        for (int frame = 0; frame <= 20 && !letGo; ++frame)
            for (const auto& action : pilot.Decide(sight, frame / 60.0)) {
                letGo = letGo || action.Phase == PointerPhase::Up;
                if (action.Phase == PointerPhase::Drag)
                    draggedRightAndDown =
                        action.Position.x > origin.x && action.Position.y < origin.y;
            }
        EXPECT_EQ(letGo, c.LetsGo) << c.Name;
        if (!c.LetsGo) {
            EXPECT_TRUE(draggedRightAndDown) << c.Name;
            EXPECT_EQ(pilot.Doing(), "aim") << c.Name;
        }
    }
}

}  // namespace
