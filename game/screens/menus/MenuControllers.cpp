/*
 * Connects the menu, result and pop-up views to scene loading, saved progress, analytics and
 * window closing. Construct stores the injected services, Initialize checks the view and hooks up
 * its buttons, and OnShow does the work tied to a window appearing. The level screens communicate
 * through the stored Level: the completion screen advances it, and its button then loads whatever
 * is stored. The consent pop-up instead runs on tweens, where the touch blocker marks the time in
 * which no answer is accepted.
 */
#include "game/screens/menus/MenuControllers.h"

#include <stdexcept>
#include <string>

#include "engine/ui/events/EventSystem.h"
#include "game/screens/menus/SignalQuestionChoice.h"
#include "ui/extensions/ControllerChecks.h"
#include "ui/extensions/CustomUIComponentExtensions.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/SignalExtensions.h"

namespace game::screens::menus {

using engine::rx::CompositeDisposable;
using ui::extensions::CustomUIComponentExtensions;
using ui::framework::EWindowLayer;
using ui::framework::SignalExtensions;

using ui::extensions::Click;
using ui::extensions::RequireField;
using ui::extensions::RequireService;
using ui::extensions::RequireView;

namespace {

// The answer buttons must not keep a selection from before the pop-up moved.
void ClearSelection() {
    if (auto* events = engine::ui::events::EventSystem::Current())
        events->SetSelectedGameObject(nullptr);
}

}  // namespace

// ---- SplashScreenViewController ---------------------------------------------------------

SplashScreenViewController::SplashScreenViewController(
    std::shared_ptr<ISceneLoadingManager> sceneLoadingManager)
    : _sceneLoadingManager(std::move(sceneLoadingManager)) {}

void SplashScreenViewController::Construct(std::shared_ptr<SplashScreenView> view,
                                           std::shared_ptr<PlayerDataService> commonPlayerData) {
    UiController<SplashScreenView>::Construct(view);
    _commonPlayerData = std::move(commonPlayerData);
}

void SplashScreenViewController::Initialize() {
    // The injected data is checked at first use, so a missing service gives an error naming this
    // controller instead of a null dereference.
    auto& data = RequireService(_commonPlayerData, "SplashScreenViewController", "player data");
    _sceneLoadingManager->LoadScene(data.GetData().Level);
}

// ---- MainMenuViewController -------------------------------------------------------------

MainMenuViewController::MainMenuViewController(
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<ISceneLoadingManager> sceneLoadingManager)
    : _signalBus(std::move(signalBus)), _sceneLoadingManager(std::move(sceneLoadingManager)) {}

void MainMenuViewController::Construct(std::shared_ptr<MainMenuView> view,
                                       std::shared_ptr<IApplicationQuit> quit) {
    UiController<MainMenuView>::Construct(view);
    _quit = std::move(quit);
}

void MainMenuViewController::Initialize() {
    MainMenuView& view = RequireView(View, "MainMenuViewController");
    // Both buttons must be set: RequireField throws on the first one missing, before its click is
    // hooked up.
    Click(
        RequireField(view.PlayGameButton(), "MainMenuViewController", "PlayGame"),
        [this] { OnPlayGame(); }, _disposables);
    Click(
        RequireField(view.ExitButton(), "MainMenuViewController", "Exit"), [this] { OnExit(); },
        _disposables);
}

// Unlike Initialize, this tolerates a missing view or button and returns an empty reference, so it
// can be asked at any time.
ui::framework::SelectableRef MainMenuViewController::DefaultSelectable() const {
    auto* view = View.Get();
    auto* play = view ? view->PlayGameButton() : nullptr;
    return play ? play->AsSelectableRef() : ui::framework::SelectableRef();
}

void MainMenuViewController::OnPlayGame() {
    // Uses a fixed scene and ignores the stored progress, which the splash controller does use.
    _sceneLoadingManager->LoadScene(EScene::Level_1);
}

void MainMenuViewController::OnExit() {
    RequireService(_quit, "MainMenuViewController", "application quit").Quit();
}

// ---- LevelCompleteController ------------------------------------------------------------

LevelCompleteController::LevelCompleteController(
    std::shared_ptr<ISceneLoadingManager> sceneLoadingManager)
    : _sceneLoadingManager(std::move(sceneLoadingManager)) {}

void LevelCompleteController::Construct(
    std::shared_ptr<LevelCompleteView> view,
    std::shared_ptr<utils::services::IAnalyticsService> analyticsService,
    std::shared_ptr<PlayerDataService> commonPlayerData) {
    UiController<LevelCompleteView>::Construct(view);
    _analyticsService = std::move(analyticsService);
    _commonPlayerData = std::move(commonPlayerData);
}

void LevelCompleteController::Initialize() {
    LevelCompleteView& view = RequireView(View, "LevelCompleteController");
    Click(
        RequireField(view.NextLevelButton(), "LevelCompleteController", "NextLevel"),
        [this] { OnNextLevel(); }, _disposables);
}

void LevelCompleteController::OnShow() {
    // Sent before OnFinish changes the progress. Finishing the last level therefore sends two
    // events, this one first and LAST_LEVEL_COMPLETE_EVENT after it.
    RequireService(_analyticsService, "LevelCompleteController", "analytics")
        .SendRequest(LEVEL_COMPLETE_EVENT);
    OnFinish();
}

// Each call moves the progress one step, so it must run once per completed level; a second call
// would show the next level as finished and skip past it.
void LevelCompleteController::OnFinish() {
    auto& progress = RequireService(_commonPlayerData, "LevelCompleteController", "player data");
    game::services::state::CommonPlayerData& data = progress.GetData();
    // Must come before the level changes below, because the label names the level just finished
    // and not the one to play next.
    RequireView(View, "LevelCompleteController").Show(data.Level);
    // With Level_3 stored, the screen shows Level_3 and Level_4 is saved. With Level_5 stored the
    // test fails, and loopedLevel, Level_2 unless it was reassigned, is saved instead. The step
    // adds one to the number, so playable levels need consecutive values in EScene.
    if (static_cast<int>(data.Level) < static_cast<int>(LAST_LEVEL)) {
        data.Level = static_cast<EScene>(static_cast<int>(data.Level) + 1);
    } else {
        data.Level = loopedLevel;
        RequireService(_analyticsService, "LevelCompleteController", "analytics")
            .SendRequest(LAST_LEVEL_COMPLETE_EVENT);
    }
    // data is a reference, so the new level is already in the service's data; Save is what hands
    // it over for storing.
    progress.Save(data);
}

void LevelCompleteController::OnNextLevel() {
    auto& progress = RequireService(_commonPlayerData, "LevelCompleteController", "player data");
    // Reads the level that OnFinish has already advanced, so no step is added here.
    _sceneLoadingManager->LoadScene(progress.GetData().Level);
}

// ---- GameOverController -----------------------------------------------------------------

GameOverController::GameOverController(std::shared_ptr<ISceneLoadingManager> sceneLoadingManager)
    : _sceneLoadingManager(std::move(sceneLoadingManager)) {}

void GameOverController::Construct(
    std::shared_ptr<GameOverView> view,
    std::shared_ptr<utils::services::IAnalyticsService> analyticsService,
    std::shared_ptr<PlayerDataService> commonPlayerData) {
    UiController<GameOverView>::Construct(view);
    _analyticsService = std::move(analyticsService);
    _commonPlayerData = std::move(commonPlayerData);
}

void GameOverController::Initialize() {
    GameOverView& view = RequireView(View, "GameOverController");
    Click(
        RequireField(view.RestartButton(), "GameOverController", "Restart"),
        [this] { OnRestart(); }, _disposables);
}

void GameOverController::OnShow() {
    // Progress is only read here, and a missing service or view throws before the failure event is
    // sent.
    auto& progress = RequireService(_commonPlayerData, "GameOverController", "player data");
    RequireView(View, "GameOverController").Show(progress.GetData().Level);
    RequireService(_analyticsService, "GameOverController", "analytics")
        .SendRequest(LEVEL_FAILED_EVENT);
}

void GameOverController::OnRestart() {
    // Reloads the current scene rather than loading the stored level, so the restart does not
    // depend on the progress data.
    _sceneLoadingManager->ReloadScene();
}

// ---- ConsentPopUpViewController ---------------------------------------------------------

ConsentPopUpViewController::ConsentPopUpViewController(
    std::shared_ptr<engine::signals::SignalBus> signalBus)
    : _signalBus(std::move(signalBus)) {}

ConsentPopUpViewController::~ConsentPopUpViewController() {
    // The view may be gone already, and _tweens is null if Construct never ran; in either case
    // there is no fade to look up.
    if (auto* view = View.Get(); view && _tweens && view->Group())
        _tweens->KillTarget(view->Group());
}

void ConsentPopUpViewController::Construct(std::shared_ptr<ConsentPopUpTarget> view,
                                           std::shared_ptr<engine::tween::TweenManager> tweens,
                                           std::shared_ptr<game::input::MenuButtons> menuButtons) {
    UiController<ConsentPopUpTarget>::Construct(view);
    _tweens = std::move(tweens);
    _menuButtons = std::move(menuButtons);
}

void ConsentPopUpViewController::Initialize() {
    ConsentPopUpTarget& view = RequireView(View, "ConsentPopUpViewController");
    // These checks at start let OnShow and Confirm use the group, the blocker and the tween
    // manager without testing them again.
    RequireField(view.TitleText(), "ConsentPopUpViewController", "Title");
    RequireField(view.Group(), "ConsentPopUpViewController", "canvasGroup");
    RequireField(view.BlockMouse(), "ConsentPopUpViewController", "blockMouse");
    RequireService(_tweens, "ConsentPopUpViewController", "tween");

    auto ref = View;
    // The subscription is bound to both the view's object and the controller, since the handler
    // writes to members of this and to the title text.
    _disposables.Add(_signalBus->GetStream<game::composition::SignalQuestionChoice>()
                         .Subscribe([this, ref](const game::composition::SignalQuestionChoice& s) {
                             // Only the latest question is kept: a new signal replaces the action
                             // of one that has not been answered yet.
                             _onComplete = s.Action;
                             if (ref && ref->TitleText())
                                 ref->TitleText()->SetText(s.Title);
                         })
                         .AddTo(view.GetGameObject().Watch()));
    Click(
        RequireField(view.NoButton(), "ConsentPopUpViewController", "No"),
        [this] { Confirm(false); }, _disposables);
    Click(
        RequireField(view.YesButton(), "ConsentPopUpViewController", "Yes"),
        [this] { Confirm(true); }, _disposables);
    // The menu buttons are an optional dependency; without them the pop-up is answered by its two
    // buttons alone.
    if (_menuButtons)
        _disposables.Add(_menuButtons->Add([this, ref](engine::input::NavigationKind kind) {
            // Returning false leaves the press to others. Once it is a Cancel for this focused
            // pop-up the handler returns true, even if the blocker is up and no answer is given.
            if (kind != engine::input::NavigationKind::Cancel || !InFocus() || !ref)
                return false;
            // The blocker is up while the pop-up fades in or out: answers are not taken then.
            if (auto* block = ref->BlockMouse(); block && !block->ActiveSelf())
                Confirm(false);
            return true;
        }));
}

void ConsentPopUpViewController::OnShow() {
    ConsentPopUpTarget& view = RequireView(View, "ConsentPopUpViewController");
    ClearSelection();
    // Raised before the fade starts, so a touch cannot answer a pop-up that is still appearing.
    view.BlockMouse()->SetActive(true);
    auto* group = view.Group();
    auto groupRef = group->SelfRef<engine::ui::canvas::CanvasGroup>();
    auto ref = View;
    // Stops a fade left over from an earlier Confirm, which would otherwise pull the alpha towards
    // 0 while this one raises it.
    _tweens->KillTarget(group);
    // The fade starts from the group's present alpha, so a pop-up caught halfway continues from
    // there without a jump. The group is held by a checked reference because it can disappear
    // while the tween runs.
    auto fade = _tweens->To([groupRef] { return groupRef ? groupRef->Alpha() : 0.0f; },
                            [groupRef](float a) {
                                if (groupRef)
                                    groupRef->SetAlpha(a);
                            },
                            1.0f, FADE_DURATION);
    // The fade takes 0.2 s and the hold 0.3 s, so answers open about 0.5 s after the window is
    // shown. Setting the group as target lets KillTarget in Confirm or the destructor find the
    // whole sequence.
    _tweens->CreateSequence()
        .Append(fade)
        .AppendInterval(SHOW_HOLD)
        .AppendCallback([ref] {
            if (!ref)
                return;
            if (auto* block = ref->BlockMouse())
                block->SetActive(false);
            // Selected only after the blocker is down, so device navigation starts on No, the same
            // answer that Cancel gives.
            if (auto* no = ref->NoButton())
                no->Select();
        })
        .SetTarget(group, group->Watch());
}

void ConsentPopUpViewController::Confirm(bool value) {
    ConsentPopUpTarget& view = RequireView(View, "ConsentPopUpViewController");
    ClearSelection();
    // Also shuts out a second answer: touches hit the blocker, and the Cancel handler does nothing
    // while it is active.
    view.BlockMouse()->SetActive(true);
    auto* group = view.Group();
    auto groupRef = group->SelfRef<engine::ui::canvas::CanvasGroup>();
    // Stops whatever is left of the opening sequence, whose last step would lower the blocker
    // again during this fade.
    _tweens->KillTarget(group);
    _tweens
        ->To([groupRef] { return groupRef ? groupRef->Alpha() : 0.0f; },
             [groupRef](float a) {
                 if (groupRef)
                     groupRef->SetAlpha(a);
             },
             0.0f, FADE_DURATION)
        .SetTarget(group, group->Watch())
        .OnComplete([this, value] {
            // The action is empty if no question has arrived, and calling an empty std::function
            // throws. It runs before the window is asked to close.
            if (_onComplete)
                _onComplete(value);
            // Must be set before BackWindow: HasBack returns this flag, and while it is false the
            // close request would be refused.
            _canBack = true;
            SignalExtensions::BackWindow(*_signalBus, EWindowLayer::Local);
        });
}

}  // namespace game::screens::menus
