/*
 * Fades one image by tweening its alpha and tells the caller when the fade is over. Show ends an
 * earlier fade, notes the image's own colour on first use, sets the starting colour and starts the
 * tween. The tween's callbacks hold references to the view and the image and test them before use,
 * because either may be gone by the time they run.
 */
#include "game/screens/blackscreen/BlackScreenView.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

using engine::core::ErrorPrefix;

namespace game::screens::blackscreen {

using engine::core::Color;

void BlackScreenView::Show(std::function<void()> complete, bool isShow, float duration,
                           Color color) {
    if (!_tweens)
        throw std::logic_error(ErrorPrefix<BlackScreenView>() +
                               "Show needs the tween manager (UseTweens)");
    // A fade still running ends first, with its completion: the caller waiting for it (a
    // scene load, the window's back request) must hear of it.
    if (_fade.IsActive())
        _fade.Kill(true);

    engine::ui::canvas::Image* target = image.Get();
    if (!target) {
        engine::core::Log::Error(ErrorPrefix<BlackScreenView>() + "The view on '" +
                                 GetGameObject().Name() + "' has no image to fade");
        if (complete)
            complete();
        return;
    }
    // Taken once only: on a later call the image may still carry the colour of an earlier show.
    if (!_defaultTaken) {
        // A plain image tinted white would turn every later cover white: keep its own colour.
        _defaultColor = target->Color();
        _defaultTaken = true;
    }
    // Color::Clear() stands for "no colour asked". Showing with (1, 0, 0, 1) starts at (1, 0, 0,
    // 0) and ends at (1, 0, 0, 1); hiding ignores `color` and starts the current colour at alpha
    // 1.
    Color start = target->Color();
    if (isShow && !(color == Color::Clear()))
        start = color;
    target->SetColor(start.WithAlpha(isShow ? 0.0f : 1.0f));

    engine::core::Ref<engine::ui::canvas::Image> imageRef = image;
    engine::core::Ref<BlackScreenView> self = SelfRef<BlackScreenView>();
    _fade = _tweens
                ->To([imageRef] { return imageRef ? imageRef->Color().a : 0.0f; },
                     [imageRef](float a) {
                         // Writes alpha alone and takes the other channels from the image as it is
                         // at that moment.
                         if (auto* i = imageRef.Get())
                             i->SetColor(i->Color().WithAlpha(a));
                     },
                     isShow ? 1.0f : 0.0f, duration)
                .SetEase(engine::tween::Ease::Linear)
                .SetUpdate(true)
                .SetTarget(imageRef)
                .OnComplete([self, imageRef, isShow, complete = std::move(complete)] {
                    // Puts back all four channels, alpha included, before `complete` runs, so the
                    // caller goes on with the image in its template state.
                    if (!isShow) {
                        if (auto* view = self.Get())
                            if (auto* i = imageRef.Get())
                                i->SetColor(view->_defaultColor);
                    }
                    if (complete)
                        complete();
                });
}

}  // namespace game::screens::blackscreen
