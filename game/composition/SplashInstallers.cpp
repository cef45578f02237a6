/*
 * Composes the splash screen in two halves: one installer binds the window and the initialiser,
 * the other creates the canvas and binds the view and controller beneath it. At start the
 * initialiser asks for the window over the signal bus and then reports the launch.
 */
#include "game/composition/SplashInstallers.h"

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "game/composition/SceneUi.h"
#include "game/screens/menus/MenuControllers.h"
#include "game/screens/menus/MenuViews.h"
#include "game/screens/menus/MenuWindows.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/install/UiBindExtensions.h"

namespace game::composition {

namespace menus = game::screens::menus;

void SplashInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesAndSelfTo<menus::SplashScreenWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<SplashInitializer>().AsSingle();
}

SplashUiPrefabInstaller::SplashUiPrefabInstaller(engine::scene::Scene& scene)
    : SplashUiPrefabInstaller(scene, Templates{}) {}

void SplashUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    // Loaded before the canvas is made, so a load that throws leaves no canvas in the scene.
    auto splash = scenes->Assets().Load<engine::scene::Template>(_templates.splash);
    auto& canvas =
        InstantiateCanvas(*scenes, *_scene, _templates.canvas, "SplashUiPrefabInstaller");
    // The dereference holds because InstantiateCanvas throws when the root has no Canvas.
    c.Bind<engine::ui::canvas::Canvas>()
        .FromInstance(*canvas.GetComponent<engine::ui::canvas::Canvas>())
        .NonLazy();
    ui::framework::UiBindExtensions::BindUiView<menus::SplashScreenViewController,
                                                menus::SplashScreenView>(
        c, splash, canvas.GetTransform().SelfRef<engine::scene::Transform>());
}

// Construct must have run before this, since it is what sets the analytics service.
void SplashInitializer::Initialize() {
    ui::framework::SignalExtensions::OpenWindow<menus::SplashScreenWindow>(*_signalBus);
    _analyticsService->SendRequest(GAME_LAUNCHED);
}

}  // namespace game::composition
