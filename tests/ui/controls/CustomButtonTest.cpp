// The button: clicks, presses and the timed look of a submit.
#include <gtest/gtest.h>

#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CustomButton.h"

namespace ui::controls::testing {
namespace {

using engine::input::NavigationKind;
using engine::input::PointerEvent;
using engine::input::PointerPhase;
using engine::ui::events::InputButton;
using engine::ui::events::PointerEventData;

class Buttons : public ControlsFixture {
protected:
    CustomButton& button = Make<CustomButton>("Play", 0, 0);
    int clicks = 0;
    Buttons() {
        Keep(button.onClick().AddListener([this] { ++clicks; }));
    }

    std::vector<engine::ui::canvas::GraphicRaycaster*> Raycasters() {
        return {canvasObject.GetComponent<engine::ui::canvas::GraphicRaycaster>()};
    }
    engine::core::Color Tint() const { return button.TargetGraphic()->TargetTint(); }
};

TEST_F(Buttons, ATapOnTheButtonThroughTheEventSystemClicksIt) {
    events.Process(Raycasters(), {PointerEvent{0, PointerPhase::Down, {10, 5}, {}}}, {});
    EXPECT_EQ(clicks, 0);  // a press alone is no click
    // The pointer moved 2 units and is still over the button, so the release completes the click.
    events.Process(Raycasters(), {PointerEvent{0, PointerPhase::Up, {12, 5}, {2, 0}}}, {});
    EXPECT_EQ(clicks, 1);

    // Released away from the button: no click.
    events.Process(Raycasters(), {PointerEvent{0, PointerPhase::Down, {10, 5}, {}}}, {});
    events.Process(Raycasters(), {PointerEvent{0, PointerPhase::Up, {400, 400}, {}}}, {});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, OnlyThePrimaryButtonOfAnActiveInteractableButtonClicks) {
    PointerEventData click(&events);
    click.Button = InputButton::Right;
    button.OnPointerClick(click);
    click.Button = InputButton::Middle;
    button.OnPointerClick(click);
    EXPECT_EQ(clicks, 0);

    click.Button = InputButton::Left;
    button.OnPointerClick(click);
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    // Both the pointer handler and Press must refuse while the button is not interactable.
    button.OnPointerClick(click);
    button.Press();
    button.SetInteractable(true);
    // Interactable again by now, so the inactive object alone has to stop the press.
    button.GetGameObject().SetActive(false);
    button.Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, SubmitClicksAndShowsThePressedLookForTheFadeDuration) {
    button.Select();
    const auto colors = button.Colors();
    ASSERT_FLOAT_EQ(colors.FadeDuration, 0.1f);
    // The submit names no target; it reaches the button because that was selected above.
    events.Process(Raycasters(), {}, {{NavigationKind::Submit, {}}});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Tint(), colors.PressedColor);
    EXPECT_TRUE(button.SubmitTransitionPending());

    // Two steps of 0.06 bracket the fade of 0.1: after the first the look still holds, after the
    // second 0.12 has passed.
    manager.Update(0.06f);
    EXPECT_EQ(Tint(), colors.PressedColor);
    manager.Update(0.06f);
    EXPECT_FALSE(button.SubmitTransitionPending());
    EXPECT_EQ(Tint(), colors.SelectedColor);  // the state it is in by now
}

TEST_F(Buttons, WithoutAFadeTheSubmitLookEndsAtOnce) {
    auto colors = button.Colors();
    colors.FadeDuration = 0.0f;
    button.SetColors(colors);
    engine::ui::events::BaseEventData submit(&events);
    button.OnSubmit(submit);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.SubmitTransitionPending());
    EXPECT_EQ(Tint(), colors.NormalColor);
}

TEST_F(Buttons, AClickHandlerThatSwitchesTheButtonOffEndsTheSubmitThere) {
    // Added after the counting listener, so the click is counted and the button is switched off
    // within the same submit.
    Keep(button.onClick().AddListener([this] { button.SetInteractable(false); }));
    engine::ui::events::BaseEventData submit(&events);
    button.OnSubmit(submit);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.SubmitTransitionPending());
    EXPECT_EQ(Tint(), button.Colors().DisabledColor);
}

TEST_F(Buttons, DisablingTheButtonDropsAPendingSubmitLook) {
    engine::ui::events::BaseEventData submit(&events);
    button.OnSubmit(submit);
    ASSERT_TRUE(button.SubmitTransitionPending());
    button.GetGameObject().SetActive(false);
    EXPECT_FALSE(button.SubmitTransitionPending());
}

}  // namespace
}  // namespace ui::controls::testing
