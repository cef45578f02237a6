#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Frustum.h"

namespace engine::render {

using core::Quaternion;
using core::Vector2;
using core::Vector3;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// Maps grow in steps of this many texels, so small changes of the view keep the texture.
constexpr int RESOLUTION_STEP = 64;

struct Box {
    Vector3 Min{INF, INF, INF};
    Vector3 Max{-INF, -INF, -INF};
    void Add(Vector3 p) {
        Min = Vector3::Min(Min, p);
        Max = Vector3::Max(Max, p);
    }
    bool Empty() const { return Min.x > Max.x; }
};

std::array<Vector3, 8> Corners(Vector3 min, Vector3 max) {
    return {{{min.x, min.y, min.z},
             {max.x, min.y, min.z},
             {min.x, max.y, min.z},
             {max.x, max.y, min.z},
             {min.x, min.y, max.z},
             {max.x, min.y, max.z},
             {min.x, max.y, max.z},
             {max.x, max.y, max.z}}};
}

// The part of segment a-b with y0 <= y <= y1, added to `out` (nothing when it misses).
void AddClippedToSlab(Vector3 a, Vector3 b, float y0, float y1, const Matrix4x4& toLight,
                      Box& out) {
    float t0 = 0.0f, t1 = 1.0f;
    const float dy = b.y - a.y;
    if (std::fabs(dy) < 1e-6f) {
        if (a.y < y0 || a.y > y1)
            return;
    } else {
        float ta = (y0 - a.y) / dy, tb = (y1 - a.y) / dy;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return;
    }
    out.Add(toLight.MultiplyPoint3x4(a + (b - a) * t0));
    out.Add(toLight.MultiplyPoint3x4(a + (b - a) * t1));
}

int RoundUpToStep(float texels) {
    int n = int(std::ceil(texels / float(RESOLUTION_STEP))) * RESOLUTION_STEP;
    return std::clamp(n, RESOLUTION_STEP, MAX_SHADOW_RESOLUTION);
}

bool Receives(const MeshDraw& d) {
    return !d.MaterialRef || (d.MaterialRef->Lit && !d.MaterialRef->Transparent);
}

bool Casts(const MeshDraw& d, Vector3 light) {
    if (d.MaterialRef && (!d.MaterialRef->CastShadows || d.MaterialRef->Transparent))
        return false;
    if (d.Mesh != PrimitiveMesh::Plane && d.Mesh != PrimitiveMesh::Quad)
        return true;
    // The side a one-sided mesh's faces turn to, as the normal matrix carries it (a mirroring
    // model turns the winding with it, and the renderer follows).
    const Vector3 local = d.Mesh == PrimitiveMesh::Plane ? Vector3::Up() : Vector3::Back();
    const Vector3 facing = d.Model.Inverse().Transposed().MultiplyVector(local);
    return Vector3::Dot(facing, light) > 0.0f;
}

}  // namespace

Vector3 LightDirectionOf(const DirectionalLight& light) {
    Vector3 dir = light.Direction.Normalized();
    return dir.SqrMagnitude() < 0.5f ? Vector3::Down() : dir;
}

float RadiusAroundY(const MeshDraw& d) {
    const float sx = d.Model.MultiplyVector({1, 0, 0}).Magnitude();
    const float sz = d.Model.MultiplyVector({0, 0, 1}).Magnitude();
    const MeshData& m = Primitive(d.Mesh);
    return 0.5f *
           std::max(sx * (m.BoundsMax.x - m.BoundsMin.x), sz * (m.BoundsMax.z - m.BoundsMin.z));
}

void WorldBounds(const MeshDraw& d, Vector3& min, Vector3& max) {
    const MeshData& m = Primitive(d.Mesh);
    Box b;
    for (const Vector3& c : Corners(m.BoundsMin, m.BoundsMax))
        b.Add(d.Model.MultiplyPoint3x4(c));
    min = b.Min;
    max = b.Max;
}

