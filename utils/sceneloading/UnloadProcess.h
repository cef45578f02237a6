#pragma once
// UnloadProcess: unloads one scene asynchronously, then releases the assets no loaded scene
// uses any more, and finishes when both are done. A scene that is not loaded, or a release
// that fails, makes the step fail with "[UnloadProcess] Cannot unload scene <name>: ...".
#include <memory>
#include <string>

#include "engine/scene/SceneManager.h"
#include "utils/sceneloading/IProcess.h"

namespace utils::sceneloading {

class UnloadProcess final : public Process {
public:
    /// `scenes` must outlive the step.
    UnloadProcess(engine::scene::SceneManager& scenes, std::string sceneName);

    void Do(ProcessCompletion onComplete) override;

    const std::string& SceneName() const { return _sceneName; }

private:
    void Release();

    engine::scene::SceneManager& _scenes;
    std::string _sceneName;
    ProcessCompletion _complete;
};

}  // namespace utils::sceneloading
