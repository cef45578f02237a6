#include "game/composition/GameUiPrefabInstaller.h"

#include <memory>
#include <stdexcept>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "game/input/TouchpadView.h"
#include "game/input/TouchpadViewController.h"
#include "game/screens/hud/HudControllers.h"
#include "ui/framework/UiBindExtensions.h"

namespace game::composition {

namespace {

/// Instantiates `source` as a root of `scene`: the manager puts new roots into the active
/// scene, which need not be the one being composed (a scene loaded beside others).
engine::scene::GameObject& InstantiateInScene(engine::scene::SceneManager& scenes,
                                              engine::scene::Scene& scene,
                                              const engine::scene::Template& source) {
    engine::scene::Scene* active = scenes.GetActiveScene();
    if (active != &scene)
        scenes.SetActiveScene(scene);
    try {
        auto& object = scenes.Instantiate(source, {}, engine::core::Quaternion::Identity());
        if (active && active != &scene)
            scenes.SetActiveScene(*active);
        return object;
    } catch (...) {
        if (active && active != &scene)
            scenes.SetActiveScene(*active);
        throw;
    }
}

}  // namespace

GameUiPrefabInstaller::GameUiPrefabInstaller(engine::scene::Scene& scene)
    : GameUiPrefabInstaller(scene, Templates{}) {}

void GameUiPrefabInstaller::InstallBindings(engine::di::Container& c) {
    using ui::framework::UiBindExtensions;
    namespace hud = game::screens::hud;
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    auto& assets = scenes->Assets();
    // Every template first: a broken one fails before anything is put into the scene.
    auto canvasTemplate = assets.Load<engine::scene::Template>(_templates.canvas);
    auto inGameMenu = assets.Load<engine::scene::Template>(_templates.inGameMenu);
    auto touchpad = assets.Load<engine::scene::Template>(_templates.touchpadView);
    auto buttons = assets.Load<engine::scene::Template>(_templates.inGameButtonsView);
    auto startToPlay = assets.Load<engine::scene::Template>(_templates.startToPlayView);

    engine::scene::GameObject& canvasObject = InstantiateInScene(*scenes, *_scene, *canvasTemplate);
    auto* canvas = canvasObject.GetComponent<engine::ui::canvas::Canvas>();
    if (!canvas) {
        scenes->RequestDestroy(canvasObject);
        throw std::runtime_error("[GameUiPrefabInstaller] The canvas template " +
                                 _templates.canvas + " has no Canvas");
    }
    // Not owned: the canvas belongs to the scene.
    c.Bind<engine::ui::canvas::Canvas>().FromInstance(*canvas).NonLazy();

    auto& events =
        _scene->CreateGameObject(EVENT_SYSTEM_NAME).AddComponent<engine::ui::events::EventSystem>();
    c.Bind<engine::ui::events::EventSystem>().FromInstance(events);

    auto parent = canvasObject.GetTransform().SelfRef<engine::scene::Transform>();
    UiBindExtensions::BindUiView<hud::InGameMenuController, hud::InGameMenuView>(c, inGameMenu,
                                                                                 parent);
    UiBindExtensions::BindUiView<input::TouchpadViewController, input::TouchpadView>(c, touchpad,
                                                                                     parent);
    UiBindExtensions::BindUiView<hud::InGameButtonsController, hud::InGameButtonsView>(c, buttons,
                                                                                       parent);
    UiBindExtensions::BindUiView<hud::StartToPlayController, hud::StartToPlayView>(c, startToPlay,
                                                                                   parent);
}

}  // namespace game::composition
