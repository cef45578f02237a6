#include "game/screens/menus/MenuWindows.h"

#include "ui/selection/UiSelectableMapperManager.h"

namespace game::screens::menus {

namespace {

// Registers `button` of the added controller's view as the window's default control (by name: the
// window is still being made, so its class cannot be resolved yet).
template <class Controller, class Button>
void RegisterDefault(engine::di::Container& container, const std::string& name,
                     const std::shared_ptr<ui::framework::IUiController>& added, Button button) {
    auto controller = std::dynamic_pointer_cast<Controller>(added);
    auto* view = controller ? controller->View.Get() : nullptr;
    auto* control = view ? (view->*button)() : nullptr;
    container.Resolve<ui::selection::ISelectableMapper>()->Register(
        name, control ? control->AsSelectableRef() : ui::framework::SelectableRef());
}

}  // namespace

void MainMenuWindow::AddControllers() {
    std::shared_ptr<ui::framework::IUiController> controller;
    AddController<MainMenuViewController>(controller);
    auto menu = std::dynamic_pointer_cast<MainMenuViewController>(controller);
    // By name: the window is still being made, so its class cannot be resolved yet.
    _container->Resolve<ui::selection::ISelectableMapper>()->Register(NAME,
                                                                      menu->DefaultSelectable());
}

void LevelCompleteWindow::AddControllers() {
    std::shared_ptr<ui::framework::IUiController> controller;
    AddController<LevelCompleteController>(controller);
    RegisterDefault<LevelCompleteController>(*_container, NAME, controller,
                                             &LevelCompleteView::NextLevelButton);
}

void GameOverWindow::AddControllers() {
    std::shared_ptr<ui::framework::IUiController> controller;
    AddController<GameOverController>(controller);
    RegisterDefault<GameOverController>(*_container, NAME, controller,
                                        &GameOverView::RestartButton);
}

}  // namespace game::screens::menus
