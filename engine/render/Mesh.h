#pragma once
// Primitive meshes generated in code. Sizes follow the usual unit primitives: Cube 1 on every
// side; Sphere 1 across; Capsule and Cylinder 1 across and 2 tall along Y; Plane 10 x 10 on
// the XZ plane facing +Y; Quad 1 x 1 on the XY plane facing -Z. All centred on the origin.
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

/// Builds the mesh (the result is cached by the caller; generation is cheap but not free).
MeshData BuildPrimitive(PrimitiveMesh mesh);
/// The generated meshes, built once on first use. Main-thread only.
const MeshData& Primitive(PrimitiveMesh mesh);

std::string_view ToString(PrimitiveMesh mesh);
/// "Cube", "Sphere", ... as written in asset files; nothing for an unknown name.
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name);

}  // namespace engine::render
