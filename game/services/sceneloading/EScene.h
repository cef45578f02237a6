#pragma once
// The game's scenes; a scene's name is the enumerator's name.
#include <string>

namespace game::services::state {

enum class EScene {
    SplashScene = 0,
    MainMenu = 1,
    LoadingScene = 2,
    Level_0 = 3,
    Level_1 = 4,
    Level_2 = 5,
    Level_3 = 6,
    Level_4 = 7,
    Level_5 = 8,
};

}  // namespace game::services::state
