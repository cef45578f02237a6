#pragma once
// ISceneLoadingManager: every change of scene goes through it. One instance for the whole
// run, bound in the project context. Main-thread only.
#include <string>

#include "game/services/sceneloading/EScene.h"

namespace game::services::sceneloading {

class ISceneLoadingManager {
public:
    virtual ~ISceneLoadingManager() = default;
    /// The scene the manager considers current: the active scene when it was made, then the
    /// target of the latest load (from the moment that load starts).
    virtual const std::string& CurrentScene() const = 0;
    /// LoadScene of the scene's name.
    virtual void LoadScene(state::EScene key) = 0;
    /// Covers the screen, swaps the current scene for `key` (through the empty intermediate
    /// scene), runs the new scene's composition and uncovers the screen, over frames.
    virtual void LoadScene(const std::string& key) = 0;
    /// LoadScene(CurrentScene()).
    virtual void ReloadScene() = 0;
};

}  // namespace game::services::sceneloading
