#pragma once
// ShadowFit: where the directional light's shadow map lies in a frame, and what is drawn into
// it. Pure math over a RenderFrame (no GL), so it is tested headless and the GL renderer only
// carries it out.
//
// The map covers what the first camera (in drawing order) sees of the shadow receivers and no
// more: the camera's view volume (a perspective camera's cut at the light's ShadowDistance) is
// clipped to the heights between the lowest and the highest opaque lit mesh it sees, that shape
// is bounded in the light's view and then kept to the bounds of those meshes. Its texels are
// as dense as the camera's pixels on the receivers (times SHADOW_TEXELS_PER_PIXEL) up to
// MAX_SHADOW_RESOLUTION on a side, and the box moves in whole texels so shadow edges stay put
// while the camera glides. Only casters that overlap the box across the light are drawn; the
// box reaches back toward the light far enough to hold every one of them.
#include <cstddef>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/RenderFrame.h"

namespace engine::render {

inline constexpr int MAX_SHADOW_RESOLUTION = 2048;
inline constexpr float SHADOW_TEXELS_PER_PIXEL = 1.25f;

struct ShadowFit {
    bool Enabled = false;  // false: no camera, shadows off, or nothing in view receives light
    /// World to the map's clip space; x and y -1..1 cover Width x Height texels.
    Matrix4x4 LightViewProj;
    core::Vector3 LightDirection = core::Vector3::Down();  // unit, the way the light travels
    int Width = 0;                                         // texels across the map
    int Height = 0;                                        // texels up the map
    float TexelsPerUnit = 0.0f;
    /// World units from the box's near plane (toward the light) to its far plane.
    float DepthRange = 0.0f;
    /// The height of the lowest receiver the map was fitted to: no shadow falls below it.
    float ReceiversBottom = 0.0f;
    /// Indices into RenderFrame::Meshes of the meshes drawn into the map. A one-sided mesh
    /// (Plane, Quad) that faces the light is left out: the map is drawn from the faces turned
    /// away from the light, and it has none.
    std::vector<std::size_t> Casters;
};

/// The unit direction of the frame's light (straight down when it has none).
core::Vector3 LightDirectionOf(const DirectionalLight& light);

/// Fits the map for `frame` drawn on a screen of `screen` pixels.
ShadowFit FitShadow(const RenderFrame& frame, core::Vector2 screen);

/// Radius of a round mesh around its own Y axis in world units (for picking a detail level),
/// and the world box of a mesh draw.
float RadiusAroundY(const MeshDraw& draw);
void WorldBounds(const MeshDraw& draw, core::Vector3& min, core::Vector3& max);

}  // namespace engine::render
