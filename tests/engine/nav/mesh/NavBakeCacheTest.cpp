// Bakes kept between runs: a kept bake is the same mesh as a fresh one, any change of input
// bakes afresh, a damaged file is passed over and replaced, and a folder that cannot be
// written only costs the next start a bake.
#include "engine/nav/mesh/NavBakeCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/nav/mesh/NavMesh.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace engine::nav::mesh;
using engine::core::LogCapture;
using engine::core::LogLevel;

// Two rooms joined by a gap in a wall, so paths bend and the mesh has several polygons.
NavGeometry Rooms() {
    // Boxes are given as centre and half extents: a floor of 20 by 12 m with its top at y = 0, and
    // two wall pieces at x = 0 covering z = -6 to -1 and z = 3 to 6. The gap between them is 4 m
    // wide.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 0.5f, 6});
    g.AddBox({0, 1, -3.5f}, {0.25f, 1, 2.5f});
    g.AddBox({0, 1, 4.5f}, {0.25f, 1, 1.5f});
    g.Obstacles.push_back({{5, 0.5f, 2}, {0.5f, 0.5f, 0.5f}});
    return g;
}

// Passing the cache lets the bake look for a kept result and store a new one; report->Loaded tells
// which of the two happened.
std::unique_ptr<NavMesh> Bake(const NavGeometry& g, const NavBakeCache& cache,
                              NavBakeReport* report, const NavMeshSettings& s = {}) {
    return NavMesh::Bake(g, s, report, &cache);
}

TEST(NavBakeCache, AKeptBakeIsLoadedAndAnswersLikeTheFreshOne) {
    tests::support::ScratchDir dir;
    NavBakeCache cache(dir.File("cache"));
    NavBakeReport first, second;
    auto fresh = Bake(Rooms(), cache, &first);
    ASSERT_FALSE(first.Loaded);
    // The first bake must have written its file under the key of its inputs. Rooms() is built anew
    // here, so equal geometry has to give an equal key.
    ASSERT_TRUE(std::filesystem::exists(cache.PathOf(NavBakeCache::KeyOf(Rooms(), {}))));
    auto kept = Bake(Rooms(), cache, &second);
    EXPECT_TRUE(second.Loaded);
    EXPECT_TRUE(second.Messages.empty());
    EXPECT_EQ(kept->PolygonCount(), fresh->PolygonCount());
    EXPECT_EQ(second.Polygons, first.Polygons);
    EXPECT_EQ(second.Vertices, first.Vertices);
    // The straight line at z = -4 runs into the first wall piece, so the path must bend through
    // the gap and have more than its two end points.
    const Vector3 from{-6, 0, -4}, to{6, 0, -4};
    const std::vector<Vector3> path = fresh->FindPath(from, to);
    ASSERT_GT(path.size(), 2u);  // around the wall through the gap
    EXPECT_EQ(kept->FindPath(from, to), path);
    // The points cover the centre of the obstacle, open floor, and the edge of the second wall
    // piece. Placement must agree in its answer and, exactly, in the point found.
    for (Vector3 p : {Vector3{5, 0, 2}, Vector3{-8, 0, 5}, Vector3{0, 0, 3}}) {
        Vector3 a{}, b{};
        const bool placed = fresh->SamplePosition(p, fresh->DefaultPlacementExtents(), &a);
        EXPECT_EQ(kept->SamplePosition(p, kept->DefaultPlacementExtents(), &b), placed);
        EXPECT_EQ(a, b);
    }
}

