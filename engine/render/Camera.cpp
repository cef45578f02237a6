/*
 * Turns a camera component's fields and its object's transform into a CameraProjection and answers
 * the point and ray conversions from it. The conversions go through Kept(), which rebuilds the
 * stored projection only when the bits of its inputs differ, so neither a setter nor a moved
 * transform needs to invalidate anything. The rest binds the fields to their file names and
 * converts ClearFlags to and from text.
 */
#include "engine/render/Camera.h"

#include <bit>

#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/Transform.h"

namespace engine::render {

using core::Vector2;
using core::Vector3;

CameraSettings Camera::Settings() const {
    CameraSettings s;
    s.Orthographic = _orthographic;
    s.FieldOfView = _fieldOfView;
    s.OrthographicSize = _orthographicSize;
    s.NearClip = _near;
    s.FarClip = _far;
    s.Aspect = _aspect;
    s.Clear = _clearFlags;
    s.Background = _background;
    s.Depth = _depth;
    s.ViewportRect = _rect;
    s.CullingMask = CullingMask();
    return s;
}

// Hands out a copy, so the caller's projection stays as it was when Kept() later replaces the
// stored one.
CameraProjection Camera::Projection() const {
    return Kept();
}

const CameraProjection& Camera::Kept() const {
    const scene::Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const core::Quaternion rotation = t.Rotation();
    // Comparing bits rather than floats lets a NaN input match itself instead of forcing a rebuild
    // on each call; 0.0 and -0.0 count as different, which costs only a rebuild.
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    // Depth, clear flags, background and culling mask are left out because no conversion reads
    // them. A new input to the projection must be added here and to the key's array size, or
    // conversions would go on using the old value.
    const ProjectionKey key{_orthographic ? 1u : 0u,
                            bits(_fieldOfView),
                            bits(_orthographicSize),
                            bits(_near),
                            bits(_far),
                            bits(_aspect),
                            bits(_rect.X),
                            bits(_rect.Y),
                            bits(_rect.Width),
                            bits(_rect.Height),
                            bits(position.x),
                            bits(position.y),
                            bits(position.z),
                            bits(rotation.x),
                            bits(rotation.y),
                            bits(rotation.z),
                            bits(rotation.w),
                            bits(_screen.x),
                            bits(_screen.y)};
    if (!_kept || key != _keptKey) {
        _kept.emplace(Settings(), position, rotation, _screen);
        _keptKey = key;
    }
    return *_kept;
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    return Kept().WorldToScreenPoint(p);
}
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    return Kept().WorldToViewportPoint(p);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    return Kept().ScreenToWorldPoint(p);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    return Kept().ViewportToWorldPoint(p);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    return Kept().ScreenToViewportPoint(p);
}
Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
    return Kept().ViewportToScreenPoint(p);
}
Ray Camera::ScreenPointToRay(Vector2 p) const {
    return Kept().ScreenPointToRay(p);
}

void Camera::Describe(assets::TypeBuilder<Camera>& type) {
    type.Field("Orthographic", &Camera::_orthographic)
        .Field("FieldOfView", &Camera::_fieldOfView)
        .Field("OrthographicSize", &Camera::_orthographicSize)
        .Field("NearClipPlane", &Camera::_near)
        .Field("FarClipPlane", &Camera::_far)
        .Field("Aspect", &Camera::_aspect)
        .Field("ClearFlags", &Camera::_clearFlags)
        .Field("BackgroundColor", &Camera::_background)
        .Field("Depth", &Camera::_depth)
        .Field("Rect", &Camera::_rect)
        .Field("CullingMask", &Camera::_cullingMask);
}

std::string_view ToString(ClearFlags flags) {
    switch (flags) {
        case ClearFlags::Skybox:
            return "Skybox";
        case ClearFlags::SolidColor:
            return "SolidColor";
        case ClearFlags::DepthOnly:
            return "DepthOnly";
        case ClearFlags::Nothing:
            return "Nothing";
    }
    return "?";
}

// Matches through ToString(), so both directions share one spelling. The match is exact and
// case-sensitive; a new flag needs a case there and an entry in this list.
std::optional<ClearFlags> ParseClearFlags(std::string_view name) {
    for (ClearFlags f :
         {ClearFlags::Skybox, ClearFlags::SolidColor, ClearFlags::DepthOnly, ClearFlags::Nothing})
        if (ToString(f) == name)
            return f;
    return std::nullopt;
}

}  // namespace engine::render
