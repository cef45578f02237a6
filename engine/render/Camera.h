#pragma once
// Camera: the scene component that looks at the scene from its object's transform.
//
// File fields: "Orthographic", "FieldOfView" (vertical degrees), "OrthographicSize" (half
// height, world units), "NearClipPlane", "FarClipPlane", "Aspect" (0 = from the pixel rect),
// "ClearFlags" ("Skybox", "SolidColor", "DepthOnly", "Nothing"), "BackgroundColor", "Depth"
// (cameras draw in increasing depth; a UI camera at depth 10 clearing depth only draws over
// the scene camera), "Rect" (normalised viewport), "CullingMask" (layer bits).
//
// The conversions use the current transform and the screen size the render pass last gave
// the camera (540 x 960 until then, or whatever SetScreenSize set), so they work headless.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/CameraProjection.h"
#include "engine/scene/Component.h"

namespace engine::render {

class Camera : public scene::Component {
public:
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool v) { _orthographic = v; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float v) { _near = v; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float v) { _far = v; }
    ClearFlags GetClearFlags() const { return _clearFlags; }
    void SetClearFlags(ClearFlags flags) { _clearFlags = flags; }
    core::Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(core::Color c) { _background = c; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    Rect ViewportRect() const { return _rect; }
    void SetViewportRect(Rect r) { _rect = r; }
    std::uint32_t CullingMask() const { return static_cast<std::uint32_t>(_cullingMask); }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = static_cast<std::int64_t>(mask); }
    /// Fixed aspect (width / height), or 0 to follow the pixel rect.
    void SetAspect(float aspect) { _aspect = aspect; }
    /// Width / height of what the camera shows.
    float Aspect() const { return Kept().Aspect(); }

    /// The screen this camera draws to, in pixels.
    void SetScreenSize(core::Vector2 pixels) { _screen = pixels; }
    core::Vector2 ScreenSize() const { return _screen; }
    Rect PixelRect() const { return CameraProjection::PixelRectOf(_rect, _screen); }

    /// (x px, y px, depth in world units in front of the camera).
    core::Vector3 WorldToScreenPoint(core::Vector3 world) const;
    core::Vector3 WorldToViewportPoint(core::Vector3 world) const;
    core::Vector3 ScreenToWorldPoint(core::Vector3 screen) const;
    core::Vector3 ViewportToWorldPoint(core::Vector3 viewport) const;
    core::Vector3 ScreenToViewportPoint(core::Vector3 screen) const;
    core::Vector3 ViewportToScreenPoint(core::Vector3 viewport) const;
    Ray ScreenPointToRay(core::Vector2 screen) const;

    CameraSettings Settings() const;
    /// The projection for the current transform and screen size. Kept between calls and made
    /// again only when something it is made from differs (compared bit for bit, so a kept one
    /// is exactly what a fresh one would be): gameplay converts points through the camera
    /// several times a frame, and each fresh projection inverts a matrix.
    CameraProjection Projection() const;

    static void Describe(assets::TypeBuilder<Camera>& type);

private:
    bool _orthographic = false;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 0.0f;
    ClearFlags _clearFlags = ClearFlags::Skybox;
    core::Color _background{0.42f, 0.66f, 0.90f, 1.0f};
    float _depth = 0.0f;
    Rect _rect;
    std::int64_t _cullingMask = 0xffffffff;
    core::Vector2 _screen{540.0f, 960.0f};

    const CameraProjection& Kept() const;

    // What the kept projection was made from: every value it reads, as bits.
    using ProjectionKey = std::array<std::uint32_t, 19>;
    mutable ProjectionKey _keptKey{};
    mutable std::optional<CameraProjection> _kept;
};

}  // namespace engine::render
