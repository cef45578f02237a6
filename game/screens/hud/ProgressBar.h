#pragma once
// ProgressBar: a bar drawn by one image whose fill amount (0..1) is the bar's length and
// whose colour is the bar's colour. Repaint eases both to new values; a repaint while one
// runs takes over from where the running one is.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Image.h"

namespace game::screens::hud {

class ProgressBar : public engine::scene::Component {
public:
    static constexpr float FILL_DURATION = 0.1f;
    static constexpr float COLOR_DURATION = 0.05f;

    /// The tween manager the bar animates with (the composition's, through the controller).
    void SetTweens(std::shared_ptr<engine::tween::TweenManager> tweens) {
        _tweens = std::move(tweens);
    }

    /// Stops the running tweens of the image (without completing them), then tweens the fill
    /// amount to |ratio| (clamped to 0..1) over 0.1 s and the colour to `color` over 0.05 s.
    /// Throws std::logic_error when the image or the tween manager is missing.
    void Repaint(float ratio, engine::core::Color color);

    engine::ui::canvas::Image* Progress() const { return progress.Get(); }

    static void Describe(engine::assets::TypeBuilder<ProgressBar>& type) {
        type.Field("progress", &ProgressBar::progress);
    }

private:
    engine::core::Ref<engine::ui::canvas::Image> progress;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
};

}  // namespace game::screens::hud
