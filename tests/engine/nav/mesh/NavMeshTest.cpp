/*
 * Bakes small hand-built scenes into navigation meshes and checks where an agent can stand and
 * walk. Geometry and settings go into NavMesh::Bake, and the resulting mesh is then queried
 * through SamplePosition and FindPath; the last test instead expects Bake to throw. The search
 * extents given to SamplePosition matter as much as the point: wide ones let a point snap to
 * nearby ground, while tiny ones ask about the point itself. Tests share no state, since each one
 * builds its own geometry and mesh.
 */
#include "engine/nav/mesh/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

namespace {

using namespace engine::nav::mesh;

// A 20 m square floor, top face at y = 0.
NavGeometry Floor(float half = 10.0f) {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {half, 0.5f, half});
    return g;
}

float PathLength(const std::vector<Vector3>& path) {
    float total = 0;
    // Starting at 1 makes an empty or single-point path measure 0, without computing size() - 1 on
    // an unsigned value.
    for (std::size_t i = 1; i < path.size(); ++i)
        total += Vector3::Distance(path[i - 1], path[i]);
    return total;
}

TEST(NavMeshTest, FloorIsWalkableInsideItsMarginAndNowhereElse) {
    NavBakeReport report;
    auto mesh = NavMesh::Bake(Floor(), {}, &report);
    EXPECT_GT(mesh->PolygonCount(), 0);
    EXPECT_EQ(report.Polygons, mesh->PolygonCount());
    EXPECT_GE(report.Milliseconds, 0.0);

    struct Case {
        const char* name;
        Vector3 point;
        bool placed;
        Vector3 expected;
    };
    const Case cases[] = {
        {"centre", {1, 0.5f, 2}, true, {1, 0, 2}},
        {"just above", {-3, 1.5f, 4}, true, {-3, 0, 4}},
        {"past the edge is pulled in by the radius", {10.5f, 0, 0}, true, {9.5f, 0, 0}},
        {"far away", {100, 0, 0}, false, {}},
        {"far below", {0, -20, 0}, false, {}},
    };
    // The mesh's own default extents are used here because these cases test snapping: x = 10.5
    // lies outside the floor's edge at 10 and must land near 9.5, half a metre inside it.
    Vector3 extents = mesh->DefaultPlacementExtents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable filler value, so that a failed sample can be shown to leave the output
        // untouched.
        Vector3 onMesh{-999, -999, -999};
        ASSERT_EQ(mesh->SamplePosition(c.point, extents, &onMesh), c.placed);
        if (c.placed) {
            EXPECT_NEAR(onMesh.x, c.expected.x, 0.25f);
            EXPECT_NEAR(onMesh.y, c.expected.y, 0.15f);
            EXPECT_NEAR(onMesh.z, c.expected.z, 0.25f);
        } else {
            EXPECT_EQ(onMesh, Vector3(-999, -999, -999));
        }
    }
}

TEST(NavMeshTest, ObstaclesAreCarvedWithTheAgentRadiusAround) {
    NavGeometry g = Floor();
    // Turned 45 degrees, so the carve must follow the turned footprint, not its bounds.
    g.Obstacles.push_back({{0, 0.5f, 0}, {1, 0.5f, 4}, Quaternion::Euler(0, 45, 0)});
    auto mesh = NavMesh::Bake(g, {});
    // Kept tiny so that a point in the carved area cannot snap to open floor beside it and pass as
    // walkable.
    const Vector3 tiny{0.05f, 0.5f, 0.05f};
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, tiny, nullptr));
    // Along the long axis, inside the box.
    Vector3 along = Quaternion::Euler(0, 45, 0) * Vector3(0, 0, 3);
    EXPECT_FALSE(mesh->SamplePosition(along, tiny, nullptr));
    // Within the radius of the box's side.
    Vector3 beside = Quaternion::Euler(0, 45, 0) * Vector3(1.3f, 0, 0);
    // The box is 1 m wide on each side of its long axis, so 1.3 is 0.3 m clear of the side and is
    // refused only because of the agent's margin.
    EXPECT_FALSE(mesh->SamplePosition(beside, tiny, nullptr));
    // Out of the turned box's corner region, which its axis-aligned bounds would cover.
    EXPECT_TRUE(mesh->SamplePosition({2.5f, 0, -2.5f}, tiny, nullptr));
    // Lies on the long axis about 8.5 m from the centre, well past the box's end at 4 m, so the
    // carve must not run on beyond the obstacle.
    EXPECT_TRUE(mesh->SamplePosition({6, 0, 6}, tiny, nullptr));

    // A path across the obstacle has to go round it.
    Vector3 from = Quaternion::Euler(0, 45, 0) * Vector3(-4, 0, 0);
    Vector3 to = Quaternion::Euler(0, 45, 0) * Vector3(4, 0, 0);
    auto path = mesh->FindPath(from, to);
    // Start, end and at least one bend. This must stop the test on failure, because front() and
    // back() below need a non-empty path.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(Vector3::Distance(path.front(), from), 0, 0.2f);
    EXPECT_NEAR(Vector3::Distance(path.back(), to), 0, 0.2f);
    // The straight line is 8 m. Even hugging the bare corners of the box takes 5 + 2 + 5 = 12 m,
    // so the bound of 9 leaves plenty of slack while still ruling out a path straight through.
    EXPECT_GT(PathLength(path), 8.0f + 1.0f);
}

