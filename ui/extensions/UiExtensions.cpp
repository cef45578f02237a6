/*
 * Builds tweens for UI objects and measures rectangles in another transform's local space.
 * Scrolling chains the helpers: the view and the target are measured in the view's space, the gap
 * between their centres becomes a fraction of the scrollable range, and that fraction shifts the
 * normalised position the tween ends on. World corners pass through one static buffer that each
 * measurement overwrites, so results leave as Bounds values, not as references into it.
 */
#include "ui/extensions/UiExtensions.h"

#include <algorithm>

namespace ui::extensions {

namespace {

using engine::core::Vector3;
using engine::ui::canvas::RectTransform;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

RectTransform& ViewOf(IScrollView& scrollRect) {
    RectTransform* viewport = scrollRect.Viewport();
    return viewport ? *viewport : scrollRect.Rect();
}

// The rect is already in the view's own local space, so these bounds compare directly with what
// TransformBoundsTo returns for the view's transform.
Bounds ViewBounds(const RectTransform& view) {
    const auto rect = view.GetRect();
    return Bounds(Vector3(rect.Center().x, rect.Center().y, 0.0f),
                  Vector3(rect.Width, rect.Height, 0.0f));
}

float On(const Vector3& v, ScrollAxis axis) {
    return axis == ScrollAxis::Horizontal ? v.x : v.y;
}

}  // namespace

std::array<Vector3, 4> UiExtensions::Corners{};

engine::tween::Tween UiExtensions::TweenFillAmount(engine::tween::TweenManager& tweens,
                                                   engine::ui::canvas::Image& target,
                                                   float endValue, float duration) {
    // The callbacks can run long after this call, so they hold a checked reference, not the raw
    // image: once it is empty, reading gives 0 and writing does nothing.
    auto image = target.SelfRef<engine::ui::canvas::Image>();
    return tweens
        .To([image] { return image ? image->FillAmount() : 0.0f; },
            [image](float v) {
                if (image)
                    image->SetFillAmount(v);
            },
            Clamp01(endValue), duration)
        .SetTarget(&target, target.Watch());
}

Bounds UiExtensions::TransformBoundsTo(const RectTransform* source,
                                       const engine::scene::Transform& target) {
    if (!source)
        return Bounds();
    Corners = source->GetWorldCorners();
    Vector3 lo = target.InverseTransformPoint(Corners[0]);
    Vector3 hi = lo;
    // Corners are compared after conversion, so a source rotated relative to the target still gets
    // a box that holds all four.
    for (std::size_t i = 1; i < Corners.size(); ++i) {
        const Vector3 p = target.InverseTransformPoint(Corners[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Starts as a zero-size box on the lowest corner, because growing a default box would also
    // take in the origin.
    Bounds box(lo, Vector3::Zero());
    box.Encapsulate(hi);
    return box;
}

float UiExtensions::NormalizeScrollDistance(IScrollView& scrollRect, ScrollAxis axis,
                                            float distance) {
    RectTransform& view = ViewOf(scrollRect);
    const Bounds viewBounds = ViewBounds(view);
    RectTransform* content = scrollRect.Content();
    const Bounds contentBounds =
        content ? TransformBoundsTo(content, view.GetTransform()) : Bounds();
    // With content 300 long, a view of 100 and a distance of 50, the result is 50 / (300 - 100) =
    // 0.25.
    return distance / (On(contentBounds.Size, axis) - On(viewBounds.Size, axis));
}

engine::tween::Tween UiExtensions::ScrollToCenter(engine::tween::TweenManager& tweens,
                                                  IScrollView& scrollRect,
                                                  const RectTransform& target, float duration,
                                                  ScrollAxis axis) {
    RectTransform& view = ViewOf(scrollRect);
    const Bounds viewBounds = ViewBounds(view);
    const Bounds targetBounds = TransformBoundsTo(&target, view.GetTransform());
    // Positive when the target's centre lies below or left of the view's centre. A target at -50
    // in a view centred on 0 gives 50; with a range of 200, a position of 1.0 then ends at 0.75.
    const float d = On(viewBounds.Center, axis) - On(targetBounds.Center, axis);
    const float step = NormalizeScrollDistance(scrollRect, axis, d);
    // The callbacks use this pointer unchecked, so they depend on the watch given to SetTarget to
    // end the tween along with the scroll view.
    IScrollView* scroll = &scrollRect;
    auto watch = scrollRect.Watch();
    if (axis == ScrollAxis::Vertical) {
        const float end = Clamp01(scrollRect.VerticalNormalizedPosition() - step);
        return tweens
            .To([scroll] { return scroll->VerticalNormalizedPosition(); },
                [scroll](float v) { scroll->SetVerticalNormalizedPosition(v); }, end, duration)
            .SetTarget(scroll, watch);
    }
    const float end = Clamp01(scrollRect.HorizontalNormalizedPosition() - step);
    return tweens
        .To([scroll] { return scroll->HorizontalNormalizedPosition(); },
            [scroll](float v) { scroll->SetHorizontalNormalizedPosition(v); }, end, duration)
        .SetTarget(scroll, watch);
}

}  // namespace ui::extensions
