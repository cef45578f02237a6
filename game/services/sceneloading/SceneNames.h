#pragma once
// The name of each game scene: the enumerator's own name (the scene file is
// assets/scenes/<name>.json).
#include <string>

#include "game/services/sceneloading/EScene.h"

namespace game::services::sceneloading {

/// "SplashScene", "MainMenu", "LoadingScene", "Level_0" ... "Level_5". A value outside the
/// enumeration is a std::invalid_argument naming it.
std::string SceneName(state::EScene scene);

}  // namespace game::services::sceneloading
