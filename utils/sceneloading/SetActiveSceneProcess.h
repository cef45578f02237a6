#pragma once
// SetActiveSceneProcess: makes a loaded scene the active one and finishes at once. Its
// progress is the constant 0.5. A scene that is not loaded (or cannot be active: the
// persistent scene) makes it fail with "[SetActiveSceneProcess] Cannot make scene <name>
// active: ...".
#include <string>

#include "engine/scene/SceneManager.h"
#include "utils/sceneloading/IProcess.h"

namespace utils::sceneloading {

class SetActiveSceneProcess final : public Process, public IProgressable {
public:
    /// `scenes` must outlive the step.
    SetActiveSceneProcess(engine::scene::SceneManager& scenes, std::string name);

    void Do(ProcessCompletion onComplete) override;
    float Progress() const override { return 0.5f; }

private:
    engine::scene::SceneManager& _scenes;
    std::string _name;
};

}  // namespace utils::sceneloading
