/*
 * Serves the black-screen signals: OnSignal settles the duration and starts the view's fade, and
 * OnComplete follows when the fade ends. The fade's callback may run after the controller is
 * destroyed, so it keeps a weak pointer to _alive and does nothing once that has expired.
 */
#include "game/screens/blackscreen/BlackScreenViewController.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "ui/framework/SignalExtensions.h"

using engine::core::ErrorPrefix;

namespace game::screens::blackscreen {

BlackScreenViewController::BlackScreenViewController(
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<engine::tween::TweenManager> tweens)
    : _signalBus(std::move(signalBus)), _tweens(std::move(tweens)) {}

BlackScreenViewController::~BlackScreenViewController() {
    _disposables.Dispose();
}

void BlackScreenViewController::Initialize() {
    // The view gets the tween manager before the subscription exists, because a signal that
    // reached Show without one would throw.
    if (auto* view = View.Get())
        view->UseTweens(*_tweens);
    _signalBus->Subscribe<SignalBlackScreen>([this](const SignalBlackScreen& s) { OnSignal(s); })
        .AddTo(_disposables);
}

void BlackScreenViewController::Dispose() {
    _disposables.Dispose();
}

void BlackScreenViewController::OnSignal(const SignalBlackScreen& signal) {
    // Zero and negative durations both become 0.2 s, which keeps the view's rule that a fade lasts
    // longer than 0.
    const float duration = signal.Duration > 0.0f ? signal.Duration : DEFAULT_DURATION;
    const bool isShow = signal.IsShow;
    // Copied out of the signal, because the fade ends after this call and the signal is only
    // borrowed for its length.
    auto complete = signal.Complete;
    std::weak_ptr<int> alive = _alive;
    auto done = [this, alive, isShow, complete] {
        if (!alive.expired())
            OnComplete(isShow, complete);
    };
    auto* view = View.Get();
    if (!view) {
        // The view went with its scene: nothing to fade, but whoever waits must go on.
        engine::core::Log::Error(ErrorPrefix<BlackScreenViewController>() +
                                 "The black screen's view is gone");
        // Takes the same path as a finished fade, so a hide signal still sends its back request.
        done();
        return;
    }
    view->Show(done, isShow, duration, signal.ChangeColor);
}

void BlackScreenViewController::OnComplete(bool isShow, const std::function<void()>& complete) {
    // After a fade in the window stays open to cover the screen. After a fade out the back request
    // goes first, ahead of whatever the caller's completion starts.
    if (!isShow)
        ui::framework::SignalExtensions::BackWindow(*_signalBus,
                                                    ui::framework::EWindowLayer::Project);
    if (complete)
        complete();
}

}  // namespace game::screens::blackscreen
