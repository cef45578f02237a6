/*
 * Carries out single stages of a scene change, each started through Do and reporting back through
 * the ProcessCompletion it is given. Running a composition completes or fails inside Do; the
 * others complete on a later frame or when the black screen calls back. Steps that wait for frames
 * keep the subscription in a member and dispose it on destruction, so a destroyed step does not
 * complete.
 */
#include "game/services/sceneloading/GameLoadingSteps.h"

#include "engine/core/ErrorText.h"
#include "engine/scene/SceneContextObject.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "ui/framework/SignalExtensions.h"

using engine::core::ErrorPrefix;

namespace game::services::sceneloading {

using game::screens::blackscreen::SignalBlackScreen;
using ui::framework::EWindowLayer;

// ---- ProjectWindowBack ------------------------------------------------------------------------

ProjectWindowBack::ProjectWindowBack(engine::signals::SignalBus& signalBus,
                                     engine::rx::MainThreadScheduler& scheduler, bool isShow)
    : _signalBus(signalBus), _scheduler(scheduler), _isShow(isShow) {
    // The cover is up from the moment a load is asked for, before its first step runs.
    if (_isShow)
        ui::framework::SignalExtensions::OpenWindow<game::screens::blackscreen::BlackScreenWindow>(
            _signalBus, EWindowLayer::Project);
}

ProjectWindowBack::~ProjectWindowBack() {
    _nextFrame.Dispose();
}

void ProjectWindowBack::Do(ProcessCompletion onComplete) {
    SignalBlackScreen signal;
    signal.IsShow = _isShow;
    signal.Duration = DURATION;
    signal.ChangeColor = engine::core::Color::Clear();
    if (_isShow) {
        // The callback travels with the signal and may outlive this step, so it holds the step
        // weakly; once the step is gone, the end of the fade is ignored.
        std::weak_ptr<ProjectWindowBack> weak = WeakSelf(this);
        signal.Complete = [weak, onComplete] {
            if (!weak.expired())
                onComplete();
        };
        _signalBus.Fire(signal);
        // Without this return a show would also schedule a completion for the next frame.
        return;
    }
    // The fade out gets an empty callback, as this step's completion comes from the next frame
    // instead.
    signal.Complete = [] {};
    _signalBus.Fire(signal);
    _nextFrame = _scheduler.NextFrame().Subscribe([onComplete] { onComplete(); });
}

// ---- RunContextProcess ------------------------------------------------------------------------

RunContextProcess::RunContextProcess(engine::scene::SceneManager& scenes, std::string contextName)
    : _scenes(scenes), _contextName(std::move(contextName)) {}

void RunContextProcess::Do(ProcessCompletion onComplete) {
    engine::scene::SceneContextObject* context = _scenes.FindContext(_contextName);
    if (!context) {
        onComplete.Fail(ErrorPrefix<RunContextProcess>() +
                        "Cannot find context with name: " + _contextName);
        return;
    }
    // Runs before completing, so a throw here leaves onComplete uncalled.
    context->Run();
    onComplete();
}

// ---- DelayProcess -----------------------------------------------------------------------------

DelayProcess::DelayProcess(engine::rx::MainThreadScheduler& scheduler, int delay)
    : _scheduler(scheduler), _delay(delay) {}

DelayProcess::~DelayProcess() {
    Dispose();
}

void DelayProcess::Do(ProcessCompletion onComplete) {
    // A second Do restarts the wait; the earlier one is cancelled and does not complete.
    _disposable.Dispose();
    std::weak_ptr<DelayProcess> weak = WeakSelf(this);
    _disposable = _scheduler.TimerFrame(_delay).Subscribe([weak, onComplete](std::int64_t) {
        // The first tick ends the subscription, before the completion is reported.
        if (auto self = weak.lock())
            self->_disposable.Dispose();
        onComplete();
    });
}

void DelayProcess::Dispose() {
    _disposable.Dispose();
}

// ---- OpenLoadingWindowProcess -----------------------------------------------------------------

OpenLoadingWindowProcess::OpenLoadingWindowProcess(engine::signals::SignalBus& signalBus,
                                                   engine::rx::MainThreadScheduler& scheduler)
    : _signalBus(signalBus), _scheduler(scheduler) {}

OpenLoadingWindowProcess::~OpenLoadingWindowProcess() {
    _nextFrame.Dispose();
}

void OpenLoadingWindowProcess::Do(ProcessCompletion onComplete) {
    // Drops a wait left from an earlier Do, so that only the latest one completes.
    _nextFrame.Dispose();
    _nextFrame = _scheduler.NextFrame().Subscribe([onComplete] { onComplete(); });
}

}  // namespace game::services::sceneloading
