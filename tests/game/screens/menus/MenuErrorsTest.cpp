// Views whose templates left a field empty: the controller that needs the field fails with
// an error naming itself and the field, when its container starts or when it shows.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/game/screens/menus/MenuFixture.h"

namespace game::screens::menus::testing {
namespace {

// Builds the menu controllers by hand instead of through the scene's container: each test
// constructs one with an empty view or a null argument, makes the call that needs it and compares
// the error text. Compose is not called, so no window opens and no template view is bound. The
// fakes share the fixture's calls list, which lets the tests also check that nothing was loaded,
// reported or saved on the way to the error.
class MenuErrors : public MenuFixture {
protected:
    /// A view component on a bare object: every field empty.
    template <class TView>
    std::shared_ptr<TView> BareView() {
        auto& object = scene.CreateGameObject(engine::signals::TypeName<TView>());
        // An aliasing pointer with an empty owner: it points at the component but never deletes
        // it, because the game object owns it. An owning pointer would free the component twice.
        // The view is valid only while the scene lives.
        return std::shared_ptr<TView>(std::shared_ptr<void>(),
                                      &object.template AddComponent<TView>());
    }
    std::shared_ptr<FakeSceneLoading> loading =
        std::make_shared<FakeSceneLoading>(calls, "Level_3");
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>(calls);
};

// The whole text must match, not a part of it. An exception of another type passes through
// uncaught and fails the test by itself.
void ExpectLogicError(const std::function<void()>& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST_F(MenuErrors, EmptyViewFieldsAreNamedByTheirController) {
    MainMenuViewController menu(bus, loading);
    menu.Construct(BareView<MainMenuView>(), std::make_shared<FakeQuit>(calls));
    ExpectLogicError([&] { menu.Initialize(); },
                     "[MainMenuViewController] view field PlayGame is not set");
    // Asking for the default control with the button field empty gives null instead of an error.
    EXPECT_FALSE(menu.DefaultSelectable());

    LevelCompleteController complete(loading);
    complete.Construct(BareView<LevelCompleteView>(), analytics, playerData);
    ExpectLogicError([&] { complete.Initialize(); },
                     "[LevelCompleteController] view field NextLevel is not set");
    // OnFinish fails on the label before it reports or saves anything; the message names the view
    // here, not the controller.
    ExpectLogicError([&] { complete.OnFinish(); },
                     "[LevelCompleteView] view field _levelN is not set");
    EXPECT_TRUE(calls.empty()) << "nothing saved when the label cannot be shown";

    GameOverController over(loading);
    over.Construct(BareView<GameOverView>(), analytics, playerData);
    ExpectLogicError([&] { over.Initialize(); },
                     "[GameOverController] view field Restart is not set");

    ConsentPopUpViewController popUp(bus);
    popUp.Construct(BareView<ConsentPopUpTarget>(), tweens);
    ExpectLogicError([&] { popUp.Initialize(); },
                     "[ConsentPopUpViewController] view field Title is not set");

    FocusViewController focus;
    focus.Construct(BareView<FocusView>(), tweens);
    ExpectLogicError([&] { focus.Initialize(); },
                     "[FocusViewController] view field canvas is not set");
}

TEST_F(MenuErrors, AControllerWithoutItsViewSaysSo) {
    GameOverController over(loading);
    over.Construct(nullptr, analytics, playerData);
    ExpectLogicError([&] { over.Initialize(); }, "[GameOverController] has no view");
    SplashScreenViewController splash(loading);
    // Both arguments are null, and the error that comes out is the one about the player data
    // service.
    splash.Construct(nullptr, nullptr);
    ExpectLogicError([&] { splash.Initialize(); },
                     "[SplashScreenViewController] no player data service");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace game::screens::menus::testing
