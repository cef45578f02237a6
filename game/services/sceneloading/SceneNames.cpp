/*
 * Turns a scene's enum value into its text name, with a switch that has one case for each known
 * scene and an exception for the rest.
 */
#include "game/services/sceneloading/SceneNames.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace game::services::sceneloading {

std::string SceneName(state::EScene scene) {
    using state::EScene;
    // Without a default label, a value that matches no case leaves the switch and reaches the
    // throw below, whose message ends with its number.
    switch (scene) {
        case EScene::SplashScene:
            return "SplashScene";
        case EScene::MainMenu:
            return "MainMenu";
        case EScene::LoadingScene:
            return "LoadingScene";
        case EScene::Level_0:
            return "Level_0";
        case EScene::Level_1:
            return "Level_1";
        case EScene::Level_2:
            return "Level_2";
        case EScene::Level_3:
            return "Level_3";
        case EScene::Level_4:
            return "Level_4";
        case EScene::Level_5:
            return "Level_5";
    }
    throw std::invalid_argument(ErrorPrefix("SceneNames") + "No scene has the value " +
                                std::to_string(static_cast<int>(scene)));
}

}  // namespace game::services::sceneloading