// Boxes are solid: the ground a block stands on and the underside of a thick slab are not
// walkable, however much headroom the hollow shell of faces would leave there.
TEST(NavMeshTest, NothingInsideOrUnderASolidBoxIsWalkable) {
    NavGeometry g;
    g.AddBox({0, -2.5f, 0}, {12, 2.5f, 12});  // a 5 m thick slab, top at y = 0
    g.AddBox({-4, 1.5f, 0}, {2, 1.5f, 2});    // a 4 x 3 x 4 block standing on it
    // A ramp block turned 15 degrees about X, resting on the slab.
    g.AddBox({5, 0.5f, 0}, {1.5f, 1.0f, 3}, Quaternion::Euler(15, 0, 0));
    auto mesh = NavMesh::Bake(g, {});
    struct Case {
        const char* name;
        Vector3 point;
        bool walkable;
    };
    const Case cases[] = {
        {"inside the block, on the slab", {-4, 0, 0}, false},
        {"halfway up inside the block", {-4, 1.5f, 0}, false},
        {"under the slab", {6, -5, 6}, false},
        {"inside the ramp block", {5, 0.3f, 0}, false},
        {"on top of the block", {-4, 3, 0}, true},
        {"open ground", {0, 0, 7}, true},
    };
    // The vertical reach stays small so that a point halfway up the block, at 1.5, cannot find the
    // slab at 0 or the block's top at 3.
    const Vector3 tiny{0.1f, 0.4f, 0.1f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 on;
        // On a mismatch the sampled height is printed, which helps tell which surface was found.
        EXPECT_EQ(mesh->SamplePosition(c.point, tiny, &on), c.walkable) << on.y;
    }
    // The turned block's top is still a slope an agent walks on.
    Vector3 top = Vector3{5, 0.5f, 0} + Quaternion::Euler(15, 0, 0) * Vector3{0, 1.0f, 0};
    Vector3 on;
    ASSERT_TRUE(mesh->SamplePosition(top, tiny, &on));
    // The centre of the tilted top face is at 0.5 + cos(15°), about 1.47 m.
    EXPECT_NEAR(on.y, top.y, 0.2f);
}

TEST(NavMeshTest, SlopesAndStepsFollowTheAgentSettings) {
    // Two ramps from the floor up to a platform 1.5 m high: one at 20 degrees, one at 60.
    NavGeometry g = Floor(20);
    // Builds a 2 m wide ramp from two triangles wound to face upwards, and returns its horizontal
    // length so the caller can aim at its middle. At 20 degrees the run is about 4.12 m, at 60
    // degrees about 0.87 m.
    auto ramp = [&](float x, float degrees) {
        float rise = 1.5f;
        float run = rise / std::tan(degrees * 3.14159265f / 180.0f);
        g.AddTriangle({x - 1, 0, 0}, {x - 1, rise, run}, {x + 1, rise, run});
        g.AddTriangle({x - 1, 0, 0}, {x + 1, rise, run}, {x + 1, 0, 0});
        return run;
    };
    float shallowRun = ramp(-5, 20);
    float steepRun = ramp(5, 60);
    NavMeshSettings s;
    // A radius of 0.3 leaves about 1.4 m of the ramp's 2 m width. AgentMaxSlope is not set, so the
    // test relies on its default lying between 20 and 60 degrees.
    s.AgentRadius = 0.3f;
    s.CellSize = 0.1f;
    s.MinRegionArea = 0.1f;
    auto mesh = NavMesh::Bake(g, s);
    // The ramps are sampled at 0.75 m, and a vertical reach of 0.2 keeps the floor below from
    // answering for the steep one.
    const Vector3 tiny{0.1f, 0.2f, 0.1f};
    Vector3 on;
    ASSERT_TRUE(mesh->SamplePosition({-5, 0.75f, shallowRun / 2}, tiny, &on));
    EXPECT_NEAR(on.y, 0.75f, 0.15f);
    EXPECT_FALSE(mesh->SamplePosition({5, 0.75f, steepRun / 2}, tiny, &on));
}

