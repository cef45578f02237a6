#pragma once
// The controllers of the heads-up windows. Each subscribes its view's buttons in Initialize
// (container start); every subscription lives as long as the button's (or the view's) scene
// object and ends at the latest with the controller. A view missing a button it needs is a
// std::logic_error naming the controller and the field.
//
// What they ask of the game: stage requests go to the world's stage entity (it must exist
// when a button is pressed), windows open and close through the signal bus on Local.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/ecs/World.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/input/DeviceControls.h"
#include "game/screens/hud/InGameButtonsView.h"
#include "game/screens/hud/InGameMenuView.h"
#include "game/screens/hud/StartToPlayView.h"
#include "game/services/pause/IPauseService.h"
#include "game/services/sceneloading/ISceneLoadingManager.h"
#include "game/services/state/CommonPlayerData.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "ui/framework/ISelectable.h"
#include "ui/framework/UiController.h"
#include "utils/services/IAnalyticsService.h"

namespace game::screens::hud {

using ISceneLoadingManager = game::services::sceneloading::ISceneLoadingManager;
using PlayerDataService =
    game::services::state::ICommonPlayerDataService<game::services::state::CommonPlayerData>;

/// The buttons layer of the heads-up windows: draws the joystick and the health from the game
/// signals (whether or not its window is open) and opens the pause menu.
class InGameButtonsController : public ui::framework::UiController<InGameButtonsView>,
                                public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<engine::signals::SignalBus, engine::ecs::World>;
    using InjectMethod =
        engine::di::Deps<InGameButtonsView, PlayerDataService, engine::tween::TweenManager,
                         engine::di::Optional<game::input::DeviceControls>,
                         engine::di::Optional<ISceneLoadingManager>>;

    InGameButtonsController(std::shared_ptr<engine::signals::SignalBus> signalBus,
                            std::shared_ptr<engine::ecs::World> world);

    void Construct(std::shared_ptr<InGameButtonsView> view,
                   std::shared_ptr<PlayerDataService> commonPlayerData,
                   std::shared_ptr<engine::tween::TweenManager> tweens,
                   std::shared_ptr<game::input::DeviceControls> devices = nullptr,
                   std::shared_ptr<ISceneLoadingManager> sceneLoading = nullptr);

    /// Pause button -> OnGameMenu; SignalJoystickUpdate and SignalHpUpdate -> the view; the
    /// devices' menu buttons (Escape, the pad's B or Start) -> OnGameMenu while its window has
    /// the focus and the level plays.
    void Initialize() override;
    /// Opens the pause menu on Local, then requests stage Pause.
    void OnGameMenu();

protected:
    /// Prepares the view for the level being played: the scene the scene loading names when
    /// it is a level (the main menu starts Level_1 whatever the progress holds, and a level
    /// can be started directly), else the level stored in the player's progress.
    void OnShow() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<PlayerDataService> _commonPlayerData;
    std::shared_ptr<game::input::DeviceControls> _devices;
    std::shared_ptr<ISceneLoadingManager> _sceneLoading;
    engine::rx::CompositeDisposable _disposables;
};

/// The pause menu: pauses when shown; continue closes it and requests Play; restart reloads
/// the scene (the menu stays on screen until the scene goes). The devices' menu buttons
/// continue while it has the focus; its continue button is the control keys and pads select
/// first.
class InGameMenuController : public ui::framework::UiController<InGameMenuView>,
                             public engine::di::IInitializable,
                             public ui::framework::IDefaultSelectable {
public:
    using Inject = engine::di::Deps<ISceneLoadingManager, engine::ecs::World,
                                    engine::signals::SignalBus, IPauseService>;
    using InjectMethod =
        engine::di::Deps<InGameMenuView, engine::di::Optional<game::input::DeviceControls>>;

    InGameMenuController(std::shared_ptr<ISceneLoadingManager> sceneLoadingManager,
                         std::shared_ptr<engine::ecs::World> world,
                         std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::shared_ptr<IPauseService> pauseService);

    void Construct(std::shared_ptr<InGameMenuView> view,
                   std::shared_ptr<game::input::DeviceControls> devices = nullptr);

    void Initialize() override;
    ui::framework::SelectableRef DefaultSelectable() const override;
    /// Back on Local (closing the menu, refocusing what it covered), then stage Play.
    void OnContinue();
    void OnRestart();

protected:
    void OnShow() override;

private:
    std::shared_ptr<ISceneLoadingManager> _sceneLoadingManager;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<IPauseService> _pauseService;
    std::shared_ptr<game::input::DeviceControls> _devices;
    engine::rx::CompositeDisposable _disposables;
};

/// The start screen: its button opens the heads-up window, requests Play and reports
/// "level_start", in this order.
class StartToPlayController : public ui::framework::UiController<StartToPlayView>,
                              public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<engine::signals::SignalBus, engine::ecs::World>;
    using InjectMethod = engine::di::Deps<StartToPlayView, utils::services::IAnalyticsService>;

    StartToPlayController(std::shared_ptr<engine::signals::SignalBus> signalBus,
                          std::shared_ptr<engine::ecs::World> world);

    void Construct(std::shared_ptr<StartToPlayView> view,
                   std::shared_ptr<utils::services::IAnalyticsService> analyticsService);

    void Initialize() override;
    void OnStart();

    static constexpr const char* LEVEL_START_EVENT = "level_start";

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<utils::services::IAnalyticsService> _analyticsService;
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace game::screens::hud
