/*
 * Fits an orthographic camera to the renderers under an arena. Fit() takes the arena's world
 * corners from KeptCorners(), measures their extent along the camera's right and up axes, then
 * sets the orthographic size and position so that the extent fills the area FreeArea() leaves. Two
 * caches feed it: corners per renderer, and the extent, which is tied to the corners by
 * _cornersVersion. Whatever alters _corners must therefore raise that counter, or Fit() would go
 * on using an old extent.
 */
#include "engine/render/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine::render {

using core::Vector2;
using core::Vector3;

namespace {

// The enabled renderers under `t` on active objects, depth first in sibling order.
template <class F>
void ForEachFramed(const scene::Transform& t, F&& f) {
    const scene::GameObject& o = t.GetGameObject();
    // An inactive object ends the walk for its whole subtree, since its descendants cannot be
    // active in the hierarchy either.
    if (!o.ActiveInHierarchy())
        return;
    for (const MeshRenderer* r : o.GetComponents<MeshRenderer>())
        if (r->Enabled())
            f(t, *r);
    for (int i = 0; i < t.ChildCount(); ++i)
        ForEachFramed(t.GetChild(i), f);
}

// The world corners of the renderer's mesh box, written to out[0..8).
void BoxCorners(const scene::Transform& t, PrimitiveMesh primitive, Vector3* out) {
    const MeshData& mesh = Primitive(primitive);
    // The low three bits of i pick max or min per axis: i = 5 (binary 101) gives max x, min y, max
    // z. All eight corners are needed because a rotated box can have its extreme at any of them.
    for (int i = 0; i < 8; ++i)
        out[i] = t.TransformPoint({(i & 1) ? mesh.BoundsMax.x : mesh.BoundsMin.x,
                                   (i & 2) ? mesh.BoundsMax.y : mesh.BoundsMin.y,
                                   (i & 4) ? mesh.BoundsMax.z : mesh.BoundsMin.z});
}

}  // namespace

std::vector<Vector3> CameraFraming::ArenaCorners() const {
    std::vector<Vector3> corners;
    if (const scene::Transform* root = Arena.Get())
        ForEachFramed(*root, [&](const scene::Transform& t, const MeshRenderer& r) {
            // Grow first and take data() afterwards, because the resize may move the storage.
            corners.resize(corners.size() + 8);
            BoxCorners(t, r.Mesh, corners.data() + corners.size() - 8);
        });
    return corners;
}

const std::vector<Vector3>& CameraFraming::KeptCorners() {
    const scene::Transform* root = Arena.Get();
    scene::SceneManager* manager = IsAttached() ? GetGameObject().GetScene().Manager() : nullptr;
    if (!root || !manager) {
        // Nothing tells this object what changes outside a loaded scene: walk every time.
        _kept = false;
        _corners = ArenaCorners();
        // Raised on each such walk, so Fit() measures the extent again rather than trusting one
        // from earlier corners.
        ++_cornersVersion;
        return _corners;
    }
    scene::ComponentRegistry& registry = manager->Components();
    // The raw pointers in _framed are followed only while the root and both registry versions
    // match those they were gathered under; otherwise the list is rebuilt before the loop below
    // touches it.
    if (!_kept || root != _keptRoot ||
        registry.MembershipVersion<MeshRenderer>() != _keptMembership ||
        registry.HierarchyVersion() != _keptHierarchy) {
        _framed.clear();
        ForEachFramed(*root, [&](const scene::Transform& t, const MeshRenderer& r) {
            // A change count that no chain has yet, so the corners are taken below.
            _framed.push_back({&t, &r, r.Mesh, ~std::uint64_t(0)});
        });
        _corners.resize(_framed.size() * 8);
        _keptRoot = root;
        _keptMembership = registry.MembershipVersion<MeshRenderer>();
        _keptHierarchy = registry.HierarchyVersion();
        _kept = true;
        // Counted here as well, because an arena that has lost its last renderer skips the loop
        // below although its corners changed.
        ++_cornersVersion;
    }
    for (std::size_t i = 0; i < _framed.size(); ++i) {
        Framed& f = _framed[i];
        // Entry i owns corners 8i to 8i + 7. The mesh is compared separately because swapping it
        // does not move the transform.
        const std::uint64_t changes = f.At->ChainChangeCount();
        if (changes == f.Changes && f.Renderer->Mesh == f.Mesh)
            continue;
        f.Changes = changes;
        f.Mesh = f.Renderer->Mesh;
        BoxCorners(*f.At, f.Mesh, _corners.data() + i * 8);
        ++_cornersVersion;
    }
    return _corners;
}

