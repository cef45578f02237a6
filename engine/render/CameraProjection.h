#pragma once
// Camera settings and the projection between world, viewport and screen space.
//
// Screen space: pixels, origin bottom-left of the window. Viewport space: 0..1 across the
// camera's pixel rectangle (which is ViewportRect scaled to the screen). World-to-screen and
// world-to-viewport points carry the depth in z: the distance in front of the camera along
// its forward axis, in world units (negative behind it). The inverse conversions take that
// depth back. Pure math: works headless for any configured screen size.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Matrix4x4.h"

namespace engine::render {

/// What a camera clears before drawing. Skybox clears to the camera's sky gradient colour.
enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 1.0f;
    float Height = 1.0f;
    bool operator==(const Rect&) const = default;
};

struct CameraSettings {
    bool Orthographic = false;
    float FieldOfView = 60.0f;      // vertical, degrees, (0, 180)
    float OrthographicSize = 5.0f;  // half the view's height in world units, > 0
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    /// Width / height; 0 means "from the pixel rectangle".
    float Aspect = 0.0f;
    ClearFlags Clear = ClearFlags::Skybox;
    core::Color Background{0.55f, 0.75f, 0.92f, 1.0f};
    /// Cameras draw in increasing depth; a later one draws over the earlier ones.
    float Depth = 0.0f;
    Rect ViewportRect;                // normalised, origin bottom-left
    std::uint32_t CullingMask = ~0u;  // layers (bit n = layer n) this camera draws
};

struct Ray {
    core::Vector3 Origin;
    core::Vector3 Direction;  // unit length
};

class CameraProjection {
public:
    CameraProjection(const CameraSettings& settings, core::Vector3 position,
                     core::Quaternion rotation, core::Vector2 screenSize);

    /// The camera's rectangle on the screen in pixels.
    Rect PixelRect() const { return _pixelRect; }
    /// The same for a normalised viewport rectangle on a screen of `screen` pixels.
    static Rect PixelRectOf(const Rect& viewport, core::Vector2 screen) {
        return {viewport.X * screen.x, viewport.Y * screen.y, viewport.Width * screen.x,
                viewport.Height * screen.y};
    }
    float Aspect() const { return _aspect; }
    const Matrix4x4& View() const { return _view; }
    const Matrix4x4& Projection() const { return _projection; }
    const Matrix4x4& ViewProjection() const { return _viewProjection; }
    core::Vector3 Position() const { return _position; }
    core::Vector3 Forward() const { return _rotation * core::Vector3::Forward(); }

    core::Vector3 WorldToViewportPoint(core::Vector3 world) const;
    core::Vector3 WorldToScreenPoint(core::Vector3 world) const;
    core::Vector3 ViewportToWorldPoint(core::Vector3 viewport) const;
    core::Vector3 ScreenToWorldPoint(core::Vector3 screen) const;
    core::Vector3 ScreenToViewportPoint(core::Vector3 screen) const;
    core::Vector3 ViewportToScreenPoint(core::Vector3 viewport) const;
    Ray ViewportPointToRay(core::Vector2 viewport) const;
    Ray ScreenPointToRay(core::Vector2 screen) const;

private:
    CameraSettings _settings;
    core::Vector3 _position;
    core::Quaternion _rotation;
    Rect _pixelRect;
    float _aspect = 1.0f;
    Matrix4x4 _view;
    Matrix4x4 _projection;
    Matrix4x4 _viewProjection;
};

}  // namespace engine::render
