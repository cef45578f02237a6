/*
 * Starts a scene load and turns the end of the engine's operation into one report to the runner.
 * The step keeps the operation, so Progress can still read it after the load has ended.
 */
#include "utils/sceneloading/LoadingProcess.h"

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::sceneloading {

LoadingProcess::LoadingProcess(engine::scene::SceneManager& scenes, std::string sceneName,
                               engine::scene::LoadSceneMode mode)
    : _scenes(scenes), _sceneName(std::move(sceneName)), _mode(mode) {}

void LoadingProcess::Do(ProcessCompletion onComplete) {
    // Stored before subscribing, so the callback finds it whenever it runs.
    _complete = std::move(onComplete);
    _operation = _scenes.LoadSceneAsync(_sceneName, _mode);
    std::weak_ptr<LoadingProcess> weak = WeakSelf(this);
    _operation->OnCompleted([weak](engine::scene::AsyncOperation& operation) {
        // The locked pointer also keeps the step alive while the completion runs, even if the
        // runner lets go of it then.
        auto self = weak.lock();
        if (!self)
            return;
        // Reported once: the completion is moved out so nothing can call it again.
        ProcessCompletion complete = std::move(self->_complete);
        self->_complete = {};
        if (operation.Failed())
            complete.Fail(ErrorPrefix<LoadingProcess>() + "Cannot load scene " + self->_sceneName +
                          ": " + operation.Error());
        else
            complete();
    });
}

float LoadingProcess::Progress() const {
    return _operation ? _operation->Progress() : 0.0f;
}

}  // namespace utils::sceneloading
