/*
 * Generates the unit primitives as indexed triangles and picks how finely the round ones are
 * drawn. Flat faces come from AddQuad and round ones from Revolve, which sweeps a profile around
 * Y; both append, so one mesh can be put together from several pieces. BuildPrimitive makes a
 * fresh mesh with its bounds, while Primitive serves shared copies from a table filled on first
 * use. DetailFor turns a size in pixels into a level for either of them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::render {

using core::Mathf;
using core::Vector2;
using core::Vector3;

namespace {

// An empty mesh keeps its default bounds. Otherwise they start from the first vertex, not from
// zero, so a mesh lying away from the origin wouldn't be stretched to include it.
void Bounds(MeshData& m) {
    if (m.Vertices.empty())
        return;
    m.BoundsMin = m.BoundsMax = m.Vertices[0].Position;
    for (const Vertex& v : m.Vertices) {
        m.BoundsMin = Vector3::Min(m.BoundsMin, v.Position);
        m.BoundsMax = Vector3::Max(m.BoundsMax, v.Position);
    }
}

// c is the centre, and u and v are half edges, so the corners are c ± u ± v. The winding follows u
// cross v, which has to point against n: the cube's +X face uses u = +Z and v = +Y, whose cross
// product is -X.
void AddQuad(MeshData& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
    auto base = static_cast<std::uint32_t>(m.Vertices.size());
    m.Vertices.push_back({c - u - v, n, {0, 0}});
    m.Vertices.push_back({c + u - v, n, {1, 0}});
    m.Vertices.push_back({c + u + v, n, {1, 1}});
    m.Vertices.push_back({c - u + v, n, {0, 1}});
    m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces share no vertices, since each corner needs a different normal per face: 24 vertices and 36
// indices.
MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

// A surface of revolution about Y: `profile` gives (radius, y, normal radial part, normal y)
// from the bottom pole to the top.
struct ProfilePoint {
    float Radius, Y, Nr, Ny, V;
};

// Winding follows the order of the profile: the surface must lie on the outer side as the points
// run upward, or from rim to centre on a top cap. Points of radius 0 collapse into a pole, where
// one triangle of each quad has no area.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<std::uint32_t>(m.Vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * Mathf::PI * float(s) / float(segments);
            float cx = std::sin(a), cz = std::cos(a);
            m.Vertices.push_back({{p.Radius * cx, p.Y, p.Radius * cz},
                                  Vector3(p.Nr * cx, p.Ny, p.Nr * cz).Normalized(),
                                  {float(s) / float(segments), p.V}});
        }
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
            // a and b are neighbours on one ring, c and d sit above them on the next. With 20
            // segments a ring has 21 vertices, so r = 1, s = 0 gives 21, 22, 42 and 43 past base.
            std::uint32_t a = base + r * ring + s, b = a + 1, c = a + ring, d = c + 1;
            m.Indices.insert(m.Indices.end(), {a, c, b, b, c, d});
        }
}

// Rings from pole to pole and segments around of each detail level; level 0 is the full mesh.
constexpr std::array<int, PRIMITIVE_DETAIL_LEVELS> SPHERE_RINGS = {12, 8, 6};
constexpr std::array<int, PRIMITIVE_DETAIL_LEVELS> CAPSULE_CAP_RINGS = {5, 3, 2};
// Shared by Sphere and Capsule, which lets SegmentsAround answer for both from one table.
constexpr std::array<int, PRIMITIVE_DETAIL_LEVELS> ROUND_SEGMENTS = {20, 12, 8};

MeshData Sphere(int level) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    const int rings = SPHERE_RINGS[std::size_t(level)];
    for (int i = 0; i <= rings; ++i) {
        float t = Mathf::PI * float(i) / float(rings);  // 0 at the bottom pole
        float r = std::sin(t), y = -std::cos(t);
        // On a sphere the normal is the unit position, so r and y serve as both, halved for the
        // radius of 0.5.
        prof.push_back({0.5f * r, 0.5f * y, r, y, float(i) / float(rings)});
    }
    Revolve(m, prof, ROUND_SEGMENTS[std::size_t(level)]);
    return m;
}

MeshData Capsule(int level) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    const int cap = CAPSULE_CAP_RINGS[std::size_t(level)];
    for (int i = 0; i <= cap; ++i) {  // bottom hemisphere
        float t = 0.5f * Mathf::PI * float(i) / float(cap);
        float r = std::sin(t), y = -std::cos(t);
        prof.push_back({0.5f * r, -0.5f + 0.5f * y, r, y, 0.25f * float(i) / float(cap)});
    }
    // Starts with a second equator ring at y = 0.5. Revolve joins it to the lower one at y = -0.5,
    // and that band is the straight side, covering V from 0.25 to 0.75.
    for (int i = 0; i <= cap; ++i) {  // top hemisphere
        float t = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(i) / float(cap);
        float r = std::sin(t), y = -std::cos(t);
        prof.push_back({0.5f * r, 0.5f + 0.5f * y, r, y, 0.75f + 0.25f * float(i) / float(cap)});
    }
    Revolve(m, prof, ROUND_SEGMENTS[std::size_t(level)]);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    // The side and the caps keep separate rim vertices, so their normals differ and the edge
    // shades sharp. SegmentsAround repeats the 24 and has to change with it.
    Revolve(m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, 24);
    // Caps from rim to centre on top and centre to rim below, so they wind like the side.
    Revolve(m, {{0.5f, 1.0f, 0, 1, 1}, {0.0f, 1.0f, 0, 1, 0}}, 24);
    Revolve(m, {{0.0f, -1.0f, 0, -1, 1}, {0.5f, -1.0f, 0, -1, 0}}, 24);
    return m;
}

MeshData Plane() {
    MeshData m;
    // Two triangles: lighting and the shadow lookup are per pixel, and every vertex output
    // varies linearly across the plane, so a grid would only add triangles to set up.
    for (int z = 0; z <= 1; ++z)
        for (int x = 0; x <= 1; ++x)
            m.Vertices.push_back({{-5.0f + 10.0f * float(x), 0.0f, -5.0f + 10.0f * float(z)},
                                  {0, 1, 0},
                                  {float(x), float(z)}});
    m.Indices = {0, 1, 2, 1, 3, 2};
    return m;
}

MeshData Quad() {
    MeshData m;
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh, int level) {
    level = HasDetailLevels(mesh) ? std::clamp(level, 0, PRIMITIVE_DETAIL_LEVELS - 1) : 0;
    MeshData m;
    switch (mesh) {
        case PrimitiveMesh::Cube:
            m = Cube();
            break;
        case PrimitiveMesh::Sphere:
            m = Sphere(level);
            break;
        case PrimitiveMesh::Capsule:
            m = Capsule(level);
            break;
        case PrimitiveMesh::Cylinder:
            m = Cylinder();
            break;
        case PrimitiveMesh::Plane:
            m = Plane();
            break;
        case PrimitiveMesh::Quad:
            m = Quad();
            break;
    }
    // Comes last because it reads the finished vertices.
    Bounds(m);
    return m;
}

const MeshData& Primitive(PrimitiveMesh mesh, int level) {
    using Levels = std::array<MeshData, PRIMITIVE_DETAIL_LEVELS>;
    // Indexed by the enum's value, so the kinds must stay contiguous from 0 and match
    // PRIMITIVE_MESH_COUNT. Levels a kind doesn't have are left empty, and the clamp below keeps
    // them from being returned. The table lives until the program exits, so references into it can
    // be held.
    static const std::array<Levels, PRIMITIVE_MESH_COUNT> meshes = [] {
        std::array<Levels, PRIMITIVE_MESH_COUNT> all;
        for (int i = 0; i < PRIMITIVE_MESH_COUNT; ++i) {
            const auto kind = static_cast<PrimitiveMesh>(i);
            for (int l = 0; l < PRIMITIVE_DETAIL_LEVELS; ++l)
                all[std::size_t(i)][std::size_t(l)] =
                    l == 0 || HasDetailLevels(kind) ? BuildPrimitive(kind, l) : MeshData{};
        }
        return all;
    }();
    level = HasDetailLevels(mesh) ? std::clamp(level, 0, PRIMITIVE_DETAIL_LEVELS - 1) : 0;
    return meshes[static_cast<std::size_t>(mesh)][std::size_t(level)];
}

bool HasDetailLevels(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Sphere || mesh == PrimitiveMesh::Capsule;
}

int SegmentsAround(PrimitiveMesh mesh, int level) {
    if (!HasDetailLevels(mesh))
        return mesh == PrimitiveMesh::Cylinder ? 24 : 0;
    return ROUND_SEGMENTS[std::size_t(std::clamp(level, 0, PRIMITIVE_DETAIL_LEVELS - 1))];
}

int DetailFor(PrimitiveMesh mesh, float radiusPixels) {
    if (!HasDetailLevels(mesh))
        return 0;
    // The widest gap between the true circle and a chord of `segments` sides is
    // r (1 - cos(pi / segments)); the coarsest level whose gap stays under half a pixel draws
    // the same silhouette as the full mesh.
    for (int level = PRIMITIVE_DETAIL_LEVELS - 1; level > 0; --level) {
        // Tried from coarse to fine. For 8 segments the gap is about 0.076 r, which passes up to a
        // radius of some 6.5 pixels; for 12 it is about 0.034 r, up to some 14.6. A radius of 10
        // therefore gets level 1, and 20 falls through to the full mesh.
        const float segments = float(SegmentsAround(mesh, level));
        if (radiusPixels * (1.0f - std::cos(Mathf::PI / segments)) <= MAX_SILHOUETTE_ERROR_PIXELS)
            return level;
    }
    return 0;
}

std::string_view ToString(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return "Cube";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Plane:
            return "Plane";
        case PrimitiveMesh::Quad:
            return "Quad";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// Searches through ToString, so both directions share one list of names. The match is exact,
// including case.
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name) {
    for (int i = 0; i < PRIMITIVE_MESH_COUNT; ++i)
        if (ToString(static_cast<PrimitiveMesh>(i)) == name)
            return static_cast<PrimitiveMesh>(i);
    return std::nullopt;
}

}  // namespace engine::render
