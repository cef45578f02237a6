// The scene flow through the menu and result windows, on their real templates, controllers
// and window stack: the splash loads the stored level, the main menu starts Level_1 and
// quits, level complete shows the level, reports it and stores the next (looping after the
// last), game over reports the failure and restart reloads the scene.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/game/screens/menus/MenuFixture.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/selection/UiSelectableMapperManager.h"

namespace game::screens::menus::testing {
namespace {

using ui::framework::EWindowLayer;
using ui::framework::SignalExtensions;

// Runs the windows end to end: a test composes the scene with a stored level, opens a window by a
// signal on the bus, taps or submits through the event system, and reads the outcome from the
// views, the window stack and the calls list. The fakes append to that one list in order, so
// comparing it whole checks both what was asked and in what sequence. Compose has to come before
// any signal or Resolve, since it runs the container that holds the windows and views.
class MenuWindows : public MenuFixture {};

TEST(LevelLabels, TheSceneNameWithSpacesForUnderscores) {
    EXPECT_EQ(LevelLabel(EScene::Level_0), "Level 0");
    EXPECT_EQ(LevelLabel(EScene::Level_3), "Level 3");
    EXPECT_EQ(LevelLabel(EScene::MainMenu), "MainMenu");
    // 42 is not the value of any scene, so there is no name to turn into a label, and the call
    // throws instead of returning an empty text.
    EXPECT_THROW(LevelLabel(static_cast<EScene>(42)), std::invalid_argument);
}

TEST_F(MenuWindows, TheSplashLoadsTheStoredLevelWhenItsSceneStarts) {
    Compose(EScene::Level_4, /*withSplash=*/true);
    // The load is already recorded although no window has been opened: it comes from the
    // controller's start, inside Compose.
    EXPECT_EQ(calls, (Calls{"load Level_4"}));
    // The splash scene's initialiser opens the window; nothing more is loaded.
    SignalExtensions::OpenWindow<SplashScreenWindow>(*bus, EWindowLayer::Local);
    EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"SplashScreen"}));
    EXPECT_TRUE(Resolve<SplashScreenView>().GetGameObject().ActiveSelf());
    EXPECT_EQ(calls, (Calls{"load Level_4"}));
}

TEST_F(MenuWindows, AllViewsStartHidden) {
    Compose();
    EXPECT_FALSE(Resolve<MainMenuView>().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Resolve<LevelCompleteView>().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Resolve<GameOverView>().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Resolve<ConsentPopUpTarget>().GetGameObject().ActiveSelf());
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuWindows, MainMenuPlayAlwaysLoadsLevelOneAndExitQuits) {
    // The stored level differs from Level_1 on purpose: if Play followed the progress, the list
    // would show "load Level_4".
    Compose(EScene::Level_4);
    SignalExtensions::OpenWindow<MainMenuWindow>(*bus, EWindowLayer::Local);
    auto& menu = Resolve<MainMenuView>();
    ASSERT_TRUE(menu.GetGameObject().ActiveSelf());
    TapOn(*menu.PlayGameButton());
    EXPECT_EQ(calls, (Calls{"load Level_1"}));
    TapOn(*menu.ExitButton());
    EXPECT_EQ(calls, (Calls{"load Level_1", "quit"}));
    EXPECT_EQ(playerData->Data.Level, EScene::Level_4) << "the menu does not touch progress";
}

TEST_F(MenuWindows, MainMenuRefusesBackAndRegistersPlayAsItsDefaultSelection) {
    Compose();
    SignalExtensions::OpenWindow<MainMenuWindow>(*bus, EWindowLayer::Local);
    SignalExtensions::BackWindow(*bus, EWindowLayer::Local);
    EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"MainMenu"}));

    // The default control is remembered under the window's name, the same "MainMenu" that the
    // stack lists.
    auto remembered = Resolve<ui::selection::ISelectableMapper>().Get("MainMenu");
    ASSERT_TRUE(remembered);
    // The cast makes both sides pointers to the same base, so the comparison is about the same
    // control and not about two unrelated pointer types.
    EXPECT_EQ(remembered.Get(),
              static_cast<ui::framework::ISelectable*>(Resolve<MainMenuView>().PlayGameButton()));
}

// One finished level, the level that must be stored after it, and whether the extra event for the
// last level is expected.
struct CompleteCase {
    EScene finished;
    EScene stored;
    bool last;
};

class LevelCompleteFlow : public MenuFixture, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(LevelCompleteFlow, ShowsTheLevelReportsAndStoresTheNextThenNextLevelLoadsIt) {
    const CompleteCase c = GetParam();
    const std::string finished = game::services::sceneloading::SceneName(c.finished);
    const std::string stored = game::services::sceneloading::SceneName(c.stored);
    Compose(c.finished);
    SignalExtensions::OpenWindow<LevelCompleteWindow>(*bus, EWindowLayer::Local);

