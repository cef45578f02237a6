/*
 * Ties one animation to the component's enabled state, postponing the start when OnEnable comes
 * before UseTweens.
 */
#include "ui/tween/TweenAnim.h"

namespace ui::tween {

void TweenAnim::UseTweens(engine::tween::TweenManager& tweens) {
    _tweens = &tweens;
    // Only a start that OnEnable postponed is made up for here; handing over a manager again does
    // not restart the animation.
    if (_waitingForTweens && IsActiveAndEnabled()) {
        _waitingForTweens = false;
        _currentTween = animation.PlaySequence(*_tweens);
    }
}

engine::tween::Sequence TweenAnim::CurrentTween() const {
    return _currentTween.IsActive() ? _currentTween : engine::tween::Sequence();
}

void TweenAnim::OnEnable() {
    if (!_tweens) {
        _waitingForTweens = true;
        return;
    }
    _currentTween = animation.PlaySequence(*_tweens);
}

void TweenAnim::OnDisable() {
    // Without this, a component disabled while waiting would still count as waiting.
    _waitingForTweens = false;
    if (_currentTween.IsActive())
        _currentTween.Kill(isCompleteIfKillTween);
    _currentTween = engine::tween::Sequence();
}

}  // namespace ui::tween
