#pragma once
// BlackScreenViewController: turns SignalBlackScreen into fades of its view. When a fade out
// ends it closes the black-screen window (back on the Project layer), then runs the signal's
// Complete. Subscribed from Initialize until Dispose (or the controller's end).
#include <memory>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/screens/blackscreen/BlackScreenView.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "ui/framework/UiController.h"

namespace game::screens::blackscreen {

class BlackScreenViewController : public ui::framework::UiController<BlackScreenView>,
                                  public engine::di::IInitializable,
                                  public engine::di::IDisposable {
public:
    /// The fade length of a signal whose Duration is 0, in seconds.
    static constexpr float DEFAULT_DURATION = 0.2f;

    using Inject = engine::di::Deps<engine::signals::SignalBus, engine::tween::TweenManager>;
    BlackScreenViewController(std::shared_ptr<engine::signals::SignalBus> signalBus,
                              std::shared_ptr<engine::tween::TweenManager> tweens);
    ~BlackScreenViewController() override;

    /// Hands the view the tween manager and subscribes to SignalBlackScreen (declared before).
    void Initialize() override;
    void Dispose() override;

private:
    void OnSignal(const SignalBlackScreen& signal);
    void OnComplete(bool isShow, const std::function<void()>& complete);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    engine::rx::CompositeDisposable _disposables;
    /// Fades outlive nothing they call into: their completions check this is still alive.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace game::screens::blackscreen