CameraFraming::Area CameraFraming::FreeArea(Vector2 pixels) const {
    float scale = 1.0f;
    // On a 1080 x 1440 rectangle with a 540 x 960 reference the ratios are 2 and 1.5, so an inset
    // of 100 takes 150 pixels. Without a positive reference the insets are plain pixels.
    if (ReferenceResolution.x > 0 && ReferenceResolution.y > 0)
        scale = std::min(pixels.x / ReferenceResolution.x, pixels.y / ReferenceResolution.y);
    return {InsetLeft * scale, InsetBottom * scale, pixels.x - InsetRight * scale,
            pixels.y - InsetTop * scale};
}

bool CameraFraming::Fit() {
    Camera* camera = GetComponent<Camera>();
    if (!camera || !camera->Orthographic())
        return false;
    const std::vector<Vector3>& corners = KeptCorners();
    if (corners.empty())
        return false;
    const Rect px = camera->PixelRect();
    const Area free = FreeArea({px.Width, px.Height});
    const float freeW = free.X1 - free.X0;
    const float freeH = free.Y1 - free.Y0;
    // Guards the divisions below. Every false return comes before the first write to the camera or
    // its transform.
    if (px.Width <= 0 || px.Height <= 0 || freeW <= 0 || freeH <= 0)
        return false;

    scene::Transform& t = GetTransform();
    const Vector3 right = t.Right(), up = t.Up(), forward = t.Forward();
    // The arena as the camera sees it: its extent across the view.
    const std::array<float, 6> axes{right.x, right.y, right.z, up.x, up.y, up.z};
    // The extent is measured from the world origin, not from the camera, so the move at the end of
    // Fit() does not invalidate it; only new corners or a turned camera do.
    if (_extentCorners != _cornersVersion ||
        std::memcmp(axes.data(), _extentAxes.data(), sizeof axes) != 0) {
        float x0 = std::numeric_limits<float>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
        for (const Vector3& c : corners) {
            const float x = Vector3::Dot(c, right), y = Vector3::Dot(c, up);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        _extent = {x0, x1, y0, y1};
        _extentCorners = _cornersVersion;
        _extentAxes = axes;
    }
    // Margin is applied to a copy of the kept extent, so editing it takes effect without a new
    // measurement.
    float x0 = _extent.X0, x1 = _extent.X1, y0 = _extent.Y0, y1 = _extent.Y1;
    x0 -= Margin;
    y0 -= Margin;
    x1 += Margin;
    y1 += Margin;
    // The floor keeps a flat or single-point arena from dividing by zero.
    const float spanX = std::max(x1 - x0, 1e-4f), spanY = std::max(y1 - y0, 1e-4f);
    // The tighter direction decides. A 10 x 10 arena in a free area of 540 x 800 pixels gets
    // min(54, 80) = 54 pixels per unit; with a camera rectangle 960 high the size becomes 960 /
    // 108, about 8.89.
    const float pixelsPerUnit = std::min(freeW / spanX, freeH / spanY);
    camera->SetOrthographicSize(px.Height / (2.0f * pixelsPerUnit));
    // The view's centre sits where the box's centre must be, less the free part's offset from
    // the middle of the camera's rectangle.
    const float cx =
        (x0 + x1) * 0.5f - ((free.X0 + free.X1) * 0.5f - px.Width * 0.5f) / pixelsPerUnit;
    // With those numbers and the 160 missing pixels at the top, the free centre is at 400 against
    // 480, so the camera moves up by 80 / 54, about 1.48 units, and the arena appears lower.
    const float cy =
        (y0 + y1) * 0.5f - ((free.Y0 + free.Y1) * 0.5f - px.Height * 0.5f) / pixelsPerUnit;
    // Only this component of the old position survives; the other two are replaced by cx and cy.
    const float depth = Vector3::Dot(t.Position(), forward);
    t.SetPosition(right * cx + up * cy + forward * depth);
    return true;
}

}  // namespace engine::render