TEST(NavBakeCache, AnyChangeOfTheInputsBakesAfresh) {
    struct Case {
        const char* What;
        NavGeometry Geometry;
        NavMeshSettings Settings;
    };
    NavGeometry moved = Rooms();
    moved.Vertices[0].x += 0.01f;
    NavGeometry obstacle = Rooms();
    obstacle.Obstacles[0].Center.z += 1;
    NavGeometry solid = Rooms();
    // AddBox has filled both Vertices and SolidBoxes. Changing one list and leaving the other
    // alone, here and in the moved vertex above, shows that the key depends on each by itself.
    solid.SolidBoxes[1].HalfExtents.y = 0.5f;
    NavMeshSettings radius;
    radius.AgentRadius = 0.4f;
    NavMeshSettings cell;
    cell.CellSize = 0.25f;
    const Case cases[] = {
        {"a vertex moved", moved, {}},      {"an obstacle moved", obstacle, {}},
        {"a solid box changed", solid, {}}, {"the agent radius", Rooms(), radius},
        {"the cell size", Rooms(), cell},
    };
    tests::support::ScratchDir dir;
    NavBakeCache cache(dir.File("cache"));
    NavBakeReport report;
    Bake(Rooms(), cache, &report);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Comparing the keys as well separates the two causes of a failure: a key that misses an
        // input, or a lookup that returns the wrong bake.
        EXPECT_NE(NavBakeCache::KeyOf(c.Geometry, c.Settings), NavBakeCache::KeyOf(Rooms(), {}));
        NavBakeReport changed;
        Bake(c.Geometry, cache, &changed, c.Settings);
        EXPECT_FALSE(changed.Loaded);
    }
    // The first bake is still kept beside the others.
    Bake(Rooms(), cache, &report);
    EXPECT_TRUE(report.Loaded);
}

TEST(NavBakeCache, ADamagedFileIsPassedOverAndReplaced) {
    struct Case {
        const char* What;
        std::function<void(const std::string&)> Damage;
    };
    // Each damage works on the finished file in place. The cases cover a wrong length in both
    // directions, wrong content at the right length, and files with no bake in them.
    const Case cases[] = {
        {"cut short",
         [](const std::string& f) {
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
         }},
        {"a byte of the mesh changed",
         [](const std::string& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // The byte lies near the end, well past the start of the file. Inverting its bits
             // guarantees a different value, and the unchanged length means a size check alone
             // would miss it.
             const auto at = std::streamoff(std::filesystem::file_size(f) - 7);
             io.seekg(at);
             const char was = char(io.get());
             io.seekp(at);
             io.put(char(~was));
         }},
        {"something appended",
         [](const std::string& f) { std::ofstream(f, std::ios::app) << "x"; }},
        {"not a bake at all", [](const std::string& f) { std::ofstream(f) << "hello"; }},
        {"empty", [](const std::string& f) { std::ofstream{f}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        tests::support::ScratchDir dir;
        NavBakeCache cache(dir.File("cache"));
        NavBakeReport report;
        auto fresh = Bake(Rooms(), cache, &report);
        const std::string file = cache.PathOf(NavBakeCache::KeyOf(Rooms(), {}));
        c.Damage(file);
        // Damage counts as a miss: Find returns an empty optional instead of throwing, and the
        // bake below carries on as if nothing had been kept.
        EXPECT_FALSE(cache.Find(NavBakeCache::KeyOf(Rooms(), {})).has_value());
        auto rebaked = Bake(Rooms(), cache, &report);
        EXPECT_FALSE(report.Loaded);
        EXPECT_EQ(rebaked->PolygonCount(), fresh->PolygonCount());
        // The second bake must have overwritten the damaged file, which shows when this third one
        // loads it.
        Bake(Rooms(), cache, &report);
        EXPECT_TRUE(report.Loaded) << "the damaged file was not replaced";
    }
}

TEST(NavBakeCache, AFolderThatCannotBeWrittenOnlyWarns) {
    tests::support::ScratchDir dir;
    std::ofstream(dir.File("taken")) << "a file where the folder would be";
    // A regular file stands where the parent folder would have to be, so creating the cache folder
    // fails on any platform, whatever the user's permissions.
    NavBakeCache cache(dir.File("taken") + "/cache");
    LogCapture log;
    NavBakeReport report;
    auto mesh = Bake(Rooms(), cache, &report);
    EXPECT_GT(mesh->PolygonCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can't keep the bake in"));
    // Nothing could be kept the first time, so the same inputs are baked again, still without an
    // error.
    Bake(Rooms(), cache, &report);
    EXPECT_FALSE(report.Loaded);
}

}  // namespace
