/*
 * Chains two engine operations: Do unloads the scene, then Release frees unused assets and reports
 * the result. The completion waits in _complete across both and is moved out by whichever callback
 * reports. Both callbacks hold weak references, so dropping the step between the phases ends the
 * chain without a report.
 */
#include "utils/sceneloading/UnloadProcess.h"

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::sceneloading {

UnloadProcess::UnloadProcess(engine::scene::SceneManager& scenes, std::string sceneName)
    : _scenes(scenes), _sceneName(std::move(sceneName)) {}

void UnloadProcess::Do(ProcessCompletion onComplete) {
    _complete = std::move(onComplete);
    std::weak_ptr<UnloadProcess> weak = WeakSelf(this);
    _scenes.UnloadSceneAsync(_sceneName)
        ->OnCompleted([weak](engine::scene::AsyncOperation& operation) {
            auto self = weak.lock();
            if (!self)
                return;
            if (operation.Failed()) {
                ProcessCompletion complete = std::move(self->_complete);
                // A moved-from std::function has an unspecified state; assigning makes it surely
                // empty.
                self->_complete = {};
                complete.Fail(ErrorPrefix<UnloadProcess>() + "Cannot unload scene " +
                              self->_sceneName + ": " + operation.Error());
                return;
            }
            // _complete stays in place, because the second callback still has to report. Releasing
            // starts only after the unload has succeeded.
            self->Release();
        });
}

void UnloadProcess::Release() {
    std::weak_ptr<UnloadProcess> weak = WeakSelf(this);
    _scenes.UnloadUnusedAssetsAsync()->OnCompleted([weak](
                                                       engine::scene::AsyncOperation& operation) {
        auto self = weak.lock();
        if (!self)
            return;
        ProcessCompletion complete = std::move(self->_complete);
        self->_complete = {};
        // The scene is already unloaded at this point; a failure concerns the assets alone.
        if (operation.Failed())
            complete.Fail(ErrorPrefix<UnloadProcess>() + "Cannot unload scene " + self->_sceneName +
                          ": releasing unused assets failed: " + operation.Error());
        else
            complete();
    });
}

}  // namespace utils::sceneloading
