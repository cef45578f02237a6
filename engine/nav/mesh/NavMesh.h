#pragma once
// NavMesh: the walkable surface of a level, baked once from its static geometry.
//
// Contract
// - Bake takes a triangle soup of walkable-candidate geometry (world space, metres) and a list
//   of obstacle boxes. Surfaces flatter than AgentMaxSlope with AgentHeight of clearance
//   become walkable; everything is shrunk by AgentRadius from walls, drops and obstacles, so
//   an agent's centre may stand anywhere on the mesh. Obstacles are carved out whether or not
//   their own geometry is part of the soup.
// - Bake validates its settings and geometry against NavLimits before it allocates anything
//   (std::invalid_argument, "[NavMesh] ..." naming the field, the value and the limit) and
//   throws std::runtime_error "[NavMesh] ..." when a build stage fails. Geometry with nothing
//   walkable gives a valid, empty mesh on which every placement fails.
// - Queries are const and main-thread only; the mesh never changes after the bake.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::nav::mesh {

class NavBakeCache;
using engine::core::Quaternion;
using engine::core::Vector3;

/// What a bake accepts. Beyond these the grid's cell indices and the build's integer settings
/// would overflow, or a stray far-off object would make the grid cover a country.
struct NavLimits {
    /// Metres: no vertex, box centre or box half size beyond this on any axis.
    static constexpr float MAX_COORDINATE = 100000.0f;
    /// Columns of the voxel grid (width x depth), checked before anything is allocated: about
    /// 400 m x 400 m at the default 0.2 m cell size.
    static constexpr double MAX_CELLS = 4194304.0;
    /// Cells from the lowest to the highest surface (the build's span heights hold 13 bits).
    static constexpr double MAX_HEIGHT_CELLS = 8191.0;
    /// Smallest CellSize and CellHeight (metres) and largest agent size (metres).
    static constexpr float MIN_CELL = 0.01f;
    static constexpr float MAX_CELL = 10.0f;
    static constexpr float MAX_AGENT = 100.0f;
    /// Square metres.
    static constexpr float MAX_REGION_AREA = 10000.0f;
};

struct NavMeshSettings {
    /// Metres, > 0. Clearance kept from walls and obstacles.
    float AgentRadius = 0.5f;
    /// Metres, > 0. Minimum free height above a walkable surface.
    float AgentHeight = 2.0f;
    /// Metres, >= 0. Highest step an agent walks up.
    float AgentMaxClimb = 0.4f;
    /// Degrees in [0, 90). Steepest walkable slope.
    float AgentMaxSlope = 45.0f;
    /// Voxel size across (metres, > 0) and up (metres, > 0). Smaller is finer and slower.
    float CellSize = 0.2f;
    float CellHeight = 0.1f;
    /// Islands smaller than this (square metres) are dropped.
    float MinRegionArea = 1.0f;
};

/// An axis-aligned box turned by Rotation about its centre.
struct NavObstacle {
    Vector3 Center = Vector3::Zero();
    Vector3 HalfExtents = {0.5f, 0.5f, 0.5f};
    Quaternion Rotation = Quaternion::Identity();
};

struct NavGeometry {
    std::vector<Vector3> Vertices;
    /// Three indices into Vertices per triangle, either winding. Triangles are surfaces only:
    /// a closed shell of them is hollow to the bake.
    std::vector<std::uint32_t> Indices;
    std::vector<NavObstacle> Obstacles;
    /// Boxes whose inside is solid: nothing within or under them (down to their bottom face)
    /// is walkable, only their tops. AddBox fills this; the triangles give the surfaces.
    std::vector<NavObstacle> SolidBoxes;

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    /// A solid turned box: its twelve triangles plus its entry in SolidBoxes (its top face is
    /// what agents walk on).
    void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::Identity());
};

/// What a bake did, for logs and tools.
struct NavBakeReport {
    double Milliseconds = 0;
    int Polygons = 0;
    int Vertices = 0;
    /// True when the mesh was a kept bake, loaded instead of built (no messages then).
    bool Loaded = false;
    /// The build's own progress and warning messages, in order.
    std::vector<std::string> Messages;
};

class NavMesh {
public:
    /// Bakes a mesh. `report`, when given, receives the timing and the build's messages;
    /// build warnings and errors also go to the engine log. With a `cache`, a bake of the same
    /// inputs kept there is loaded instead (the same mesh, bit for bit), and a new bake is
    /// kept there.
    static std::unique_ptr<NavMesh> Bake(const NavGeometry& geometry,
                                         const NavMeshSettings& settings,
                                         NavBakeReport* report = nullptr,
                                         const NavBakeCache* cache = nullptr);
    /// What Bake checks before it builds anything: throws the same std::invalid_argument for
    /// settings or geometry it would refuse, builds nothing.
    static void Check(const NavGeometry& geometry, const NavMeshSettings& settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& Settings() const;
    int PolygonCount() const;

    /// The point of the mesh nearest to `point` within the box of half size `halfExtents`
    /// around it; false (and `onMesh` untouched) when the box holds no part of the mesh.
    bool SamplePosition(Vector3 point, Vector3 halfExtents, Vector3* onMesh) const;
    /// The default search box for placing a point: a few agent radii across, a couple of
    /// agent heights up and down.
    Vector3 DefaultPlacementExtents() const;
    /// Corner points of the shortest path from `from` to `to` (both placed with the default
    /// extents), start and end included; empty when either cannot be placed or no path joins
    /// them. A partial path (the end is unreachable) ends at the reachable point nearest `to`.
    std::vector<Vector3> FindPath(Vector3 from, Vector3 to) const;

    /// Opaque access for NavCrowd.
    struct Impl;
    Impl& Internals() const { return *_impl; }

private:
    NavMesh();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::nav::mesh
