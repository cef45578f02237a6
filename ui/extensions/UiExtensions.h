#pragma once
// UiExtensions: tweens and measurements the screens share.
//
// Every tween here is made on the given TweenManager and has its UI object as target, so
// `tweens.KillTarget(&image)` (or of the scroll view) stops it, and it is dropped when the
// object goes. Main thread only: the bounds operations reuse one shared corner buffer.
#include <array>

#include "engine/core/Vector3.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "ui/extensions/Bounds.h"
#include "ui/extensions/IScrollView.h"

namespace ui::extensions {

enum class ScrollAxis { Horizontal = 0, Vertical = 1 };

struct UiExtensions {
    /// The shared four-corner buffer of the bounds operations.
    static std::array<engine::core::Vector3, 4> Corners;

    /// Tweens the image's fill amount from its current value to `endValue` clamped to 0..1
    /// over `duration` seconds (scaled time, the manager's default ease).
    static engine::tween::Tween TweenFillAmount(engine::tween::TweenManager& tweens,
                                                engine::ui::canvas::Image& target, float endValue,
                                                float duration);

    /// The smallest box in `target`'s local space holding the four world corners of `source`;
    /// the all-zero box when `source` is null.
    static Bounds TransformBoundsTo(const engine::ui::canvas::RectTransform* source,
                                    const engine::scene::Transform& target);

    /// `distance` (in the view's local units) as a fraction of the scrollable range on `axis`
    /// (content size minus view size). A content no larger than the view gives an infinite or
    /// NaN result, as the plain division does; callers clamp.
    static float NormalizeScrollDistance(IScrollView& scrollRect, ScrollAxis axis, float distance);

    /// Scrolls so that `target`'s centre moves to the view's centre on `axis`: the normalised
    /// position is tweened over `duration` seconds (0: set in the next tween pass) to
    /// clamp01(current - normalised distance).
    static engine::tween::Tween ScrollToCenter(engine::tween::TweenManager& tweens,
                                               IScrollView& scrollRect,
                                               const engine::ui::canvas::RectTransform& target,
                                               float duration = 0.0f,
                                               ScrollAxis axis = ScrollAxis::Vertical);
};

}  // namespace ui::extensions
