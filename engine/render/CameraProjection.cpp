/*
 * Builds a camera's view and projection matrices once, in the constructor, and converts points
 * between world, viewport and screen space with them. Screen conversions pass through viewport
 * space, so the pixel rectangle is applied in just two methods. The way back to the world does not
 * invert the combined matrix; it rebuilds the eye-space point from the depth in z.
 */
#include "engine/render/CameraProjection.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::render {

using core::Quaternion;
using core::Vector2;
using core::Vector3;

CameraProjection::CameraProjection(const CameraSettings& s, Vector3 position, Quaternion rotation,
                                   Vector2 screen)
    : _settings(s), _position(position), _rotation(rotation.Normalized()) {
    _pixelRect = PixelRectOf(s.ViewportRect, screen);
    if (s.Aspect > 0.0f)
        _aspect = s.Aspect;
    else
        _aspect = _pixelRect.Height > 0.0f ? _pixelRect.Width / _pixelRect.Height : 1.0f;
    // Written as a negated comparison so that NaN also falls back to 1, as does the zero aspect of
    // a rectangle without width.
    if (!(_aspect > 0.0f) || !std::isfinite(_aspect))
        _aspect = 1.0f;
    // Unit scale keeps the view a pure rotation and translation.
    _view = Matrix4x4::TRS(_position, _rotation, Vector3::One()).Inverse();
    // A near plane that is not positive becomes 0.01, and a far plane not beyond it becomes near +
    // 1, so the depth range is never empty.
    float n = s.NearClip > 0.0f ? s.NearClip : 0.01f;
    float f = s.FarClip > n ? s.FarClip : n + 1.0f;
    if (s.Orthographic) {
        float h = s.OrthographicSize;
        float w = h * _aspect;
        _projection = Matrix4x4::Orthographic(-w, w, -h, h, n, f);
    } else {
        float fov = core::Mathf::Clamp(s.FieldOfView, 0.01f, 179.0f);
        _projection = Matrix4x4::Perspective(fov, _aspect, n, f);
    }
    _viewProjection = _projection * _view;
}

Vector3 CameraProjection::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = _view.MultiplyPoint3x4(world);
    Vector3 ndc = _viewProjection.MultiplyPoint(world);
    // Behind a perspective camera the divide mirrors the point; keep the depth's sign.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, eye.z};
}

Vector3 CameraProjection::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraProjection::ViewportToWorldPoint(Vector3 vp) const {
    float nx = vp.x * 2.0f - 1.0f;
    float ny = vp.y * 2.0f - 1.0f;
    Vector3 eye;
    if (_settings.Orthographic) {
        float h = _settings.OrthographicSize;
        eye = {nx * h * _aspect, ny * h, vp.z};
    } else {
        // Half the view's height at depth 1. With a 90 degree field of view and aspect 1, viewport
        // (1, 0.5) at depth 10 gives eye (10, 0, 10). Depth 0 yields the camera's own position.
        float t = std::tan(core::Mathf::Clamp(_settings.FieldOfView, 0.01f, 179.0f) *
                           core::Mathf::DEG2RAD * 0.5f);
        eye = {nx * t * _aspect * vp.z, ny * t * vp.z, vp.z};
    }
    return _position + _rotation * eye;
}

Vector3 CameraProjection::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 CameraProjection::ScreenToViewportPoint(Vector3 s) const {
    // A rectangle without size divides by 1 instead of 0, so the result stays finite for finite
    // input.
    float w = _pixelRect.Width != 0.0f ? _pixelRect.Width : 1.0f;
    float h = _pixelRect.Height != 0.0f ? _pixelRect.Height : 1.0f;
    return {(s.x - _pixelRect.X) / w, (s.y - _pixelRect.Y) / h, s.z};
}

Vector3 CameraProjection::ViewportToScreenPoint(Vector3 v) const {
    return {_pixelRect.X + v.x * _pixelRect.Width, _pixelRect.Y + v.y * _pixelRect.Height, v.z};
}

Ray CameraProjection::ViewportPointToRay(Vector2 vp) const {
    if (_settings.Orthographic) {
        // Orthographic rays are parallel, so the viewport point shifts the origin and not the
        // direction.
        Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, _settings.NearClip});
        return {origin, Forward()};
    }
    // Any positive depth would give the same direction once normalised; 1 is simply convenient.
    Vector3 p = ViewportToWorldPoint({vp.x, vp.y, 1.0f});
    return {_position, (p - _position).Normalized()};
}

Ray CameraProjection::ScreenPointToRay(Vector2 screen) const {
    Vector3 vp = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
    return ViewportPointToRay({vp.x, vp.y});
}

}  // namespace engine::render
