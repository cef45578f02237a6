/*
 * Turns level triangles and boxes into a single Detour tile with Recast, then answers
 * nearest-point and path queries on it. Bake validates its input, tries the kept data of an
 * earlier bake, and otherwise runs the voxel pipeline in a fixed order: rasterise, fill solids,
 * filter, carve obstacles, erode, trace regions into polygons. Both routes end by filling the same
 * Impl (Settings, Filter, Mesh, Polygons, Query), on which SamplePosition and FindPath rely. Check
 * makes the same input tests as Bake without building. Bad input throws std::invalid_argument,
 * while a failing build stage throws std::runtime_error.
 */
#include "engine/nav/mesh/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/nav/mesh/NavBakeCache.h"
#include "engine/nav/mesh/NavMeshImpl.h"

using engine::core::ErrorPrefix;

namespace engine::nav::mesh {

using engine::core::Log;

namespace {

// Kept apart from Failed by exception type, so a caller can tell unusable input from a build that
// broke down.
[[noreturn]] void Invalid(const std::string& what) {
    throw std::invalid_argument(ErrorPrefix<NavMesh>() + what);
}
[[noreturn]] void Failed(const std::string& stage) {
    throw std::runtime_error(ErrorPrefix<NavMesh>() + "bake failed: " + stage);
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// "%g" keeps six significant digits, so the float 0.05f prints as 0.05 although its double value
// is slightly larger.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The finite tests run before the upper limits because NaN compares false with everything and
// would pass straight through atMost.
void Validate(const NavMeshSettings& s) {
    auto positive = [](float v, const char* name) {
        if (!std::isfinite(v) || v <= 0)
            Invalid(std::string(name) + " must be positive");
    };
    auto atMost = [](float v, float limit, const char* name) {
        if (v > limit)
            Invalid(std::string(name) + " is " + Number(v) + ", more than the limit of " +
                    Number(limit));
    };
    positive(s.AgentRadius, "AgentRadius");
    positive(s.AgentHeight, "AgentHeight");
    positive(s.CellSize, "CellSize");
    positive(s.CellHeight, "CellHeight");
    if (!std::isfinite(s.AgentMaxClimb) || s.AgentMaxClimb < 0)
        Invalid("AgentMaxClimb must be zero or positive");
    if (!std::isfinite(s.AgentMaxSlope) || s.AgentMaxSlope < 0 || s.AgentMaxSlope >= 90)
        Invalid("AgentMaxSlope must be in [0, 90)");
    if (!std::isfinite(s.MinRegionArea) || s.MinRegionArea < 0)
        Invalid("MinRegionArea must be zero or positive");
    // Cell sizes have a lower limit as well, since the number of columns grows with the square of
    // 1/CellSize: halving it makes four times as many.
    for (auto [v, name] : {std::pair{s.CellSize, "CellSize"}, {s.CellHeight, "CellHeight"}}) {
        if (v < NavLimits::MIN_CELL)
            Invalid(std::string(name) + " is " + Number(v) + ", less than the limit of " +
                    Number(NavLimits::MIN_CELL));
        atMost(v, NavLimits::MAX_CELL, name);
    }
    atMost(s.AgentRadius, NavLimits::MAX_AGENT, "AgentRadius");
    atMost(s.AgentHeight, NavLimits::MAX_AGENT, "AgentHeight");
    atMost(s.AgentMaxClimb, NavLimits::MAX_AGENT, "AgentMaxClimb");
    atMost(s.MinRegionArea, NavLimits::MAX_REGION_AREA, "MinRegionArea");
}

// Finite and within MAX_COORDINATE on every axis; names the first bad axis otherwise.
void CheckPoint(Vector3 v, const std::string& name) {
    const float c[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(c[axis]))
            Invalid(name + " is not finite");
        // Indexing the literal "xyz" picks the letter of the axis, so the message can name
        // Vertices[4].z rather than just the vertex.
        if (std::fabs(c[axis]) > NavLimits::MAX_COORDINATE)
            Invalid(name + "." + "xyz"[axis] + " is " + Number(c[axis]) + ", beyond the limit of " +
                    Number(NavLimits::MAX_COORDINATE) + " m");
    }
}

// The grid the bake would allocate, refused when it is larger than the limits allow.
void CheckGrid(const float* bmin, const float* bmax, const NavMeshSettings& s) {
    // Expects bounds already padded by GridBounds and counts in double, where the product cannot
    // overflow an int. A 100 m x 50 m soup at CellSize 0.5 arrives as 102 m x 52 m, which gives
    // 204 x 104 = 21216 cells.
    const double width = std::ceil((double(bmax[0]) - bmin[0]) / s.CellSize);
    const double depth = std::ceil((double(bmax[2]) - bmin[2]) / s.CellSize);
    const double height = std::ceil((double(bmax[1]) - bmin[1]) / s.CellHeight);
    if (width * depth > NavLimits::MAX_CELLS)
        Invalid("the baked area of " + Number(double(bmax[0]) - bmin[0]) + " m x " +
                Number(double(bmax[2]) - bmin[2]) + " m is " + Number(width * depth) +
                " cells at CellSize " + Number(s.CellSize) + ", more than the limit of " +
                Number(NavLimits::MAX_CELLS));
    // Height adds no columns to the grid, so the product above says nothing about it and it needs
    // its own limit.
    if (height > NavLimits::MAX_HEIGHT_CELLS)
        Invalid("the baked height of " + Number(double(bmax[1]) - bmin[1]) + " m is " +
                Number(height) + " cells at CellHeight " + Number(s.CellHeight) +
                ", more than the limit of " + Number(NavLimits::MAX_HEIGHT_CELLS));
}

// Later stages index Vertices without checking, so each index is proved in range here. Empty
// geometry passes, and degenerate or repeated triangles are accepted.
void Validate(const NavGeometry& g) {
    if (g.Indices.size() % 3 != 0)
        Invalid("Indices must hold three entries per triangle");
    for (std::size_t i = 0; i < g.Indices.size(); ++i)
        if (g.Indices[i] >= g.Vertices.size())
            Invalid("Indices[" + std::to_string(i) + "] is past the vertex list");
    for (std::size_t i = 0; i < g.Vertices.size(); ++i)
        CheckPoint(g.Vertices[i], "Vertices[" + std::to_string(i) + "]");
    auto boxes = [](const std::vector<NavObstacle>& list, const char* name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& o = list[i];
            const std::string which = std::string(name) + "[" + std::to_string(i) + "]";
            // Zero half extents are allowed, so flat boxes and even points get through; the
            // carving and filling steps have to cope with them.
            if (!Finite(o.Center) || !Finite(o.HalfExtents) || o.HalfExtents.x < 0 ||
                o.HalfExtents.y < 0 || o.HalfExtents.z < 0)
                Invalid(which + " needs a finite, non-negative size");
            CheckPoint(o.Center, which + ".Center");
            CheckPoint(o.HalfExtents, which + ".HalfExtents");
        }
    };
    boxes(g.Obstacles, "Obstacles");
    boxes(g.SolidBoxes, "SolidBoxes");
}

// Routes the build's messages to the report and the engine log.
class BakeContext : public rcContext {
public:
    // Passing true switches Recast's logging on. The report is borrowed and may be null, in which
    // case messages go to the engine log alone.
    explicit BakeContext(NavBakeReport* report) : rcContext(true), _report(report) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        // A negative length would turn into a huge size_t, so it is raised to zero first.
        std::string text(message, std::size_t(std::max(length, 0)));
        if (_report)
            _report->Messages.push_back(text);
        // Progress messages match neither branch and so reach the report but not the engine log.
        if (category == RC_LOG_WARNING)
            Log::Warning(ErrorPrefix<NavMesh>() + text);
        else if (category == RC_LOG_ERROR)
            Log::Error(ErrorPrefix<NavMesh>() + text);
    }

private:
    NavBakeReport* _report;
};