ShadowFit FitShadow(const RenderFrame& frame, Vector2 screen) {
    ShadowFit fit;
    fit.LightDirection = LightDirectionOf(frame.Light);
    const auto order = CameraDrawOrder(frame);
    if (!frame.Light.Shadows || order.empty())
        return fit;
    const RenderCamera& cam = frame.Cameras[order.front()];
    const CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, screen);
    const Rect px = proj.PixelRect();
    if (px.Width <= 0 || px.Height <= 0)
        return fit;

    const Vector3 dir = fit.LightDirection;
    const Quaternion lightRot = Quaternion::LookRotation(
        dir, std::fabs(dir.y) > 0.95f ? Vector3::Forward() : Vector3::Up());
    const Matrix4x4 toLight = Matrix4x4::TRS({}, lightRot, Vector3::One()).Inverse();

    // The receivers the camera sees: their heights bound the slab, their light-space box bounds
    // the map across the light.
    const std::uint32_t mask = cam.Settings.CullingMask;
    const Frustum view(proj.ViewProjection());
    float lowest = INF, highest = -INF;
    Box receivers;
    for (const MeshDraw& d : frame.Meshes) {
        if (d.Layer < 0 || d.Layer >= 32 || (mask & (1u << unsigned(d.Layer))) == 0 || !Receives(d))
            continue;
        Vector3 min, max;
        WorldBounds(d, min, max);
        if (!view.SphereVisible((min + max) * 0.5f, ((max - min) * 0.5f).Magnitude()))
            continue;
        lowest = std::min(lowest, min.y);
        highest = std::max(highest, max.y);
        for (const Vector3& c : Corners(min, max))
            receivers.Add(toLight.MultiplyPoint3x4(c));
    }
    if (receivers.Empty())
        return fit;

    // The view volume's edges clipped to the slab; its light-space box is the footprint.
    const float nearDepth = cam.Settings.NearClip;
    float farDepth = cam.Settings.FarClip;
    if (!cam.Settings.Orthographic)
        farDepth = std::min(farDepth, frame.Light.ShadowDistance);
    std::array<Vector3, 8> v;
    for (int i = 0; i < 8; ++i)
        v[std::size_t(i)] = proj.ViewportToWorldPoint(
            {float(i & 1), float((i >> 1) & 1), (i & 4) ? farDepth : nearDepth});
    static constexpr int EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    Box footprint;
    for (const auto& e : EDGES)
        AddClippedToSlab(v[std::size_t(e[0])], v[std::size_t(e[1])], lowest, highest, toLight,
                         footprint);
    if (footprint.Empty())
        return fit;
    Box box;
    box.Min = Vector3::Max(footprint.Min, receivers.Min);
    box.Max = Vector3::Min(footprint.Max, receivers.Max);
    if (box.Min.x >= box.Max.x || box.Min.y >= box.Max.y)
        return fit;

    // Texel density of the camera's pixels on the receivers.
    float pixelsPerUnit = 0.0f;
    if (cam.Settings.Orthographic) {
        pixelsPerUnit = px.Height / (2.0f * cam.Settings.OrthographicSize);
    } else {
        const Vector3 centre = lightRot * ((footprint.Min + footprint.Max) * 0.5f);
        const float depth =
            std::max(Vector3::Dot(centre - cam.Position, proj.Forward()), nearDepth);
        const float halfFov = core::Mathf::Clamp(cam.Settings.FieldOfView, 0.01f, 179.0f) *
                              core::Mathf::DEG2RAD * 0.5f;
        pixelsPerUnit = px.Height / (2.0f * depth * std::tan(halfFov));
    }
    float density = pixelsPerUnit * SHADOW_TEXELS_PER_PIXEL;
    const float across = std::max(box.Max.x - box.Min.x, box.Max.y - box.Min.y);
    density = std::min(density, float(MAX_SHADOW_RESOLUTION) / across);
    if (!(density > 0.0f))
        return fit;
    // Whole texels from the light's origin: the same world point falls on the same texel in
    // every frame the box keeps its size.
    const float texel = 1.0f / density;
    const float x0 = std::floor(box.Min.x / texel) * texel,
                y0 = std::floor(box.Min.y / texel) * texel;
    fit.Width = RoundUpToStep((box.Max.x - x0) * density);
    fit.Height = RoundUpToStep((box.Max.y - y0) * density);
    const float x1 = x0 + float(fit.Width) * texel, y1 = y0 + float(fit.Height) * texel;

    // Casters that overlap the box across the light; the box's near plane goes back to the
    // first of them, its far plane to the last receiver in it.
    float zNear = box.Min.z;
    float zFar = std::max(box.Max.z, box.Min.z);
    for (std::size_t i = 0; i < frame.Meshes.size(); ++i) {
        const MeshDraw& d = frame.Meshes[i];
        if (!Casts(d, dir))
            continue;
        Vector3 min, max;
        WorldBounds(d, min, max);
        Box inLight;
        for (const Vector3& c : Corners(min, max))
            inLight.Add(toLight.MultiplyPoint3x4(c));
        if (inLight.Max.x < x0 || inLight.Min.x > x1 || inLight.Max.y < y0 || inLight.Min.y > y1 ||
            inLight.Min.z > zFar)
            continue;
        zNear = std::min(zNear, inLight.Min.z);
        fit.Casters.push_back(i);
    }
    zNear -= 0.5f;  // a margin, so a caster's front never touches the near plane
    zFar += 0.5f;
    fit.DepthRange = zFar - zNear;
    fit.TexelsPerUnit = density;
    fit.ReceiversBottom = lowest;
    fit.LightViewProj = Matrix4x4::Orthographic(x0, x1, y0, y1, zNear, zFar) * toLight;
    fit.Enabled = true;
    return fit;
}

}  // namespace engine::render
