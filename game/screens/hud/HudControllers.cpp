/*
 * Drives the level's windows: the start prompt, the in-game buttons and the pause menu. Each step
 * pairs a window request on the signal bus with a stage change in the world: starting opens the
 * heads-up window and sets Play, the menu button opens the menu and sets Pause, and Continue goes
 * back and sets Play. Construct supplies the view and must come before Initialize, which wires the
 * buttons to these steps.
 */
#include "game/screens/hud/HudControllers.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/scene/GameObject.h"
#include "game/ecs/core/EGameStage.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/screens/hud/HudWindows.h"
#include "game/services/sceneloading/SceneNames.h"
#include "ui/extensions/ControllerChecks.h"
#include "ui/extensions/CustomUIComponentExtensions.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/selection/UiSelectableMapperManager.h"

using engine::core::ErrorPrefix;

namespace game::screens::hud {

using engine::rx::CompositeDisposable;
using game::ecs::core::EcsExtensions;
using game::ecs::core::EGameStage;
using ui::extensions::CustomUIComponentExtensions;
using ui::framework::EWindowLayer;
using ui::framework::SignalExtensions;

using ui::extensions::Click;
using ui::extensions::RequireField;
using ui::extensions::RequireView;

namespace {

// The pause menu opens over a level in play only: an ended level stays ended.
bool IsPlaying(engine::ecs::World& world) {
    // The count is tested first because index 0 exists only once some entity carries a stage;
    // until then the level counts as not in play. Pause also answers false.
    auto stage = world.GetFilter<engine::ecs::Inc<game::ecs::core::GameStageComponent>>();
    return stage.Count() > 0 &&
           stage.Get<game::ecs::core::GameStageComponent>(0).Value == EGameStage::Play;
}

// The level a scene name stands for, if it is one.
std::optional<game::services::state::EScene> LevelNamed(const std::string& name) {
    using game::services::state::EScene;
    // Compares the name with those of the values from Level_0 to Level_5. A level added outside
    // this range is not recognised until the bounds follow it.
    for (int v = static_cast<int>(EScene::Level_0); v <= static_cast<int>(EScene::Level_5); ++v)
        if (game::services::sceneloading::SceneName(static_cast<EScene>(v)) == name)
            return static_cast<EScene>(v);
    return std::nullopt;
}

}  // namespace

// ---- InGameButtonsController ------------------------------------------------------------

InGameButtonsController::InGameButtonsController(
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<engine::ecs::World> world)
    : _signalBus(std::move(signalBus)), _world(std::move(world)) {}

// Completes the set-up the constructor began. `devices` and `sceneLoading` may be null: without
// the first no menu handler is added, without the second OnShow relies on the saved level. The
// progress service is required, but its absence shows only in OnShow.
void InGameButtonsController::Construct(std::shared_ptr<InGameButtonsView> view,
                                        std::shared_ptr<PlayerDataService> commonPlayerData,
                                        std::shared_ptr<engine::tween::TweenManager> tweens,
                                        std::shared_ptr<game::input::DeviceControls> devices,
                                        std::shared_ptr<ISceneLoadingManager> sceneLoading) {
    UiController<InGameButtonsView>::Construct(view);
    _commonPlayerData = std::move(commonPlayerData);
    _devices = std::move(devices);
    _sceneLoading = std::move(sceneLoading);
    if (view)
        view->SetTweens(std::move(tweens));
}

// Wires three sources: the menu button's click, the joystick and health signals, and the devices'
// menu buttons. Click needs the view's button, so the view is required first.
void InGameButtonsController::Initialize() {
    InGameButtonsView& view = RequireView(View, "InGameButtonsController");
    Click(
        RequireField(view.InGameMenuButtonControl(), "InGameButtonsController", "InGameMenuButton"),
        [this] { OnGameMenu(); }, _disposables);

    // The view may go with its scene before the controller: both subscriptions read it
    // through its reference and end with its object.
    const auto watch = view.GetGameObject().Watch();
    auto ref = View;
    // The subscription is tied both to the view's object and to _disposables, so either can end
    // it.
    _disposables.Add(_signalBus->GetStream<game::ecs::systems::SignalJoystickUpdate>()
                         .Subscribe([ref](const game::ecs::systems::SignalJoystickUpdate& s) {
                             if (ref)
                                 ref->UpdateJoystick(s);
                         })
                         .AddTo(watch));
    _disposables.Add(_signalBus->GetStream<game::ecs::systems::SignalHpUpdate>()
                         .Subscribe([ref](const game::ecs::systems::SignalHpUpdate& s) {
                             if (ref)
                                 ref->UpdateHp(s);
                         })
                         .AddTo(watch));
    if (_devices)
        _disposables.Add(_devices->AddMenuHandler([this](engine::input::NavigationKind) {
            // False passes the request on to the next handler. True stops it here, so the press
            // that opens the pause menu cannot also reach that menu's handler, which would close
            // it again.
            if (!InFocus() || !IsPlaying(*_world))
                return false;
            OnGameMenu();
            return true;
        }));
}

// Shows the level that is running, with the saved progress as the fallback. A view that is already
// gone makes this a no-op.
void InGameButtonsController::OnShow() {
    auto* view = View.Get();
    if (!view)
        return;
    if (!_commonPlayerData)
        throw std::logic_error(ErrorPrefix<InGameButtonsController>() +
                               "no player progress service");
    std::optional<game::services::state::EScene> level;
    if (_sceneLoading)
        level = LevelNamed(_sceneLoading->CurrentScene());
    // The scene's name wins over the saved level: with the Level_2 scene running and Level_4
    // saved, the view gets Level_2. The saved level counts when there is no loading manager or the
    // scene is no level. value_or evaluates its argument in either case, so the progress service
    // is needed even when the name decides.
    view->Show(level.value_or(_commonPlayerData->GetData().Level), _world.get());
}

// Shared by the on-screen button and the device handler. Once the stage is Pause, IsPlaying
// answers false, so a further device request cannot open a second menu. The pause service is not
// called here but in the menu's OnShow.
void InGameButtonsController::OnGameMenu() {
    SignalExtensions::OpenWindow<InGameMenuWindow>(*_signalBus, EWindowLayer::Local);
    EcsExtensions::SetStage(*_world, EGameStage::Pause);
}

// ---- InGameMenuController ---------------------------------------------------------------

InGameMenuController::InGameMenuController(
    std::shared_ptr<ISceneLoadingManager> sceneLoadingManager,
    std::shared_ptr<engine::ecs::World> world,
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<IPauseService> pauseService)
    : _sceneLoadingManager(std::move(sceneLoadingManager)),
      _world(std::move(world)),
      _signalBus(std::move(signalBus)),
      _pauseService(std::move(pauseService)) {}

void InGameMenuController::Construct(std::shared_ptr<InGameMenuView> view,
                                     std::shared_ptr<game::input::DeviceControls> devices) {
    UiController<InGameMenuView>::Construct(view);
    _devices = std::move(devices);
}

// Gives an empty reference when the view or its Continue button is missing, where Initialize
// demands both. InGameMenuWindow asks for it while the window is still being made.
ui::framework::SelectableRef InGameMenuController::DefaultSelectable() const {
    auto* view = View.Get();
    auto* button = view ? view->ContinueButton() : nullptr;
    return button ? button->AsSelectableRef() : ui::framework::SelectableRef();
}

// A device's menu button acts as Continue here, so the same key opens and closes the menu.
void InGameMenuController::Initialize() {
    if (_devices)
        _disposables.Add(_devices->AddMenuHandler([this](engine::input::NavigationKind) {
            // While another window has the focus the request is left to that window's handler.
            if (!InFocus())
                return false;
            OnContinue();
            return true;
        }));
    InGameMenuView& view = RequireView(View, "InGameMenuController");
    Click(
        RequireField(view.ContinueButton(), "InGameMenuController", "Continue"),
        [this] { OnContinue(); }, _disposables);
    Click(
        RequireField(view.RestartButton(), "InGameMenuController", "Restart"),
        [this] { OnRestart(); }, _disposables);
}

// Pausing is tied to the menu being shown, so it happens whichever route opened the window.
void InGameMenuController::OnShow() {
    _pauseService->PauseGame(true);
}

// Undoes the two steps of OnGameMenu: the menu leaves the Local layer and the stage returns to
// Play, which lets the in-game buttons answer the devices again.
void InGameMenuController::OnContinue() {
    SignalExtensions::BackWindow(*_signalBus, EWindowLayer::Local);
    EcsExtensions::SetStage(*_world, EGameStage::Play);
}

void InGameMenuController::OnRestart() {
    _sceneLoadingManager->ReloadScene();
}

// ---- StartToPlayController --------------------------------------------------------------

StartToPlayController::StartToPlayController(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                             std::shared_ptr<engine::ecs::World> world)
    : _signalBus(std::move(signalBus)), _world(std::move(world)) {}

// OnStart uses the analytics service without a test, so a valid one must be passed here.
void StartToPlayController::Construct(
    std::shared_ptr<StartToPlayView> view,
    std::shared_ptr<utils::services::IAnalyticsService> analyticsService) {
    UiController<StartToPlayView>::Construct(view);
    _analyticsService = std::move(analyticsService);
}

void StartToPlayController::Initialize() {
    StartToPlayView& view = RequireView(View, "StartToPlayController");
    Click(
        RequireField(view.StartToPlayButton(), "StartToPlayController", "StartToPlay"),
        [this] { OnStart(); }, _disposables);
}

// Setting Play is what makes IsPlaying true, so from here on a device's menu button can open the
// pause menu. The level-start event is sent last, after the window request and the stage change.
void StartToPlayController::OnStart() {
    SignalExtensions::OpenWindow<GameHudWindow>(*_signalBus, EWindowLayer::Local);
    EcsExtensions::SetStage(*_world, EGameStage::Play);
    _analyticsService->SendRequest(LEVEL_START_EVENT);
}

}  // namespace game::screens::hud

namespace game::screens::hud {

void InGameMenuWindow::AddControllers() {
    std::shared_ptr<ui::framework::IUiController> controller;
    AddController<InGameMenuController>(controller);
    // AddController hands the new controller back as the general interface; the cast recovers the
    // class that has DefaultSelectable. It succeeds because the line above asked for exactly that
    // class.
    auto menu = std::dynamic_pointer_cast<InGameMenuController>(controller);
    // By name: the window is still being made, so its class cannot be resolved yet.
    _container->Resolve<ui::selection::ISelectableMapper>()->Register(NAME,
                                                                      menu->DefaultSelectable());
}

}  // namespace game::screens::hud
