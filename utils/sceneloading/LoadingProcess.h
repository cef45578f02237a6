#pragma once
// LoadingProcess: loads one scene asynchronously (single or additive) and finishes when the
// engine reports the operation done. A scene that cannot be loaded makes the step fail with
// "[LoadingProcess] Cannot load scene <name>: <engine's error>".
#include <memory>
#include <string>

#include "engine/scene/SceneManager.h"
#include "utils/sceneloading/IProcess.h"

namespace utils::sceneloading {

class LoadingProcess final : public Process, public IProgressable {
public:
    /// `scenes` must outlive the step.
    LoadingProcess(engine::scene::SceneManager& scenes, std::string sceneName,
                   engine::scene::LoadSceneMode mode);

    void Do(ProcessCompletion onComplete) override;
    /// The operation's progress; 0 before Do.
    float Progress() const override;

    const std::string& SceneName() const { return _sceneName; }
    engine::scene::LoadSceneMode Mode() const { return _mode; }

private:
    engine::scene::SceneManager& _scenes;
    std::string _sceneName;
    engine::scene::LoadSceneMode _mode;
    std::shared_ptr<engine::scene::AsyncOperation> _operation;
    ProcessCompletion _complete;
};

}  // namespace utils::sceneloading