    auto& view = Resolve<LevelCompleteView>();
    EXPECT_TRUE(view.GetGameObject().ActiveSelf());
    EXPECT_EQ(view.LevelText()->GetText(), LevelLabel(c.finished)) << "the finished level";
    // Both events come before the save. For Level_5 the list is "event level_complete", "event
    // last_level_complete", "save Level_2"; for Level_0 it is "event level_complete", "save
    // Level_1".
    Calls expected{"event level_complete"};
    if (c.last)
        expected.push_back("event last_level_complete");
    expected.push_back("save " + stored);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(playerData->Stored, c.stored);

    // Opening the window has already reported and saved; clearing leaves only what the tap causes.
    // The button then loads the level just stored, not the finished one.
    calls.clear();
    TapOn(*view.NextLevelButton());
    EXPECT_EQ(calls, (Calls{"load " + stored}));
}

// The first three cases step up by one level. Level_5 is the last and goes back to Level_2, not to
// Level_0 or Level_1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCompleteFlow,
                         ::testing::Values(CompleteCase{EScene::Level_0, EScene::Level_1, false},
                                           CompleteCase{EScene::Level_1, EScene::Level_2, false},
                                           CompleteCase{EScene::Level_4, EScene::Level_5, false},
                                           CompleteCase{EScene::Level_5, EScene::Level_2, true}));

TEST_F(MenuWindows, LevelCompleteLoopsToTheControllersLoopedLevel) {
    Compose(EScene::Level_5);
    // Must be set before the window opens, because the next level is chosen and saved at opening,
    // not when the button is pressed.
    Resolve<LevelCompleteController>().loopedLevel = EScene::Level_3;
    SignalExtensions::OpenWindow<LevelCompleteWindow>(*bus, EWindowLayer::Local);
    EXPECT_EQ(playerData->Stored, EScene::Level_3);
}

TEST_F(MenuWindows, GameOverShowsTheLevelReportsAndRestartReloadsKeepingProgress) {
    Compose(EScene::Level_3);
    SignalExtensions::OpenWindow<GameOverWindow>(*bus, EWindowLayer::Local);
    auto& view = Resolve<GameOverView>();
    EXPECT_TRUE(view.GetGameObject().ActiveSelf());
    EXPECT_EQ(view.LevelText()->GetText(), "Level 3");
    EXPECT_EQ(calls, (Calls{"event level_failed"}));

    TapOn(*view.RestartButton());
    EXPECT_EQ(calls, (Calls{"event level_failed", "reload"}));
    // The failed level is still the current progress, and the calls hold no "save".
    EXPECT_EQ(playerData->Data.Level, EScene::Level_3);
}

TEST_F(MenuWindows, GameOverOverTheLevelCompleteWindowHidesIt) {
    // Only one result window is current at a time: opening one hides the other.
    Compose(EScene::Level_2);
    SignalExtensions::OpenWindow<GameOverWindow>(*bus, EWindowLayer::Local);
    SignalExtensions::OpenWindow<LevelCompleteWindow>(*bus, EWindowLayer::Local);
    // The stack is listed top first. Game over stays open under the newer window, with only its
    // view switched off.
    EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"LevelComplete", "GameOver"}));
    EXPECT_FALSE(Resolve<GameOverView>().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Resolve<LevelCompleteView>().GetGameObject().ActiveSelf());
}

// Return (a submit) presses the result screen's button: it is the window's default control,
// selected when the window takes the focus.
TEST_F(MenuWindows, ReturnOnLevelCompletePressesNextLevel) {
    Compose(EScene::Level_2);
    SignalExtensions::OpenWindow<LevelCompleteWindow>(*bus, EWindowLayer::Local);
    Layout();
    // Drops the event and the save made at opening. With Level_2 finished, Level_3 was stored, so
    // that is what the submit must load.
    calls.clear();
    events->Process(scenes, SCREEN, {}, {{engine::input::NavigationKind::Submit, {}}});
    EXPECT_EQ(calls, (Calls{"load Level_3"}));
}

TEST_F(MenuWindows, ReturnOnGameOverPressesRestart) {
    Compose(EScene::Level_2);
    SignalExtensions::OpenWindow<GameOverWindow>(*bus, EWindowLayer::Local);
    Layout();
    calls.clear();
    // The submit carries no screen position, so it reaches the button through the selection alone.
    events->Process(scenes, SCREEN, {}, {{engine::input::NavigationKind::Submit, {}}});
    EXPECT_EQ(calls, (Calls{"reload"}));
}

}  // namespace
}  // namespace game::screens::menus::testing
