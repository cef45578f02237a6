/*
 * Finds the scene by name and activates it within Do, so the report arrives before Do returns and
 * no completion has to be stored.
 */
#include "utils/sceneloading/SetActiveSceneProcess.h"

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::sceneloading {

SetActiveSceneProcess::SetActiveSceneProcess(engine::scene::SceneManager& scenes, std::string name)
    : _scenes(scenes), _name(std::move(name)) {}

void SetActiveSceneProcess::Do(ProcessCompletion onComplete) {
    // Looked up only now, not in the constructor, so an earlier step of the same run can be the
    // one that loads the scene.
    engine::scene::Scene* scene = _scenes.GetSceneByName(_name);
    if (!scene) {
        onComplete.Fail(ErrorPrefix<SetActiveSceneProcess>() + "Cannot make scene " + _name +
                        " active: it is not loaded");
        return;
    }
    if (!_scenes.SetActiveScene(*scene)) {
        onComplete.Fail(ErrorPrefix<SetActiveSceneProcess>() + "Cannot make scene " + _name +
                        " active: the scene manager refused it");
        return;
    }
    onComplete();
}

}  // namespace utils::sceneloading
