#include "engine/scene/SceneContextObject.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine::scene {

bool SceneContextObject::Run() {
    if (_hasRun)
        return false;
    _hasRun = true;
    SceneManager* manager = GetGameObject().GetScene().Manager();
    if (manager && manager->GetContextRunner())
        manager->GetContextRunner()(*this);
    return true;
}

}  // namespace engine::scene
