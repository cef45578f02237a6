#include "engine/scene/SceneContextObject.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

bool SceneContextObject::Run() {
    if (_hasRun)
        return false;
    // Marking it run without running anything would leave the scene without its composition
    // for good, and say it had one.
    SceneManager* manager = GetGameObject().GetScene().Manager();
    if (!manager || !manager->GetContextRunner())
        throw std::logic_error(ErrorPrefix<SceneContextObject>() + "\"" + Name() +
                               "\" cannot run: no context runner is set on its scene's manager");
    _hasRun = true;
    manager->GetContextRunner()(*this);
    return true;
}

}  // namespace engine::scene