// The free function is part of the type, so the deleter holds no state. Owning the Recast
// structures this way releases them when Failed throws halfway through a bake.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// AddBox's face table depends on this corner order, so the two must change together. The corners
// are turned about the box centre before being moved into place.
std::vector<Vector3> BoxCorners(Vector3 c, Vector3 h, Quaternion r) {
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 is binary 101, giving +x, -y, +z.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        out.push_back(c + r * local);
    }
    return out;
}

// Convex hull of the corners seen from above (x, z), counter-clockwise; monotone chain.
std::vector<Vector3> FootprintHull(std::vector<Vector3> p) {
    std::sort(p.begin(), p.end(),
              [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vector3> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well as on right turns removes collinear and duplicate points. An
        // upright box with area projects its eight corners onto four places twice over, and this
        // leaves exactly four hull points.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // Walks back from right to left for the other side. The floor t = k + 1 stops this pass from
    // popping points that belong to the first chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0)
            --k;
        hull[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so that repeated last entry is dropped.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Where a vertical line at (x, z) runs inside a turned box: false when it misses it.
bool VerticalRunInside(const NavObstacle& box, float x, float z, float* bottom, float* top) {
    // Moves the vertical line into the box's own frame, where the box is axis-aligned, and clips
    // it against three pairs of faces. A rotation keeps lengths, so distance along the turned line
    // is still world height relative to the centre. An unturned box centred at y = 1 with half
    // height 0.5 clips to -0.5..0.5 and returns 0.5 and 1.5.
    Quaternion inverse = Quaternion::Inverse(box.Rotation);
    Vector3 origin = inverse * (Vector3{x, box.Center.y, z} - box.Center);
    Vector3 up = inverse * Vector3{0, 1, 0};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {up.x, up.y, up.z};
    const float h[3] = {box.HalfExtents.x, box.HalfExtents.y, box.HalfExtents.z};
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        // The line runs parallel to this pair of faces, so dividing by d would blow up. It either
        // lies outside them for its whole length or is not limited by them.
        if (std::fabs(d[axis]) < 1e-6f) {
            if (std::fabs(o[axis]) > h[axis])
                return false;
            continue;
        }
        float a = (-h[axis] - o[axis]) / d[axis];
        float b = (h[axis] - o[axis]) / d[axis];
        // The component can be negative when the box is tipped over, which swaps a and b; min and
        // max put entry before exit either way.
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    // Equality counts as a miss, so a box with no thickness along the line, or one touched just at
    // an edge, produces no span.
    if (enter >= leave)
        return false;
    *bottom = box.Center.y + enter;
    *top = box.Center.y + leave;
    return true;
}

// Surfaces alone leave a closed box hollow: the floor under a block and the underside of a
// thick slab would read as open ground. Each column whose centre lies inside a solid box gets
// one unwalkable span through it; the top face's own span, merged with it, keeps the top
// walkable.
void FillSolidBoxes(rcContext& ctx, const std::vector<NavObstacle>& boxes, rcHeightfield& hf,
                    int flagMergeThreshold) {
    for (const auto& box : boxes) {
        auto corners = BoxCorners(box.Center, box.HalfExtents, box.Rotation);
        float minX = corners[0].x, maxX = minX, minZ = corners[0].z, maxZ = minZ;
        for (Vector3 c : corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z);
            maxZ = std::max(maxZ, c.z);
        }
        // The turned box's bounding rectangle limits which columns are tested, and the clamps keep
        // it inside the grid. Floor comes before the cast because a plain int cast would round
        // negative offsets toward zero, into column 0.
        int x0 = std::max(0, int(std::floor((minX - hf.bmin[0]) / hf.cs)));
        int x1 = std::min(hf.width - 1, int(std::floor((maxX - hf.bmin[0]) / hf.cs)));
        int z0 = std::max(0, int(std::floor((minZ - hf.bmin[2]) / hf.cs)));
        int z1 = std::min(hf.height - 1, int(std::floor((maxZ - hf.bmin[2]) / hf.cs)));
        for (int iz = z0; iz <= z1; ++iz) {
            for (int ix = x0; ix <= x1; ++ix) {
                float x = hf.bmin[0] + (float(ix) + 0.5f) * hf.cs;
                float z = hf.bmin[2] + (float(iz) + 0.5f) * hf.cs;
                float bottom, top;
                if (!VerticalRunInside(box, x, z, &bottom, &top))
                    continue;
                // Rounded inward at the top so the span never rises above the top face's.
                int lo = std::clamp(int(std::floor((bottom - hf.bmin[1]) / hf.ch)), 0,
                                    RC_SPAN_MAX_HEIGHT - 1);
                int hi = std::clamp(int(std::floor((top - hf.bmin[1]) / hf.ch)), lo + 1,
                                    RC_SPAN_MAX_HEIGHT);
                if (!rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(lo),
                               static_cast<unsigned short>(hi), RC_NULL_AREA, flagMergeThreshold))
                    Failed("solid boxes");
            }
        }
    }
}

// The box the voxel grid covers: the soup's bounds, room above the highest surface for the
// clearance test, and a border of cells round the sides (a flat or vertical soup would
// otherwise give an empty grid).
void GridBounds(const std::vector<float>& verts, const NavMeshSettings& s, float* bmin,
                float* bmax) {
    // Check and Bake both size the grid here, so a soup accepted by one is not too large for the
    // other. There must be at least one vertex, because the first one seeds the bounds. At
    // CellSize 0.3 a wall with no extent in x still gets 1.2 m, or four cells.
    rcCalcBounds(verts.data(), int(verts.size() / 3), bmin, bmax);
    bmax[1] += s.AgentHeight;
    for (int axis : {0, 2}) {
        bmin[axis] -= 2 * s.CellSize;
        bmax[axis] += 2 * s.CellSize;
    }
}

// Initialises a mesh with room for one tile but adds none, so a level without walkable ground
// still yields a working object whose queries find nothing. The tile sizes are non-zero because
// Detour divides by them when locating a tile.
void InitEmpty(NavMesh::Impl& impl) {
    dtNavMeshParams params{};
    params.tileWidth = 1;
    params.tileHeight = 1;
    params.maxTiles = 1;
    params.maxPolys = 1;
    impl.Mesh = dtAllocNavMesh();
    if (!impl.Mesh || dtStatusFailed(impl.Mesh->init(&params)))
        Failed("empty mesh");
}

}  // namespace

// Adds three fresh vertices without looking for shared ones. Either winding will do, since Bake
// turns downward-facing triangles over.
void NavGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    auto base = std::uint32_t(Vertices.size());
    Vertices.insert(Vertices.end(), {a, b, c});
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

// Records the box twice: as twelve triangles, which supply the grid bounds and the walkable top,
// and in SolidBoxes, from which FillSolidBoxes closes the inside.
void NavGeometry::AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
    auto base = std::uint32_t(Vertices.size());
    for (Vector3 corner : BoxCorners(center, halfExtents, rotation))
        Vertices.push_back(corner);
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    static constexpr std::uint32_t FACES[6][4] = {
        {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
        {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
        {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
    };
    // Each four-corner face is split along its first diagonal: {0, 4, 5, 1} becomes 0-4-5 and
    // 0-5-1. Adding base shifts the indices past vertices already present.
    for (const auto& f : FACES) {
        Indices.insert(Indices.end(), {base + f[0], base + f[1], base + f[2]});
        Indices.insert(Indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
    SolidBoxes.push_back({center, halfExtents, rotation});
}

void NavMesh::Check(const NavGeometry& geometry, const NavMeshSettings& settings) {
    Validate(settings);
    Validate(geometry);
    // Without triangles there is no grid to measure, and GridBounds could be handed an empty list.
    // Bake accepts the same input and makes an empty mesh.
    if (geometry.Indices.empty())
        return;
    std::vector<float> verts;
    verts.reserve(geometry.Vertices.size() * 3);
    for (Vector3 v : geometry.Vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    float bmin[3], bmax[3];
    GridBounds(verts, settings, bmin, bmax);
    CheckGrid(bmin, bmax, settings);
}

NavMesh::NavMesh() : _impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type that the owning pointer can delete.
NavMesh::~NavMesh() = default;

// Both report and cache may be null. Geometry that gives no walkable polygons is not an error and
// returns an empty mesh. The report's figures are written at the very end, so after a throw it
// holds the logged messages at most.
std::unique_ptr<NavMesh> NavMesh::Bake(const NavGeometry& geometry, const NavMeshSettings& s,
                                       NavBakeReport* report, const NavBakeCache* cache) {
    Validate(s);
    Validate(geometry);
    auto started = std::chrono::steady_clock::now();
    std::unique_ptr<NavMesh> result(new NavMesh());
    Impl& impl = *result->_impl;
    impl.Settings = s;
    // Detour accepts a polygon when it shares at least one flag with the include mask, so this
    // admits every polygon except those whose flags are 0.
    impl.Filter.setIncludeFlags(0xffff);
    impl.Filter.setExcludeFlags(0);
    BakeContext ctx(report);

    const int triangles = int(geometry.Indices.size() / 3);
    std::unique_ptr<dtNavMesh, Deleter<dtNavMesh, dtFreeNavMesh>> built;
    int polygons = 0;
    int vertices = 0;
    const std::uint64_t key = cache && triangles > 0 ? NavBakeCache::KeyOf(geometry, s) : 0;
    bool loaded = false;
    if (cache && triangles > 0) {
        if (std::optional<NavBakeCache::Entry> kept = cache->Find(key)) {
            const int size = int(kept->Data.size());
            // Detour will own this buffer and release it with its own allocator, so the kept bytes
            // are copied into dtAlloc memory instead of being lent from the vector.
            auto* data = static_cast<unsigned char*>(dtAlloc(kept->Data.size(), DT_ALLOC_PERM));
            built.reset(dtAllocNavMesh());
            if (data && built) {
                std::memcpy(data, kept->Data.data(), kept->Data.size());
                // A file Detour refuses (another version's) is baked afresh like a missing one.
                loaded = dtStatusSucceed(built->init(data, size, DT_TILE_FREE_DATA));
            }
            if (!loaded) {
                dtFree(data);  // a refused tile stays the caller's
                built.reset();
            } else {
                polygons = kept->Polygons;
                vertices = kept->Vertices;
            }
        }
    }
    if (!loaded && triangles > 0) {
        std::vector<float> verts;
        verts.reserve(geometry.Vertices.size() * 3);
        for (Vector3 v : geometry.Vertices)
            verts.insert(verts.end(), {v.x, v.y, v.z});
        std::vector<int> tris(geometry.Indices.begin(), geometry.Indices.end());
        const int nverts = int(geometry.Vertices.size());
        // The build reads a triangle as facing up when it winds one way only; level geometry
        // comes either way, so every downward-facing triangle is turned over.
        for (int t = 0; t < triangles; ++t) {
            Vector3 a = geometry.Vertices[std::size_t(tris[t * 3])];
            Vector3 b = geometry.Vertices[std::size_t(tris[t * 3 + 1])];
            Vector3 c = geometry.Vertices[std::size_t(tris[t * 3 + 2])];
            Vector3 e0 = b - a;
            Vector3 e1 = c - a;
            // This is the y component of the triangle's normal. For a = (0,0,0), b = (1,0,0), c =
            // (0,0,1) it is 0 - 1 = -1, so b and c are swapped. Vertical and degenerate triangles
            // give 0 and stay as they are.
            if (e0.z * e1.x - e0.x * e1.z < 0)
                std::swap(tris[t * 3 + 1], tris[t * 3 + 2]);
        }

        rcConfig cfg{};
        cfg.cs = s.CellSize;
        cfg.ch = s.CellHeight;
        cfg.walkableSlopeAngle = s.AgentMaxSlope;
        // Rounding goes against the agent each time, so the grid does not promise room that is
        // missing. At 0.3 m cells, a height of 2.0 becomes 7 cells, a climb of 0.4 becomes 1 and a
        // radius of 0.5 becomes 2.
        cfg.walkableHeight = int(std::ceil(s.AgentHeight / cfg.ch));
        cfg.walkableClimb = int(std::floor(s.AgentMaxClimb / cfg.ch));
        cfg.walkableRadius = int(std::ceil(s.AgentRadius / cfg.cs));
        // Recast wants this in cells: 12 m is 48 cells at CellSize 0.25.
        cfg.maxEdgeLen = int(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        // Converts an area to a number of cells: 2 square metres at CellSize 0.25 is 2 / 0.0625 =
        // 32.
        cfg.minRegionArea = int(s.MinRegionArea / (cfg.cs * cfg.cs));
        // Unlike the line above, this is a plain cell count, so the ground it covers shrinks with
        // finer cells: 25 square metres at CellSize 0.25.
        cfg.mergeRegionArea = 400;
        // Detour polygons hold at most six vertices, and dtCreateNavMeshData refuses a larger
        // value.
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * 6.0f;
        cfg.detailSampleMaxError = cfg.ch;
        GridBounds(verts, s, cfg.bmin, cfg.bmax);
        // Comes before the first allocation, so an oversized level is reported as bad input rather
        // than as a failed heightfield.
        CheckGrid(cfg.bmin, cfg.bmax, s);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        Heightfield solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                           cfg.cs, cfg.ch))
            Failed("heightfield");
        // The zero start matters: the marking call writes just the triangles gentle enough to walk
        // on, and the rest must already read as unwalkable.
        std::vector<unsigned char> areas(std::size_t(triangles), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(),
                                triangles, areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), triangles,
                                  *solid, cfg.walkableClimb))
            Failed("rasterise");
        // Runs after rasterising so the fill can merge with the top faces, and before the filters
        // so they measure clearance against solid boxes.
        FillSolidBoxes(ctx, geometry.SolidBoxes, *solid, cfg.walkableClimb);
        // This pass can make spans walkable, such as a kerb within climbing height, so it precedes
        // the two that take walkability away at ledges and under low ceilings.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        Compact chf(rcAllocCompactHeightfield());
        if (!chf ||
            !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            Failed("compact heightfield");
        // The compact form holds what the remaining stages need, so the larger voxel grid is
        // released early.
        solid.reset();
        // Carve before eroding, so the agent radius is kept from obstacles as from walls.
        for (const auto& o : geometry.Obstacles) {
            auto corners = BoxCorners(o.Center, o.HalfExtents, o.Rotation);
            float lo = corners[0].y, hi = corners[0].y;
            for (Vector3 c : corners) {
                lo = std::min(lo, c.y);
                hi = std::max(hi, c.y);
            }
            std::vector<Vector3> hull = FootprintHull(corners);
            // An unturned box with zero width in x flattens to a line, leaving two hull points and
            // no area to carve.
            if (hull.size() < 3)
                continue;
            std::vector<float> poly;
            for (Vector3 h : hull)
                poly.insert(poly.end(), {h.x, 0.0f, h.z});
            // A tilted box is carved as an upright prism over its footprint. The range starts a
            // climb's height lower so that ground just beneath is caught too: with a base 0.2
            // above the floor and a climb of 0.4, marking starts 0.2 below the floor.
            rcMarkConvexPolyArea(&ctx, poly.data(), int(hull.size()), lo - s.AgentMaxClimb,
                                 hi + cfg.ch, RC_NULL_AREA, *chf);
        }
        // Pulls every border in by the agent radius, so the polygons describe where an agent's
        // centre may stand and queries can treat it as a point.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
            Failed("erode");
        // The region split that follows grows its regions from these distances, so this has to
        // come first.
        if (!rcBuildDistanceField(&ctx, *chf))
            Failed("distance field");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            Failed("regions");
        Contours cset(rcAllocContourSet());
        if (!cset ||
            !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            Failed("contours");
        PolyMesh pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            Failed("polygon mesh");
        Detail dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh))
            Failed("detail mesh");

        // Detour will not build a tile without polygons; skipping the block leaves built null, and
        // the empty mesh takes over below.
        if (pmesh->npolys > 0) {
            for (int i = 0; i < pmesh->npolys; ++i) {
                // The flag must be derived before the area is renumbered, because RC_NULL_AREA is
                // 0 as well and the two would then look alike.
                pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : 1;
                if (pmesh->areas[i] == RC_WALKABLE_AREA)
                    pmesh->areas[i] = 0;
            }
            dtNavMeshCreateParams params{};
            params.verts = pmesh->verts;
            params.vertCount = pmesh->nverts;
            params.polys = pmesh->polys;
            params.polyAreas = pmesh->areas;
            params.polyFlags = pmesh->flags;
            params.polyCount = pmesh->npolys;
            params.nvp = pmesh->nvp;
            params.detailMeshes = dmesh->meshes;
            params.detailVerts = dmesh->verts;
            params.detailVertsCount = dmesh->nverts;
            params.detailTris = dmesh->tris;
            params.detailTriCount = dmesh->ntris;
            // The agent sizes go to Detour in metres, not in the cell counts held by cfg.
            params.walkableHeight = s.AgentHeight;
            params.walkableRadius = s.AgentRadius;
            params.walkableClimb = s.AgentMaxClimb;
            rcVcopy(params.bmin, pmesh->bmin);
            rcVcopy(params.bmax, pmesh->bmax);
            params.cs = cfg.cs;
            params.ch = cfg.ch;
            params.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&params, &data, &size))
                Failed("mesh data (too many vertices for one tile?)");
            // The bytes are copied before init, which takes over the buffer and writes polygon
            // links into it.
            if (cache)
                cache->Keep(key, {std::vector<unsigned char>(data, data + size), pmesh->npolys,
                                  pmesh->nverts});
            built.reset(dtAllocNavMesh());
            if (!built || dtStatusFailed(built->init(data, size, DT_TILE_FREE_DATA))) {
                if (!built)
                    dtFree(data);
                Failed("mesh init");
            }
            polygons = pmesh->npolys;
            vertices = pmesh->nverts;
        }
    }
    if (built)
        impl.Mesh = built.release();
    else
        InitEmpty(impl);
    impl.Polygons = polygons;
    impl.Query = dtAllocNavMeshQuery();
    // The query keeps a pointer to the mesh, so the mesh must outlive it. Its pool holds 4096
    // search nodes; a search that runs out yields a partial path, which FindPath handles.
    if (!impl.Query || dtStatusFailed(impl.Query->init(impl.Mesh, 4096)))
        Failed("query");

    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    if (report) {
        report->Milliseconds = ms;
        report->Polygons = polygons;
        report->Vertices = vertices;
        report->Loaded = loaded;
    }
    Log::Info(ErrorPrefix<NavMesh>() + (loaded ? "loaded the kept bake of " : "baked ") +
              std::to_string(polygons) + " polygons from " + std::to_string(triangles) +
              " triangles and " + std::to_string(geometry.Obstacles.size()) + " obstacles in " +
              std::to_string(int(ms)) + " ms");
    return result;
}

const NavMeshSettings& NavMesh::Settings() const {
    return _impl->Settings;
}
int NavMesh::PolygonCount() const {
    return _impl->Polygons;
}

// Non-finite input counts as a miss here instead of throwing as it does in a bake.
bool NavMesh::SamplePosition(Vector3 point, Vector3 halfExtents, Vector3* onMesh) const {
    if (!Finite(point) || !Finite(halfExtents))
        return false;
    return _impl->Nearest(point, halfExtents, onMesh) != 0;
}

Vector3 NavMesh::DefaultPlacementExtents() const {
    const auto& s = _impl->Settings;
    // These are half sizes, with minimums so that small agents still find ground: a radius of 0.2
    // gives 1 m across rather than 0.8, and a radius of 0.5 gives 2 m.
    float across = std::max(1.0f, 4.0f * s.AgentRadius);
    return {across, std::max(2.0f, s.AgentHeight), across};
}

// Snaps both ends to the mesh, finds the corridor of polygons between them, then pulls it tight
// into corner points. The result is empty when an end has no mesh nearby or a search fails.
// Although const, it writes to the node pool of the shared Query, so calls on one mesh must not
// overlap.
std::vector<Vector3> NavMesh::FindPath(Vector3 from, Vector3 to) const {
    constexpr int MAX_POLYS = 512;
    Vector3 start, end;
    Vector3 extents = DefaultPlacementExtents();
    dtPolyRef startRef = _impl->Nearest(from, extents, &start);
    dtPolyRef endRef = _impl->Nearest(to, extents, &end);
    if (!startRef || !endRef)
        return {};
    const float spos[3] = {start.x, start.y, start.z};
    float epos[3] = {end.x, end.y, end.z};
    dtPolyRef polys[MAX_POLYS];
    int count = 0;
    if (dtStatusFailed(_impl->Query->findPath(startRef, endRef, spos, epos, &_impl->Filter, polys,
                                              &count, MAX_POLYS)) ||
        count == 0)
        return {};
    // The corridor stops short when the goal is on a separate island, the nodes run out or 512
    // polygons are not enough. The target then moves to the nearest point of the last polygon
    // reached, so the path leads as close as the corridor allows.
    if (polys[count - 1] != endRef) {
        float closest[3];
        if (dtStatusSucceed(
                _impl->Query->closestPointOnPoly(polys[count - 1], epos, closest, nullptr)))
            dtVcopy(epos, closest);
    }
    float straight[MAX_POLYS * 3];
    int corners = 0;
    if (dtStatusFailed(_impl->Query->findStraightPath(spos, epos, polys, count, straight, nullptr,
                                                      nullptr, &corners, MAX_POLYS)))
        return {};
    std::vector<Vector3> path;
    for (int i = 0; i < corners; ++i)
        path.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return path;
}

}  // namespace engine::nav::mesh
