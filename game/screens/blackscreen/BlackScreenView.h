#pragma once
// BlackScreenView: the black screen's view, a full-screen image (`image`, set in the UI
// template) whose alpha is faded in and out.
//
// Colour: the image keeps the colour the template gives it unless a show asks for another;
// fading out puts the template's colour back. The fade runs on real (unscaled) time, so a
// paused game still changes scene. A new Show first finishes a fade still running (its
// completion runs), so every completion handed to Show runs exactly once. Main-thread only.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Image.h"
#include "ui/framework/UiView.h"

namespace game::screens::blackscreen {

class BlackScreenView : public ui::framework::UiView {
public:
    using ui::framework::UiView::Show;

    /// Fades the image's alpha from 0 to 1 (`isShow`) or from 1 to 0 over `duration` seconds
    /// (> 0), then, when hiding, gives the image its template colour back, then runs
    /// `complete` (may be empty). With `isShow` and a `color` other than (0, 0, 0, 0) the
    /// image takes `color` first. Without an image the error is logged and `complete` runs at
    /// once (a broken template must not hold a scene change forever). Needs UseTweens first
    /// (std::logic_error otherwise).
    void Show(std::function<void()> complete, bool isShow, float duration,
              engine::core::Color color);

    /// The manager that runs the fades; it must outlive the view's fades. Set by the controller.
    void UseTweens(engine::tween::TweenManager& tweens) { _tweens = &tweens; }

    engine::core::Ref<engine::ui::canvas::Image> GetImage() const { return image; }
    /// The colour hiding restores: white until the first Show, then the image's colour as the
    /// template set it.
    engine::core::Color DefaultColor() const { return _defaultColor; }
    /// A fade is running.
    bool IsFading() const { return _fade.IsActive(); }

    static void Describe(engine::assets::TypeBuilder<BlackScreenView>& type) {
        type.Base<ui::framework::UiView>().Field("image", &BlackScreenView::image);
    }

private:
    engine::core::Ref<engine::ui::canvas::Image> image;
    engine::core::Color _defaultColor = engine::core::Color::White();
    bool _defaultTaken = false;
    engine::tween::TweenManager* _tweens = nullptr;
    engine::tween::Tween _fade;
};

}  // namespace game::screens::blackscreen