TEST(NavMeshTest, GeometryWithNothingWalkableGivesAnEmptyMesh) {
    for (bool noTriangles : {true, false}) {
        SCOPED_TRACE(noTriangles ? "no triangles" : "only a vertical wall");
        NavGeometry g;
        if (!noTriangles) {
            g.AddTriangle({0, 0, 0}, {0, 3, 0}, {0, 3, 3});
            g.AddTriangle({0, 0, 0}, {0, 3, 3}, {0, 0, 3});
        }
        auto mesh = NavMesh::Bake(g, {});
        EXPECT_EQ(mesh->PolygonCount(), 0);
        // The extents are generous, so a refusal comes from the mesh being empty and not from too
        // narrow a search.
        EXPECT_FALSE(mesh->SamplePosition({0, 0, 1}, {5, 5, 5}, nullptr));
        EXPECT_TRUE(mesh->FindPath({0, 0, 0}, {1, 0, 1}).empty());
    }
}

TEST(NavMeshTest, BadInputIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* fragment;
        // A plain function pointer is enough because the lambdas capture nothing; each one spoils
        // the valid input it is handed.
        void (*spoil)(NavGeometry&, NavMeshSettings&);
    };
    const Case cases[] = {
        {"AgentRadius", [](NavGeometry&, NavMeshSettings& s) { s.AgentRadius = 0; }},
        {"AgentHeight", [](NavGeometry&, NavMeshSettings& s) { s.AgentHeight = -1; }},
        {"AgentMaxSlope", [](NavGeometry&, NavMeshSettings& s) { s.AgentMaxSlope = 90; }},
        {"AgentMaxClimb", [](NavGeometry&, NavMeshSettings& s) { s.AgentMaxClimb = NAN; }},
        {"CellSize", [](NavGeometry&, NavMeshSettings& s) { s.CellSize = 0; }},
        {"Indices", [](NavGeometry& g, NavMeshSettings&) { g.Indices.push_back(0); }},
        {"Indices[5]",
         [](NavGeometry& g, NavMeshSettings&) {
             // The starting triangle already fills indices 0 to 2, so 999 lands at position 5, the
             // one the message must name.
             g.Indices.insert(g.Indices.end(), {0, 1, 999});
         }},
        {"Vertices[1]", [](NavGeometry& g, NavMeshSettings&) { g.Vertices[1].x = INFINITY; }},
        {"Obstacles[0]",
         [](NavGeometry& g, NavMeshSettings&) {
             g.Obstacles.push_back({{}, {-1, 1, 1}, {}});
         }},
        {"SolidBoxes[0]",
         [](NavGeometry& g, NavMeshSettings&) {
             g.SolidBoxes.push_back({{0, NAN, 0}, {1, 1, 1}, {}});
         }},
        // Limits: each names the value and the limit it passed.
        {"Vertices[1].z is -1e+09, beyond the limit of 100000 m",
         [](NavGeometry& g, NavMeshSettings&) { g.Vertices[1].z = -1e9f; }},
        {"SolidBoxes[0].HalfExtents.x is 1e+06, beyond the limit",
         [](NavGeometry& g, NavMeshSettings&) {
             g.SolidBoxes.push_back({{0, 0, 0}, {1e6f, 1, 1}, {}});
         }},
        {"Obstacles[0].Center.y is 200000, beyond the limit",
         [](NavGeometry& g, NavMeshSettings&) {
             g.Obstacles.push_back({{0, 2e5f, 0}, {1, 1, 1}, {}});
         }},
        {"CellSize is 0.001, less than the limit of 0.01",
         [](NavGeometry&, NavMeshSettings& s) { s.CellSize = 0.001f; }},
        {"CellHeight is 50, more than the limit of 10",
         [](NavGeometry&, NavMeshSettings& s) { s.CellHeight = 50; }},
        {"AgentRadius is 1000, more than the limit of 100",
         [](NavGeometry&, NavMeshSettings& s) { s.AgentRadius = 1000; }},
        {"MinRegionArea is 1e+09, more than the limit",
         [](NavGeometry&, NavMeshSettings& s) { s.MinRegionArea = 1e9f; }},
        // A wall scaled thousands of times: the grid is refused before it is allocated.
        {"cells at CellSize 0.2, more than the limit of 4.1943e+06",
         [](NavGeometry& g, NavMeshSettings&) {
             // Either box alone would fit. Together they span about 12000 by 3001 m, or roughly
             // 60000 by 15005 cells at 0.2 m, some 900 million in all, while each coordinate stays
             // under the 100000 m limit.
             g.AddBox({0, 0, 0}, {6000, 1, 0.5f});
             g.AddBox({0, 0, 3000}, {0.5f, 1, 0.5f});
         }},
        {"the baked height of",
         [](NavGeometry& g, NavMeshSettings&) {
             // With the starting triangle at y = 0 this makes the scene 900 m tall, so the height
             // span is refused, not a single coordinate.
             g.AddTriangle({0, 900, 0}, {0, 900, 1}, {1, 900, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        // Geometry and settings are made afresh for each case, so one case's damage cannot cause
        // the next one's error.
        NavGeometry g;
        g.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
        NavMeshSettings s;
        c.spoil(g, s);
        try {
            NavMesh::Bake(g, s);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            std::string text = e.what();
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(text.rfind("[NavMesh] ", 0), 0u) << text;
            EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
        }
    }
}

}  // namespace
