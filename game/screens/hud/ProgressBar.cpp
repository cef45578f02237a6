/*
 * Animates a bar's image towards a new fill and colour, checking both dependencies before touching
 * any running tween, so a failed call leaves the current animation as it was.
 */
#include "game/screens/hud/ProgressBar.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/GameObject.h"
#include "ui/extensions/UiExtensions.h"

using engine::core::ErrorPrefix;

namespace game::screens::hud {

void ProgressBar::Repaint(float ratio, engine::core::Color color) {
    engine::ui::canvas::Image* image = progress.Get();
    if (!image)
        throw std::logic_error(ErrorPrefix<ProgressBar>() + "object \"" + GetGameObject().Name() +
                               "\": progress is not set");
    if (!_tweens)
        throw std::logic_error(ErrorPrefix<ProgressBar>() + "object \"" + GetGameObject().Name() +
                               "\": no tween manager");
    // Must come before the new tweens are made: they act on the same image, and killing later
    // would stop them too.
    _tweens->KillTarget(image);
    // The sign is dropped, so a ratio of -0.2 fills to 0.2.
    ui::extensions::UiExtensions::TweenFillAmount(*_tweens, *image, std::fabs(ratio),
                                                  FILL_DURATION);
    auto ref = progress;
    _tweens
        ->To([ref] { return ref ? ref->Color() : engine::core::Color::White(); },
             [ref](engine::core::Color c) {
                 if (ref)
                     ref->SetColor(c);
             },
             color, COLOR_DURATION)
        .SetTarget(image, image->Watch());
}

}  // namespace game::screens::hud
