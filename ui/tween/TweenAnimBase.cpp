/*
 * Plays one of several animations on demand, with _currentTween marking the one that the next
 * PlayTween has to end first. UseTweens must come before PlayTween.
 */
#include "ui/tween/TweenAnimBase.h"

#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace ui::tween {

void TweenAnimBase::PlayTween(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= animations.size())
        throw std::out_of_range(ErrorPrefix<TweenAnimBase>() + "index " + std::to_string(index) +
                                " is out of range: '" + Name() + "' has " +
                                std::to_string(animations.size()) + " animations");
    if (!_tweens)
        throw std::logic_error(ErrorPrefix<TweenAnimBase>() + "'" + Name() +
                               "' has no tween manager (UseTweens was not called)");
    // Both checks come before this kill, so a bad call leaves the running tween alone. Killing
    // before playing also lets the same index restart, since PlaySequence refuses an animation
    // that is still in play.
    if (_currentTween.IsActive())
        _currentTween.Kill(isCompleteIfKillTween);
    _currentTween = animations[static_cast<std::size_t>(index)].PlaySequence(*_tweens);
}

engine::tween::Sequence TweenAnimBase::currentTween() const {
    return _currentTween.IsActive() ? _currentTween : engine::tween::Sequence();
}

void TweenAnimBase::OnDestroy() {
    // The records are asked directly, so a sequence started on an entry without PlayTween is
    // stopped as well.
    for (TweenAnimation& animation : animations)
        if (animation.isPlaying())
            animation.sequenceInPlay().Kill();
    _currentTween = engine::tween::Sequence();
}

}  // namespace ui::tween
