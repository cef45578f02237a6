#include "game/screens/menus/MenuWindows.h"

#include "ui/selection/UiSelectableMapperManager.h"

namespace game::screens::menus {

void MainMenuWindow::AddControllers() {
    std::shared_ptr<ui::framework::IUiController> controller;
    AddController<MainMenuViewController>(controller);
    auto menu = std::dynamic_pointer_cast<MainMenuViewController>(controller);
    // By name: the window is still being made, so its class cannot be resolved yet.
    _container->Resolve<ui::selection::ISelectableMapper>()->Register(NAME,
                                                                      menu->DefaultSelectable());
}

}  // namespace game::screens::menus
