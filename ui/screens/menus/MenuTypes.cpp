/*
 * Registers seven menu component types with the asset registry, each under a text name equal to
 * its class name. A component added to a menu template needs its own entry here to be found by
 * name.
 */
#include "ui/screens/menus/MenuTypes.h"

#include "ui/screens/menus/MenuViews.h"
#include "ui/screens/menus/Switcher.h"

namespace ui::screens::menus {

void RegisterMenuTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<SplashScreenView>("SplashScreenView");
    registry.Register<MainMenuView>("MainMenuView");
    registry.Register<LevelCompleteView>("LevelCompleteView");
    registry.Register<GameOverView>("GameOverView");
    registry.Register<ConsentPopUpTarget>("ConsentPopUpTarget");
    registry.Register<FocusView>("FocusView");
    registry.Register<Switcher>("Switcher");
}

}  // namespace ui::screens::menus
