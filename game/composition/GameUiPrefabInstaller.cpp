/*
 * Builds a level's UI in three stages: load the templates, create the shared scene objects, then
 * bind each controller to its view. The stages depend on each other, since the views need the
 * canvas transform as parent and the canvas needs its template. The scene owns the canvas, camera
 * and event system, and the container only refers to them, which is why the scene has to outlive
 * the context.
 */
#include "game/composition/GameUiPrefabInstaller.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/di/Container.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "game/composition/ECameraType.h"
#include "game/composition/SceneUi.h"
#include "game/ecs/views/CameraView.h"
#include "game/input/TouchpadView.h"
#include "game/input/TouchpadViewController.h"
#include "game/screens/hud/HudControllers.h"
#include "game/screens/menus/FocusViewController.h"
#include "game/screens/menus/MenuControllers.h"
#include "game/screens/menus/MenuViews.h"
#include "ui/install/UiBindExtensions.h"

namespace game::composition {

namespace {

/// The camera the level is seen through: the one its CameraView drives, else the scene's
/// first camera; nullptr when the scene has none.
engine::render::Camera* FindLevelCamera(engine::scene::Scene& scene) {
    // A CameraView whose object has no Camera is passed over and the search goes on. With two
    // views, the first lacking a camera, the second's camera is returned; the scene's camera list
    // is used only when no view yields one.
    std::vector<ecs::views::CameraView*> views;
    scene.CollectObjectsOfType(views, true);
    for (auto* view : views)
        if (auto* camera = view->GetGameObject().GetComponent<engine::render::Camera>())
            return camera;
    std::vector<engine::render::Camera*> cameras;
    scene.CollectObjectsOfType(cameras, true);
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace

// Delegates with the default template paths, so both constructors set up the same members.
GameUiPrefabInstaller::GameUiPrefabInstaller(engine::scene::Scene& scene)
    : GameUiPrefabInstaller(scene, Templates{}) {}

void GameUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    using engine::scene::Template;
    using ui::framework::UiBindExtensions;
    namespace hud = game::screens::hud;
    namespace menus = game::screens::menus;
    // Resolved while installing, so the scene manager must already be bound, here or in a parent
    // context, before this installer runs.
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    auto& assets = scenes->Assets();
    // Every template first: a broken one fails before anything is put into the scene.
    assets.Load<Template>(_templates.canvas);
    // The loaded templates are kept in locals because the view bindings further down take them;
    // the canvas is instantiated by path instead.
    auto inGameMenu = assets.Load<Template>(_templates.inGameMenu);
    auto focus = assets.Load<Template>(_templates.focusView);
    auto consent = assets.Load<Template>(_templates.consentPopUpTarget);
    auto touchpad = assets.Load<Template>(_templates.touchpadView);
    auto gameOver = assets.Load<Template>(_templates.gameOverView);
    auto levelComplete = assets.Load<Template>(_templates.levelCompleteView);
    auto buttons = assets.Load<Template>(_templates.inGameButtonsView);
    auto startToPlay = assets.Load<Template>(_templates.startToPlayView);

    // The last argument is this installer's name; MenuUiPrefabInstaller passes its own in the same
    // way.
    engine::scene::GameObject& canvasObject =
        InstantiateCanvas(*scenes, *_scene, _templates.canvas, "GameUiPrefabInstaller");
    // Not owned: the canvas belongs to the scene.
    c.Bind<engine::ui::canvas::Canvas>()
        .FromInstance(*canvasObject.GetComponent<engine::ui::canvas::Canvas>())
        .NonLazy();
    // A scene without a camera is accepted: the binding is left out instead of failing the
    // composition. Code that needs the camera must ask for it with this id.
    if (auto* camera = FindLevelCamera(*_scene))
        c.Bind<engine::render::Camera>()
            .FromInstance(*camera)
            .WithId(ECameraType::GameCamera)
            .NonLazy();

    // Created in the game scene, so it goes when the scene goes. PlaySession::DispatchUiEvents
    // resolves this same instance to process pointer and navigation events.
    auto& events =
        _scene->CreateGameObject(EVENT_SYSTEM_NAME).AddComponent<engine::ui::events::EventSystem>();
    c.Bind<engine::ui::events::EventSystem>().FromInstance(events);

    // Parent for the views that belong to the canvas; the focus backdrop gets a separate root, as
    // it brings its own canvas.
    auto parent = canvasObject.GetTransform().SelfRef<engine::scene::Transform>();
    auto focusRoot = _scene->CreateGameObject(FOCUS_ROOT_NAME)
                         .GetTransform()
                         .SelfRef<engine::scene::Transform>();
    // From here the order of the calls sets the drawing order under the canvas. Moving the touch
    // pad below the buttons layer, for instance, would put the pad on top of the buttons.
    UiBindExtensions::BindUiView<hud::InGameMenuController, hud::InGameMenuView>(c, inGameMenu,
                                                                                 parent);
    UiBindExtensions::BindUiView<menus::FocusViewController, menus::FocusView>(
        c, focus, focusRoot, UiBindExtensions::OnSpawned{});
    UiBindExtensions::BindUiView<menus::ConsentPopUpViewController, menus::ConsentPopUpTarget>(
        c, consent, parent);
    UiBindExtensions::BindUiView<input::TouchpadViewController, input::TouchpadView>(c, touchpad,
                                                                                     parent);
    UiBindExtensions::BindUiView<menus::GameOverController, menus::GameOverView>(c, gameOver,
                                                                                 parent);
    UiBindExtensions::BindUiView<menus::LevelCompleteController, menus::LevelCompleteView>(
        c, levelComplete, parent);
    UiBindExtensions::BindUiView<hud::InGameButtonsController, hud::InGameButtonsView>(c, buttons,
                                                                                       parent);
    UiBindExtensions::BindUiView<hud::StartToPlayController, hud::StartToPlayView>(c, startToPlay,
                                                                                   parent);
}

}  // namespace game::composition
