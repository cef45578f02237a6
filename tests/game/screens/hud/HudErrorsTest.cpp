// What the heads-up screens do with incomplete views and unusual data: a missing button or
// bar is an error naming the controller or object and the field; the level label of every
// scene, and of a value no scene has.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/game/screens/hud/HudFixture.h"

namespace game::screens::hud::testing {
namespace {

using game::services::state::EScene;

template <class T>
std::shared_ptr<T> NotOwned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

class HudErrors : public HudFixture {
protected:
    template <class TView>
    TView& BareView(const std::string& name) {
        return scene.CreateGameObject(name).AddComponent<TView>();
    }
};

TEST_F(HudErrors, AControllerWhoseViewLacksAButtonNamesTheField) {
    InGameButtonsController buttons(bus, world);
    buttons.Construct(NotOwned(BareView<InGameButtonsView>("Buttons")), playerData, tweens);
    InGameMenuController menu(nullptr, world, bus, nullptr);
    menu.Construct(NotOwned(BareView<InGameMenuView>("Menu")));
    StartToPlayController start(bus, world);
    start.Construct(NotOwned(BareView<StartToPlayView>("Start")), nullptr);
    InGameMenuController noView(nullptr, world, bus, nullptr);

    EXPECT_EQ(ErrorOf([&] { buttons.Initialize(); }),
              "[InGameButtonsController] view field InGameMenuButton is not set");
    EXPECT_EQ(ErrorOf([&] { menu.Initialize(); }),
              "[InGameMenuController] view field Continue is not set");
    EXPECT_EQ(ErrorOf([&] { start.Initialize(); }),
              "[StartToPlayController] view field StartToPlay is not set");
    EXPECT_EQ(ErrorOf([&] { noView.Initialize(); }), "[InGameMenuController] has no view");
}

TEST_F(HudErrors, AHealthUpdateOnAnIncompleteViewNamesTheObjectAndField) {
    auto& view = BareView<InGameButtonsView>("Buttons");
    view.SetTweens(tweens);
    EXPECT_EQ(ErrorOf([&] {
                  view.UpdateHp({50, {0, 0}});
              }),
              "[InGameButtonsView] object \"Buttons\": Vignette is not set");
    // A gain runs no flash and needs the bar first.
    EXPECT_EQ(ErrorOf([&] {
                  view.UpdateHp({150, {0, 0}});
              }),
              "[InGameButtonsView] object \"Buttons\": _hpBar is not set");

    auto& bar = scene.CreateGameObject("Bar").AddComponent<ProgressBar>();
    bar.SetTweens(tweens);
    EXPECT_EQ(ErrorOf([&] {
                  bar.Repaint(0.5f, {1, 1, 1, 1});
              }),
              "[ProgressBar] object \"Bar\": progress is not set");
}

TEST_F(HudErrors, APressBeforeTheViewWasFirstShownStillMovesTheJoystick) {
    auto& view = Buttons();  // from the template, never shown
    view.UpdateJoystick({true, {30, 40}, {20, 20}});
    auto* knob = view.Knob()->GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
    EXPECT_EQ(knob->AnchoredPosition(), engine::core::Vector2(30, 40));

    // Without its images the view cannot draw the joystick: the field is named.
    auto& bare = BareView<InGameButtonsView>("Bare");
    EXPECT_EQ(ErrorOf([&] { bare.UpdateJoystick({false, {1, 1}, {2, 2}}); }), "no error");
    EXPECT_EQ(ErrorOf([&] {
                  bare.UpdateJoystick({true, {1, 1}, {2, 2}});
              }),
              "[InGameButtonsView] object \"Bare\": JoystickButton is not set");
}

TEST_F(HudErrors, TheLevelLabelIsTheScenesNameWithSpaces) {
    struct Case {
        EScene Scene;
        const char* Text;
    };
    for (const Case c : {Case{EScene::Level_0, "Level 0"}, Case{EScene::Level_5, "Level 5"},
                         Case{EScene::MainMenu, "MainMenu"}, Case{static_cast<EScene>(42), "42"}}) {
        EXPECT_EQ(InGameButtonsView::LevelText(c.Scene), c.Text);
    }
}

}  // namespace
}  // namespace game::screens::hud::testing
