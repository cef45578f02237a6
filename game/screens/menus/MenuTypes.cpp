/*
 * Ties each menu component class to the string that templates use for it.
 */
#include "game/screens/menus/MenuTypes.h"

#include "game/screens/menus/MenuViews.h"
#include "game/screens/menus/Switcher.h"

namespace game::screens::menus {

// The strings are separate from the C++ names, so a renamed class keeps working with existing
// templates as long as its string stays.
void RegisterMenuTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<SplashScreenView>("SplashScreenView");
    registry.Register<MainMenuView>("MainMenuView");
    registry.Register<LevelCompleteView>("LevelCompleteView");
    registry.Register<GameOverView>("GameOverView");
    registry.Register<ConsentPopUpTarget>("ConsentPopUpTarget");
    registry.Register<FocusView>("FocusView");
    registry.Register<Switcher>("Switcher");
}

}  // namespace game::screens::menus
