#pragma once
// SceneContextObject: marks the object that holds a scene's composition (its object name is
// the context name, e.g. "[GAME CONTEXT]"). It does nothing by itself when the scene loads;
// whoever composes scenes finds it by name (SceneManager::FindContext) and runs it.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::scene {

class SceneContextObject : public Component {
public:
    /// Names of the installers this context runs, in order (data for the composition).
    const std::vector<std::string>& Installers() const { return _installers; }
    bool HasRun() const { return _hasRun; }

    /// Runs the manager's context runner on this object once; later calls do nothing.
    /// Returns false when it had already run. Without a runner (or outside a loaded scene)
    /// it throws std::logic_error and stays not run.
    bool Run();

    static void Describe(assets::TypeBuilder<SceneContextObject>& type) {
        type.Field("Installers", &SceneContextObject::_installers);
    }

private:
    std::vector<std::string> _installers;
    bool _hasRun = false;
};

}  // namespace engine::scene
