#pragma once
// IScrollView: what the scroll helpers need of a scroll view. The engine has no scroll view
// of its own yet; the component that scrolls a content rectangle inside a viewport implements
// this. Normalised positions run 0..1 (0 = bottom / left edge of the content in view, 1 = top /
// right edge).
#include "engine/core/Lifetime.h"
#include "engine/ui/canvas/RectTransform.h"

namespace ui::extensions {

class IScrollView {
public:
    virtual ~IScrollView() = default;
    /// The scroll view's own rectangle; never null while the view exists.
    virtual engine::ui::canvas::RectTransform& Rect() = 0;
    /// The clipping rectangle, or nullptr when the view's own rectangle clips.
    virtual engine::ui::canvas::RectTransform* Viewport() = 0;
    /// The scrolled content, or nullptr when there is none.
    virtual engine::ui::canvas::RectTransform* Content() = 0;
    virtual float VerticalNormalizedPosition() const = 0;
    virtual void SetVerticalNormalizedPosition(float value) = 0;
    virtual float HorizontalNormalizedPosition() const = 0;
    virtual void SetHorizontalNormalizedPosition(float value) = 0;
    /// Ends when the scroll view goes, so tweens of it stop with it.
    virtual engine::core::LifetimeWatch Watch() const = 0;
};

}  // namespace ui::extensions
