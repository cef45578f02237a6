#pragma once
// RectTransform: the layout rectangle of a UI element, placed relative to its parent's
// rectangle by anchors, a pivot, an anchored position and a size delta (all in canvas units).
//
// The element sits beside the object's Transform and drives it: layout writes the Transform's
// local x and y (z and rotation and scale stay the Transform's own), so world points, rotation
// and scale come from the ordinary hierarchy. An element whose parent has no RectTransform lays
// out against a zero-size rectangle at the parent's origin.
//
//   size        = parent size * (anchorMax - anchorMin) + sizeDelta
//   rect        = (-pivot * size, size)           in the element's local space
//   local pivot = parent min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//
// Main-thread only.
#include <array>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Rect.h"

namespace engine::ui::canvas {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public scene::Component {
public:
    core::Vector2 AnchorMin() const { return _anchorMin; }
    core::Vector2 AnchorMax() const { return _anchorMax; }
    core::Vector2 AnchoredPosition() const { return _anchoredPosition; }
    core::Vector2 SizeDelta() const { return _sizeDelta; }
    core::Vector2 Pivot() const { return _pivot; }
    void SetAnchorMin(core::Vector2 v);
    void SetAnchorMax(core::Vector2 v);
    void SetAnchoredPosition(core::Vector2 v);
    void SetSizeDelta(core::Vector2 v);
    void SetPivot(core::Vector2 v);
    /// Keeps the anchors and sets sizeDelta so the rectangle is `size` long along `axis`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle in this element's local space (pivot at the origin).
    Rect GetRect() const;
    /// The parent's RectTransform, or nullptr.
    RectTransform* ParentRect() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<core::Vector3, 4> GetWorldCorners() const;
    /// The axis-aligned bounds of the world corners, as a screen rectangle (world x/y are
    /// screen pixels under a screen-space canvas).
    Rect WorldBounds() const;
    /// Whether a screen point (pixels, bottom-left origin; world x/y under a screen-space
    /// canvas) lies inside the rectangle, edges included.
    bool ContainsWorldPoint(core::Vector2 point) const;
    /// The screen point in this element's local space (the plane of its rectangle, where
    /// GetRect() lives). False, leaving `local` alone, when the element is turned edge-on.
    bool ScreenPointToLocalPoint(core::Vector2 screenPoint, core::Vector2& local) const;

    /// Writes the Transform's local x/y from the parent rectangle; returns this element's rect.
    Rect ApplyLayout(const Rect& parentRect);
    /// Lays out this element and every descendant with a RectTransform.
    void LayoutHierarchy();

    /// Bumped on every change of a layout value, not on writes of the same value, so a canvas
    /// laid out every frame leaves it alone (lets watchers, e.g. a slider, see resizes).
    int Version() const { return _version; }

    static void Describe(assets::TypeBuilder<RectTransform>& type) {
        type.Field("_anchorMin", &RectTransform::_anchorMin)
            .Field("_anchorMax", &RectTransform::_anchorMax)
            .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
            .Field("_sizeDelta", &RectTransform::_sizeDelta)
            .Field("_pivot", &RectTransform::_pivot);
    }

private:
    Rect RectFor(const Rect& parentRect) const;
    // The parent's RectTransform as last found under `_parentSeen` (only found ones are kept:
    // a parent may gain one later, as a canvas root does on its first layout).
    mutable const scene::Transform* _parentSeen = nullptr;
    mutable core::Ref<RectTransform> _parentRect;
    core::Vector2 _anchorMin{0.5f, 0.5f};
    core::Vector2 _anchorMax{0.5f, 0.5f};
    core::Vector2 _anchoredPosition;
    core::Vector2 _sizeDelta{100.0f, 100.0f};
    core::Vector2 _pivot{0.5f, 0.5f};
    int _version = 0;
};

}  // namespace engine::ui::canvas
