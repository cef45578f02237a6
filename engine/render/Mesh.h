#pragma once
// Primitive meshes generated in code. Sizes follow the usual unit primitives: Cube 1 on every
// side; Sphere 1 across; Capsule and Cylinder 1 across and 2 tall along Y; Plane 10 x 10 on
// the XZ plane facing +Y; Quad 1 x 1 on the XY plane facing -Z. All centred on the origin.
// Every triangle winds the same way about the side its normals face (b - a cross c - a points
// into the surface), so after any of the engine's projections the faces turned toward the eye
// are counter-clockwise on the target: GL's front faces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine::render {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int PRIMITIVE_MESH_COUNT = 6;

struct Vertex {
    core::Vector3 Position;
    core::Vector3 Normal;
    core::Vector2 Uv;
};

struct MeshData {
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;  // triangles
    core::Vector3 BoundsMin;
    core::Vector3 BoundsMax;
};

/// The round primitives (Sphere, Capsule) come in detail levels: 0 is the full mesh, each
/// further level has fewer segments around and rings along, for draws that cover few pixels.
/// Other kinds have level 0 only; a level out of range reads as the nearest one that exists.
inline constexpr int PRIMITIVE_DETAIL_LEVELS = 3;
/// The silhouette of a level picked by DetailFor differs from the full mesh's by at most this.
inline constexpr float MAX_SILHOUETTE_ERROR_PIXELS = 0.5f;

/// Builds the mesh (the result is cached by the caller; generation is cheap but not free).
MeshData BuildPrimitive(PrimitiveMesh mesh, int level = 0);
/// The generated meshes, built once on first use. Main-thread only.
const MeshData& Primitive(PrimitiveMesh mesh, int level = 0);
bool HasDetailLevels(PrimitiveMesh mesh);
/// Segments around the Y axis of a round mesh at `level` (0 for the flat and boxy kinds).
int SegmentsAround(PrimitiveMesh mesh, int level);
/// The coarsest level of `mesh` whose outline stays within MAX_SILHOUETTE_ERROR_PIXELS of the
/// full mesh's when its radius around Y covers `radiusPixels` on the target.
int DetailFor(PrimitiveMesh mesh, float radiusPixels);

std::string_view ToString(PrimitiveMesh mesh);
/// "Cube", "Sphere", ... as written in asset files; nothing for an unknown name.
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name);

}  // namespace engine::render
