#pragma once
// The controllers of the menu, result and transition windows. Each subscribes its view's
// buttons in Initialize (container start); subscriptions end with the button's scene object
// or with the controller, whichever goes first. A missing view or button is a
// std::logic_error naming the controller and the field.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "game/input/MenuButtons.h"
#include "game/screens/menus/IApplicationQuit.h"
#include "game/screens/menus/MenuViews.h"
#include "game/services/sceneloading/ISceneLoadingManager.h"
#include "game/services/state/CommonPlayerData.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "ui/framework/ISelectable.h"
#include "ui/framework/IUiController.h"
#include "ui/framework/UiController.h"
#include "utils/services/IAnalyticsService.h"

namespace game::screens::menus {

using ISceneLoadingManager = game::services::sceneloading::ISceneLoadingManager;
using PlayerDataService =
    game::services::state::ICommonPlayerDataService<game::services::state::CommonPlayerData>;

/// Sends the player from the splash straight to the level stored in the progress, as soon
/// as the splash scene's container starts.
class SplashScreenViewController : public ui::framework::UiController<SplashScreenView>,
                                   public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<ISceneLoadingManager>;
    using InjectMethod = engine::di::Deps<SplashScreenView, PlayerDataService>;

    explicit SplashScreenViewController(std::shared_ptr<ISceneLoadingManager> sceneLoadingManager);
    void Construct(std::shared_ptr<SplashScreenView> view,
                   std::shared_ptr<PlayerDataService> commonPlayerData);

    /// LoadScene(the stored Level).
    void Initialize() override;

private:
    std::shared_ptr<ISceneLoadingManager> _sceneLoadingManager;
    std::shared_ptr<PlayerDataService> _commonPlayerData;
};

/// The main menu: play always starts Level_1; exit quits the application.
class MainMenuViewController : public ui::framework::UiController<MainMenuView>,
                               public engine::di::IInitializable,
                               public ui::framework::IDefaultSelectable {
public:
    using Inject = engine::di::Deps<engine::signals::SignalBus, ISceneLoadingManager>;
    using InjectMethod = engine::di::Deps<MainMenuView, IApplicationQuit>;

    MainMenuViewController(std::shared_ptr<engine::signals::SignalBus> signalBus,
                           std::shared_ptr<ISceneLoadingManager> sceneLoadingManager);
    void Construct(std::shared_ptr<MainMenuView> view, std::shared_ptr<IApplicationQuit> quit);

    void Initialize() override;
    /// The PlayGame button (empty when the view has none).
    ui::framework::SelectableRef DefaultSelectable() const override;
    void OnPlayGame();
    void OnExit();

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<ISceneLoadingManager> _sceneLoadingManager;
    std::shared_ptr<IApplicationQuit> _quit;
    engine::rx::CompositeDisposable _disposables;
};

/// The level-complete screen: reports the completion, shows the finished level and stores
/// the next one (after the last level the loop starts again at loopedLevel); its button
/// loads the stored level.
class LevelCompleteController : public ui::framework::UiController<LevelCompleteView>,
                                public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<ISceneLoadingManager>;
    using InjectMethod =
        engine::di::Deps<LevelCompleteView, utils::services::IAnalyticsService, PlayerDataService>;

    static constexpr const char* LEVEL_COMPLETE_EVENT = "level_complete";
    static constexpr const char* LAST_LEVEL_COMPLETE_EVENT = "last_level_complete";
    /// The last level of the run; completing it loops to loopedLevel.
    static constexpr EScene LAST_LEVEL = EScene::Level_5;

    explicit LevelCompleteController(std::shared_ptr<ISceneLoadingManager> sceneLoadingManager);
    void Construct(std::shared_ptr<LevelCompleteView> view,
                   std::shared_ptr<utils::services::IAnalyticsService> analyticsService,
                   std::shared_ptr<PlayerDataService> commonPlayerData);

    void Initialize() override;
    /// Shows the stored level, advances it (or loops) and saves it.
    void OnFinish();
    void OnNextLevel();

    EScene loopedLevel = EScene::Level_2;

protected:
    void OnShow() override;

private:
    std::shared_ptr<ISceneLoadingManager> _sceneLoadingManager;
    std::shared_ptr<utils::services::IAnalyticsService> _analyticsService;
    std::shared_ptr<PlayerDataService> _commonPlayerData;
    engine::rx::CompositeDisposable _disposables;
};

/// The game-over screen: shows the level, reports the failure; restart reloads the scene.
/// The stored level does not change.
class GameOverController : public ui::framework::UiController<GameOverView>,
                           public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<ISceneLoadingManager>;
    using InjectMethod =
        engine::di::Deps<GameOverView, utils::services::IAnalyticsService, PlayerDataService>;

    static constexpr const char* LEVEL_FAILED_EVENT = "level_failed";

    explicit GameOverController(std::shared_ptr<ISceneLoadingManager> sceneLoadingManager);
    void Construct(std::shared_ptr<GameOverView> view,
                   std::shared_ptr<utils::services::IAnalyticsService> analyticsService,
                   std::shared_ptr<PlayerDataService> commonPlayerData);

    void Initialize() override;
    void OnRestart();

protected:
    void OnShow() override;

private:
    std::shared_ptr<ISceneLoadingManager> _sceneLoadingManager;
    std::shared_ptr<utils::services::IAnalyticsService> _analyticsService;
    std::shared_ptr<PlayerDataService> _commonPlayerData;
    engine::rx::CompositeDisposable _disposables;
};

/// The yes/no question pop-up. The question arrives by SignalQuestionChoice before the
/// window opens; an answer fades the pop-up out, hands the answer to the question's action
/// and closes the window. Back requests are refused until the first answer. The devices' back
/// button (Escape, the pad's B) answers "No" while the pop-up is in focus and takes answers;
/// pressed while it fades in or out, it is taken and does nothing.
class ConsentPopUpViewController : public ui::framework::UiController<ConsentPopUpTarget>,
                                   public engine::di::IInitializable,
                                   public ui::framework::ICheckWindowBack {
public:
    using Inject = engine::di::Deps<engine::signals::SignalBus>;
    using InjectMethod = engine::di::Deps<ConsentPopUpTarget, engine::tween::TweenManager,
                                          engine::di::Optional<game::input::MenuButtons>>;

    static constexpr float FADE_DURATION = 0.2f;
    /// After fading in, answers are held back this long (seconds).
    static constexpr float SHOW_HOLD = 0.3f;

    explicit ConsentPopUpViewController(std::shared_ptr<engine::signals::SignalBus> signalBus);
    /// Stops a fade still running: its end calls back into the controller.
    ~ConsentPopUpViewController() override;
    void Construct(std::shared_ptr<ConsentPopUpTarget> view,
                   std::shared_ptr<engine::tween::TweenManager> tweens,
                   std::shared_ptr<game::input::MenuButtons> menuButtons = nullptr);

    void Initialize() override;
    /// Fades out, then the action gets `value`, back is allowed, and the window closes.
    void Confirm(bool value);
    bool HasBack() const override { return _canBack; }

protected:
    void OnShow() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    std::shared_ptr<game::input::MenuButtons> _menuButtons;
    std::function<void(bool)> _onComplete;
    bool _canBack = false;
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace game::screens::menus
