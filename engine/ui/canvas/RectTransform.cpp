/*
 * Works out where a UI element lies from its parent's rectangle and its own anchors, pivot,
 * position and size. RectFor gives the local rectangle, and ApplyLayout also writes the pivot's
 * place into the Transform. LayoutHierarchy does this from the top down, and the corner, bounds
 * and hit tests then read positions through the Transform. GetRect climbs the parents on each call
 * and needs no layout pass, but world results are only as fresh as the last one.
 */
#include "engine/ui/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui::canvas {

using core::Vector2;
using core::Vector3;

void RectTransform::SetAnchorMin(Vector2 v) {
    if (_anchorMin == v)
        return;
    _anchorMin = v;
    ++_version;
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (_anchorMax == v)
        return;
    _anchorMax = v;
    ++_version;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (_anchoredPosition == v)
        return;
    _anchoredPosition = v;
    ++_version;
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (_sizeDelta == v)
        return;
    _sizeDelta = v;
    ++_version;
}
void RectTransform::SetPivot(Vector2 v) {
    if (_pivot == v)
        return;
    _pivot = v;
    ++_version;
}

// Solves the size formula for sizeDelta: size 50 in a parent 200 wide with anchors 0 and 0.5 gives
// 50 - 100 = -50. Without a parent rectangle the delta is the size itself.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->GetRect().Size() : Vector2::Zero();
    Vector2 d = _sizeDelta;
    if (axis == Axis::Horizontal)
        d.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
    else
        d.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(d);
}

RectTransform* RectTransform::ParentRect() const {
    scene::Transform* p = GetTransform().Parent();
    if (!p)
        return nullptr;
    // The cached entry counts only while the parent is the same and the reference still yields an
    // object; otherwise the component is looked up again.
    if (p == _parentSeen)
        if (RectTransform* cached = _parentRect.Get())
            return cached;
    auto* found = p->GetGameObject().GetComponent<RectTransform>();
    _parentSeen = found ? p : nullptr;
    _parentRect = found ? found->SelfRef<RectTransform>() : nullptr;
    return found;
}

Rect RectTransform::RectFor(const Rect& parentRect) const {
    // A parent 200 wide, anchors 0 and 1 and a delta of -20 give a width of 180; a pivot of 0.5
    // then puts the left edge at -90.
    Vector2 size = Vector2::Scale(parentRect.Size(), _anchorMax - _anchorMin) + _sizeDelta;
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    RectTransform* parent = ParentRect();
    return RectFor(parent ? parent->GetRect() : Rect{});
}

Rect RectTransform::ApplyLayout(const Rect& parentRect) {
    Vector2 anchorRef{_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x,
                      _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y};
    // A parent starting at -100 and 200 wide, with anchors 0 and 1, pivot 0.5 and position 10,
    // places the pivot at -100 + 100 + 10 = 10.
    Vector2 local =
        parentRect.Min() + Vector2::Scale(parentRect.Size(), anchorRef) + _anchoredPosition;
    scene::Transform& t = GetTransform();
    Vector3 p = t.LocalPosition();
    // Writes only on a change, so a repeated layout leaves the Transform untouched.
    if (p.x != local.x || p.y != local.y)
        t.SetLocalPosition(Vector3(local.x, local.y, p.z));
    return RectFor(parentRect);
}

namespace {
void LayoutChildren(scene::Transform& t, const Rect& rect) {
    for (scene::Transform* child : t.Children()) {
        auto* rt = child->GetGameObject().GetComponent<RectTransform>();
        // An object without a RectTransform does not stop the walk: its children lay out against
        // an empty rectangle at its origin.
        LayoutChildren(*child, rt ? rt->ApplyLayout(rect) : Rect{});
    }
}
}  // namespace

void RectTransform::LayoutHierarchy() {
    RectTransform* parent = ParentRect();
    LayoutChildren(GetTransform(), ApplyLayout(parent ? parent->GetRect() : Rect{}));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = GetRect();
    const scene::Transform& t = GetTransform();
    return {t.TransformPoint(Vector3(r.X, r.Y, 0)),
            t.TransformPoint(Vector3(r.X, r.Y + r.Height, 0)),
            t.TransformPoint(Vector3(r.X + r.Width, r.Y + r.Height, 0)),
            t.TransformPoint(Vector3(r.X + r.Width, r.Y, 0))};
}

Rect RectTransform::WorldBounds() const {
    auto c = GetWorldCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector3& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 point, Vector2& local) const {
    // The screen ray (along +Z through the point) taken into local space, where the element's
    // plane is z = 0: tilted elements hit where they are drawn. Two walks up the hierarchy; a
    // ray that runs along the plane finds no point.
    const scene::Transform& t = GetTransform();
    Vector3 a = t.InverseTransformPoint(Vector3(point.x, point.y, 0.0f));
    Vector3 dir = t.InverseTransformPoint(Vector3(point.x, point.y, 1.0f)) - a;
    // The limit grows with the ray's local length, so uniform scaling does not change what counts
    // as edge-on, and a zero-length ray is rejected too.
    if (std::abs(dir.z) <= 1e-6f * dir.Magnitude())
        return false;
    // Solves a.z + dir.z * s = 0 for s: a.z = 4 and dir.z = -2 give s = 2.
    float s = -a.z / dir.z;
    local = Vector2(a.x + dir.x * s, a.y + dir.y * s);
    return true;
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
    Vector2 local;
    return ScreenPointToLocalPoint(point, local) && GetRect().Contains(local);
}

}  // namespace engine::ui::canvas
