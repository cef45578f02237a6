#include "engine/render/Camera.h"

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

CameraProjection Camera::Projection() const {
    const scene::Transform& t = GetTransform();
    return CameraProjection(Settings(), t.Position(), t.Rotation(), _screen);
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    return Projection().WorldToScreenPoint(p);
}
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    return Projection().WorldToViewportPoint(p);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    return Projection().ScreenToWorldPoint(p);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    return Projection().ViewportToWorldPoint(p);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    return Projection().ScreenToViewportPoint(p);
}
Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
    return Projection().ViewportToScreenPoint(p);
}
Ray Camera::ScreenPointToRay(Vector2 p) const {
    return Projection().ScreenPointToRay(p);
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

std::optional<ClearFlags> ParseClearFlags(std::string_view name) {
    for (ClearFlags f :
         {ClearFlags::Skybox, ClearFlags::SolidColor, ClearFlags::DepthOnly, ClearFlags::Nothing})
        if (ToString(f) == name)
            return f;
    return std::nullopt;
}

}  // namespace engine::render
