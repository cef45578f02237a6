// The heads-up windows on their real templates, controllers and window stack: the joystick
// and the health bar follow the game signals, the pause button opens the menu over the
// heads-up window, continue and restart, and the start screen.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ecs/core/PointerDownComponent.h"
#include "tests/game/screens/hud/HudFixture.h"
#include "ui/framework/SignalExtensions.h"

namespace game::screens::hud::testing {
namespace {

using engine::core::Color;
using engine::core::Vector2;
using game::ecs::systems::SignalHpUpdate;
using game::ecs::systems::SignalJoystickUpdate;
using ui::framework::SignalExtensions;

bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

class HudWindows : public HudFixture {
protected:
    /// What level start does: opens the heads-up window by its name.
    void OpenHud() { SignalExtensions::OpenWindow(*bus, std::string("GameHudWindow")); }

    bool Active(const engine::scene::Component& c) const {
        return c.GetGameObject().ActiveInHierarchy();
    }
    float VignetteScale() { return Buttons().VignetteRect()->GetTransform().LocalScale().x; }
    bool VignetteShown() { return Buttons().VignetteRect()->GetGameObject().ActiveSelf(); }
    float Fill() { return Buttons().HpBar()->Progress()->FillAmount(); }
    Color BarColor() { return Buttons().HpBar()->Progress()->Color(); }
    void Hp(int hp, Vector2 at = {100, 200}) { bus->Fire(SignalHpUpdate{hp, at}); }
    int PointerDowns() {
        return world->GetFilter<engine::ecs::Inc<game::ecs::core::PointerDownComponent>>().Count();
    }
};

TEST_F(HudWindows, AllViewsStartHiddenAndLevelStartShowsButtonsAboveThePad) {
    EXPECT_FALSE(Buttons().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Menu().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Start().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Pad().GetGameObject().ActiveSelf());

    OpenHud();
    EXPECT_EQ(TopWindow(), "GameHudWindow");
    EXPECT_TRUE(Active(Buttons()));
    EXPECT_TRUE(Active(Pad()));
    // The buttons view lies above (after) the pad among the canvas's children.
    EXPECT_GT(Buttons().GetTransform().GetSiblingIndex(), Pad().GetTransform().GetSiblingIndex());

    // A tap on open ground reaches the pad; a tap on the pause button does not.
    Tap({270, 480});
    EXPECT_EQ(PointerDowns(), 1);
    Tap(CentreOf(*Buttons().InGameMenuButtonControl()));
    EXPECT_EQ(PointerDowns(), 1);
}

// The label names the level being played, whatever the progress holds: the main menu starts
// Level_1 over any progress, and a level can be started directly. Only a scene that is no
// level (a test arena) falls back to the stored one.
TEST_F(HudWindows, TheLevelLabelNamesTheLevelBeingPlayed) {
    using game::services::state::EScene;
    struct Case {
        const char* playing;
        EScene stored;
        const char* label;
    };
    const Case cases[] = {
        {"Level_3", EScene::Level_1, "Level 3"}, {"Level_1", EScene::Level_4, "Level 1"},
        {"Level_0", EScene::Level_0, "Level 0"}, {"Level_5", EScene::Level_2, "Level 5"},
        {"Arena", EScene::Level_2, "Level 2"},
    };
    for (const Case& c : cases) {
        sceneLoading->SetCurrentScene(c.playing);
        playerData->Data.Level = c.stored;
        OpenHud();
        EXPECT_EQ(Buttons().LevelLabel()->GetText(), c.label) << c.playing;
        SignalExtensions::BackWindow(*bus);
    }
}

TEST_F(HudWindows, TheJoystickFollowsTheSignalWhilePressedAndStaysPutOnRelease) {
    OpenHud();
    auto& knob = *Buttons().Knob();
    auto& base = *Buttons().Base();
    EXPECT_FALSE(Active(knob));
    EXPECT_FALSE(Active(base));

    bus->Fire(SignalJoystickUpdate{true, {210, 330}, {180, 300}});
    EXPECT_TRUE(Active(knob));
    EXPECT_TRUE(Active(base));
    // Screen pixels in, the same screen pixels on the drawn canvas.
    const Vector2 knobAt = CentreOf(knob), baseAt = CentreOf(base);
    EXPECT_NEAR(knobAt.x, 210, 0.01f);
    EXPECT_NEAR(knobAt.y, 330, 0.01f);
    EXPECT_NEAR(baseAt.x, 180, 0.01f);
    EXPECT_NEAR(baseAt.y, 300, 0.01f);

    bus->Fire(SignalJoystickUpdate{false, {400, 400}, {10, 10}});
    EXPECT_FALSE(Active(knob));
    EXPECT_FALSE(Active(base));
    auto* knobRect = knob.GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
    EXPECT_EQ(knobRect->AnchoredPosition(), Vector2(210, 330));

    // Signals are drawn also while the window is not open.
    SignalExtensions::BackWindow(*bus);
    bus->Fire(SignalJoystickUpdate{true, {50, 60}, {40, 40}});
    EXPECT_EQ(knobRect->AnchoredPosition(), Vector2(50, 60));
}

TEST_F(HudWindows, DamageFillsTheBarFollowsTheCharacterAndFlashesTheVignette) {
    OpenHud();
    Hp(80, {120, 400});
    EXPECT_TRUE(VignetteShown());
    EXPECT_EQ(Buttons().LastHp(), 80);
    Seconds(0.1f);
    EXPECT_NEAR(Fill(), 0.8f, 1e-4f);
    EXPECT_TRUE(SameColor(BarColor(), InGameButtonsView::COLOR_1));
    EXPECT_NEAR(CentreOf(*Buttons().HpBarRect()).x, 120, 0.01f);
    EXPECT_NEAR(CentreOf(*Buttons().HpBarRect()).y, 400, 0.01f);

    // The flash: linear to 3 over the half-duration, then to 15, then hidden.
    const float half = Buttons().VignetteDuration();
    Seconds(half - 0.1f);
    EXPECT_NEAR(VignetteScale(), 3.0f, 0.01f);
    Seconds(half / 2);
    EXPECT_NEAR(VignetteScale(), 9.0f, 0.1f);
    EXPECT_TRUE(VignetteShown());
    Seconds(half / 2 + 0.02f);
    EXPECT_NEAR(VignetteScale(), 15.0f, 0.01f);
    EXPECT_FALSE(VignetteShown());
}

// By a side wall the character's bar would hang half off the screen: it stops at the edge.
TEST_F(HudWindows, TheBarStaysWhollyOnTheScreenNearItsEdges) {
    OpenHud();
    Layout();
    const Vector2 size = Buttons().HpBarRect()->SizeDelta();
    struct Case {
        Vector2 at, centre;
    };
    const Case cases[] = {
        {{270, 480}, {270, 480}},
        {{535, 400}, {SCREEN.x - size.x / 2, 400}},
        {{3, 955}, {size.x / 2, SCREEN.y - size.y / 2}},
        {{-40, -40}, {size.x / 2, size.y / 2}},
    };
    for (const Case& c : cases) {
        Hp(90, c.at);
        const Vector2 centre = CentreOf(*Buttons().HpBarRect());
        EXPECT_NEAR(centre.x, c.centre.x, 0.01f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(centre.y, c.centre.y, 0.01f) << c.at.x << "," << c.at.y;
    }
}

TEST_F(HudWindows, TheBarColourAndLengthFollowTheHealth) {
    OpenHud();
    struct Case {
        int Hp;
        Color Expected;
        float FillAmount;
    };
    for (const Case c :
         {Case{71, InGameButtonsView::COLOR_1, 0.71f}, Case{70, InGameButtonsView::COLOR_2, 0.70f},
          Case{30, InGameButtonsView::COLOR_2, 0.30f}, Case{29, InGameButtonsView::COLOR_3, 0.29f},
          Case{150, InGameButtonsView::COLOR_1, 1.0f},
          Case{-40, InGameButtonsView::COLOR_3, 0.40f}}) {
        SCOPED_TRACE(c.Hp);
        Hp(c.Hp);
        EXPECT_TRUE(SameColor(Buttons().CurrentColor(), c.Expected));
        Seconds(0.2f);
        EXPECT_TRUE(SameColor(BarColor(), c.Expected));
        EXPECT_NEAR(Fill(), c.FillAmount, 1e-4f);
    }
}

TEST_F(HudWindows, OnlyALossFlashesAndTheFirstUpdateComparesWithTheMaximum) {
    OpenHud();
    Hp(100);  // the starting report: equal to the maximum
    EXPECT_FALSE(VignetteShown());
    Hp(120);  // a gain
    EXPECT_FALSE(VignetteShown());
    Hp(120);  // unchanged
    EXPECT_FALSE(VignetteShown());
    Seconds(0.2f);
    EXPECT_NEAR(Fill(), 1.0f, 1e-4f);
    Hp(119);
    EXPECT_TRUE(VignetteShown());

    // Showing the window again resets the comparison to the maximum.
    Seconds(1.0f);
    SignalExtensions::BackWindow(*bus);
    OpenHud();
    EXPECT_EQ(Buttons().LastHp(), 100);
    Hp(100);
    EXPECT_FALSE(VignetteShown());
}

TEST_F(HudWindows, ASecondHitRestartsTheFlashFromTheCurrentScale) {
    OpenHud();
    Hp(90);
    Seconds(0.15f);  // half way to 3
    EXPECT_NEAR(VignetteScale(), 2.0f, 0.05f);
    Hp(80);
    Seconds(0.15f);  // from 2 towards 3 over a full half-duration: 2.5
    EXPECT_NEAR(VignetteScale(), 2.5f, 0.05f);
    // The first flash's second half would have hidden the vignette by now; it was stopped.
    Seconds(0.35f);
    EXPECT_TRUE(VignetteShown());
    EXPECT_GT(VignetteScale(), 3.0f);
    EXPECT_LT(VignetteScale(), 15.0f);
    Seconds(0.2f);
    EXPECT_FALSE(VignetteShown());

    // A flash that starts at 15 first shrinks to 3.
    Hp(70);
    Seconds(0.15f);
    EXPECT_NEAR(VignetteScale(), 9.0f, 0.1f);
}

TEST_F(HudWindows, ThePauseButtonOpensTheMenuOverTheHudAndRequestsPause) {
    OpenHud();
    Tap(CentreOf(*Buttons().InGameMenuButtonControl()));
    EXPECT_EQ(TopWindow(), "InGameMenu");
    EXPECT_TRUE(Active(Menu()));
    // The menu is no pop-up: the heads-up window's views are hidden under it.
    EXPECT_FALSE(Active(Buttons()));
    EXPECT_FALSE(Active(Pad()));
    EXPECT_EQ(calls, (Calls{"pause"}));  // the menu paused when shown
    EXPECT_EQ(RequestedStage(), "Pause");
}

TEST_F(HudWindows, ContinueClosesTheMenuRefocusesTheHudAndRequestsPlay) {
    OpenHud();
    Tap(CentreOf(*Buttons().InGameMenuButtonControl()));
    ASSERT_EQ(TopWindow(), "InGameMenu");

    Tap(CentreOf(*Menu().ContinueButton()));
    EXPECT_EQ(TopWindow(), "GameHudWindow");
    EXPECT_FALSE(Active(Menu()));
    EXPECT_TRUE(Active(Buttons()));
    EXPECT_TRUE(Active(Pad()));
    EXPECT_TRUE(Resolve<InGameButtonsController>().InFocus());
    EXPECT_EQ(RequestedStage(), "Play");

    // And the pause button works again.
    Tap(CentreOf(*Buttons().InGameMenuButtonControl()));
    EXPECT_EQ(TopWindow(), "InGameMenu");
    EXPECT_EQ(calls, (Calls{"pause", "pause"}));
}

TEST_F(HudWindows, RestartAsksForTheReloadAndLeavesTheMenuOnScreen) {
    OpenHud();
    Tap(CentreOf(*Buttons().InGameMenuButtonControl()));
    Tap(CentreOf(*Menu().RestartButton()));
    EXPECT_EQ(calls, (Calls{"pause", "reload"}));
    EXPECT_EQ(TopWindow(), "InGameMenu");
    EXPECT_TRUE(Active(Menu()));
    EXPECT_EQ(RequestedStage(), "Pause");
}

TEST_F(HudWindows, TheStartScreenOpensTheHudRequestsPlayAndReportsTheStart) {
    SignalExtensions::OpenWindow<StartToPlayWindow>(*bus);
    EXPECT_TRUE(Active(Start()));
    EXPECT_TRUE(Active(Pad()));
    EXPECT_GT(Start().GetTransform().GetSiblingIndex(), Pad().GetTransform().GetSiblingIndex());

    // Record the order: open, stage, analytics.
    std::vector<std::string> order;
    bus->Subscribe<ui::framework::SignalOpenWindow>(ui::framework::EWindowLayer::Local,
                                                    [&](const ui::framework::SignalOpenWindow&) {
                                                        order.push_back("open:" + RequestedStage());
                                                    })
        .AddTo(Start().Watch());
    Tap(CentreOf(*Start().StartToPlayButton()));
    EXPECT_EQ(order, (std::vector<std::string>{"open:none"}));
    EXPECT_EQ(TopWindow(), "GameHudWindow");
    EXPECT_FALSE(Active(Start()));
    EXPECT_TRUE(Active(Buttons()));
    EXPECT_EQ(RequestedStage(), "Play");
    EXPECT_EQ(calls, (Calls{"event level_start"}));
}

TEST_F(HudWindows, TheButtonsWindowShowsTheButtonsAlone) {
    SignalExtensions::OpenWindow<InGameButtonsWindow>(*bus);
    EXPECT_EQ(TopWindow(), "InGameButtons");
    EXPECT_TRUE(Active(Buttons()));
    EXPECT_FALSE(Active(Pad()));
}

}  // namespace
}  // namespace game::screens::hud::testing
