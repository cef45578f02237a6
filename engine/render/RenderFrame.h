#pragma once
// RenderFrame: everything one frame draws, collected by the scene's render pass (or by hand in
// tools and tests) and handed to a renderer. Plain data; the renderer does not keep it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine::render {

struct Image;

struct DirectionalLight {
    /// Direction the light travels (from the light toward the scene), normalised by users.
    core::Vector3 Direction = core::Vector3(0.35f, -0.8f, 0.45f).Normalized();
    core::Color Color{1.0f, 0.95f, 0.85f, 1.0f};
    float Intensity = 0.8f;
    /// Ambient light from above and from below (a hemisphere: walls and undersides stay
    /// readable without a second light).
    core::Color AmbientSky{0.36f, 0.40f, 0.50f, 1.0f};
    core::Color AmbientGround{0.22f, 0.20f, 0.18f, 1.0f};
    bool Shadows = true;
    /// Shadows are drawn within this distance of the first camera.
    float ShadowDistance = 40.0f;
};

struct RenderCamera {
    CameraSettings Settings;
    core::Vector3 Position;
    core::Quaternion Rotation;
};

struct MeshDraw {
    PrimitiveMesh Mesh = PrimitiveMesh::Cube;
    Matrix4x4 Model;
    std::shared_ptr<const Material> MaterialRef;  // null draws magenta, so it is noticed
    int Layer = 0;                                // 0..31, matched by CameraSettings::CullingMask
};

struct LineDraw {
    std::vector<core::Vector3> Points;  // world space, at least two to draw anything
    float Width = 0.1f;                 // world units
    core::Color Color = core::Color::White();
    int Layer = 0;
};

struct ParticleDraw {
    core::Vector3 Position;
    float Size = 0.1f;  // world units across
    core::Color Color = core::Color::White();
    int Layer = 0;
};

/// A rectangle in screen pixels drawn over every camera (heads-up elements). With an image,
/// the colour tints it.
struct ScreenQuad {
    Rect Pixels;
    core::Color Color = core::Color::White();
    std::shared_ptr<const Image> Texture;
    /// The part of the texture drawn, in 0..1 texture space with v up from the image's bottom
    /// row (a font atlas glyph, a sliced or filled sprite). Default: the whole image.
    Rect Uv;
};

struct RenderFrame {
    std::vector<RenderCamera> Cameras;  // drawn in increasing Settings.Depth, stable
    DirectionalLight Light;
    std::vector<MeshDraw> Meshes;
    std::vector<LineDraw> Lines;
    std::vector<ParticleDraw> Particles;
    std::vector<ScreenQuad> Overlay;

    void Clear() {
        Cameras.clear();
        Meshes.clear();
        Lines.clear();
        Particles.clear();
        Overlay.clear();
    }
};

/// Indices of `frame.Cameras` in drawing order (by depth; equal depths keep their order).
std::vector<std::size_t> CameraDrawOrder(const RenderFrame& frame);

/// Triangles of a line of `width` whose flat side faces `eye`: two vertices per point,
/// (left, right) pairs in point order, ready to draw as a triangle strip.
std::vector<core::Vector3> LineStrip(const std::vector<core::Vector3>& points, float width,
                                     core::Vector3 eye);

}  // namespace engine::render
