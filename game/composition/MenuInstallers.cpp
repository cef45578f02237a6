/*
 * Composes the main menu in two halves that meet in the container: one binds windows and input,
 * the other creates the canvas and binds controllers to views. Once both are in place, the
 * initialiser asks for the main window over the signal bus. It holds no reference to the window
 * itself, so the window must be bound in the same composition.
 */
#include "game/composition/MenuInstallers.h"

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "game/composition/ButtonClickSounds.h"
#include "game/composition/SceneUi.h"
#include "game/input/MenuButtons.h"
#include "game/screens/menus/MenuControllers.h"
#include "game/screens/menus/MenuViews.h"
#include "game/screens/menus/MenuWindows.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/install/UiBindExtensions.h"

namespace game::composition {

namespace menus = game::screens::menus;

void MenuInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesAndSelfTo<MenuInitializer>().AsSingle();
    container.BindInterfacesAndSelfTo<menus::MainMenuWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<menus::ConsentWindow>().AsSingle();
    // Escape and the pad's B reach the windows (the question pop-up answers no); the buttons
    // click like the level's.
    container.BindInterfacesAndSelfTo<input::MenuButtons>().AsSingle();
    // Non-lazy, since no other binding here asks for it.
    container.BindInterfacesAndSelfTo<ButtonClickSounds>().AsSingle().NonLazy();
}

// Supplies the default template paths through the second constructor.
MenuUiPrefabInstaller::MenuUiPrefabInstaller(engine::scene::Scene& scene)
    : MenuUiPrefabInstaller(scene, Templates{}) {}

void MenuUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    using engine::scene::Template;
    using ui::framework::UiBindExtensions;
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    // Both view templates are loaded before the canvas is created, so a broken one throws while
    // the scene is still unchanged.
    auto mainMenu = scenes->Assets().Load<Template>(_templates.mainMenu);
    auto quit = scenes->Assets().Load<Template>(_templates.quit);
    auto& canvas = InstantiateCanvas(*scenes, *_scene, _templates.canvas, "MenuUiPrefabInstaller");
    c.Bind<engine::ui::canvas::Canvas>()
        .FromInstance(*canvas.GetComponent<engine::ui::canvas::Canvas>())
        .NonLazy();
    auto parent = canvas.GetTransform().SelfRef<engine::scene::Transform>();
    // The quit question uses the general question pop-up, with the same controller and view types
    // as in a level.
    UiBindExtensions::BindUiView<menus::ConsentPopUpViewController, menus::ConsentPopUpTarget>(
        c, quit, parent);
    UiBindExtensions::BindUiView<menus::MainMenuViewController, menus::MainMenuView>(c, mainMenu,
                                                                                     parent);
}

void MenuInitializer::Initialize() {
    ui::framework::SignalExtensions::OpenWindow<menus::MainMenuWindow>(*_signalBus);
    // The service comes through Construct, not the constructor, so injection must have finished
    // before this runs.
    _analyticsService->SendRequest(GAME_LAUNCHED);
}

}  // namespace game::composition
