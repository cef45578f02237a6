// Clicks and toggle values as streams: what they emit, when they stop, and the subscription
// tied to the button's object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/events/EventSystem.h"
#include "tests/ui/extensions/ExtensionsFixture.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/CustomToggle.h"
#include "ui/extensions/CustomUIComponentExtensions.h"

namespace ui::extensions::testing {
namespace {

using engine::input::PointerEvent;
using engine::input::PointerPhase;

// Clicks reach the controls here as they would in a running scene: pointer events go through the
// event system and the canvas raycaster. The tests subscribe to a control's stream, act on the
// control by tap or by direct call, and count or collect what arrives. A subscription ends either
// by hand or with the destruction of the object, which takes effect at the end of the frame.
class Streams : public ExtensionsFixture {
protected:
    engine::ui::events::EventSystem& events =
        scene.CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();
    // A reference member must be bound at once, so a lambda builds the whole canvas object and
    // returns it. The scene belongs to the base class and already exists by then.
    engine::scene::GameObject& canvas = [this]() -> engine::scene::GameObject& {
        auto& o = scene.CreateGameObject("Canvas");
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.AddComponent<engine::ui::canvas::Canvas>();
        o.AddComponent<engine::ui::canvas::GraphicRaycaster>();
        return o;
    }();

    // The image gives the raycaster something to hit. The rectangle is 100 x 40 around the canvas
    // origin, from -50 to 50 and from -20 to 20, so (10, 5) is on it and (400, 400) is not.
    template <class T>
    T& Control(const std::string& name) {
        auto& rect = Rect(name, {100, 40}, 0, 0, &canvas.GetTransform());
        rect.GetGameObject().AddComponent<engine::ui::canvas::Image>();
        return rect.GetGameObject().AddComponent<T>();
    }

    // A click needs a press and a release by the same pointer, so they are sent in two separate
    // passes at one position.
    void Tap(float x, float y) {
        std::vector<engine::ui::canvas::GraphicRaycaster*> raycasters{
            canvas.GetComponent<engine::ui::canvas::GraphicRaycaster>()};
        events.Process(raycasters, {PointerEvent{0, PointerPhase::Down, {x, y}, {}}}, {});
        events.Process(raycasters, {PointerEvent{0, PointerPhase::Up, {x, y}, {}}}, {});
    }
};

TEST_F(Streams, ClickStreamEmitsOncePerClickUntilDisposed) {
    auto& button = Control<controls::CustomButton>("Play");
    int clicks = 0;
    auto sub = CustomUIComponentExtensions::OnClickAsStream(button).Subscribe([&] { ++clicks; });
    Tap(10, 5);
    EXPECT_EQ(clicks, 1);
    Tap(400, 400);  // not on the button
    // A direct press emits like a tap does, so the count goes from 1 to 2 while the tap that
    // missed adds nothing.
    button.Press();
    EXPECT_EQ(clicks, 2);

    sub.Dispose();
    Tap(10, 5);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Streams, AClickSubscriptionEndsWithTheButtonsObject) {
    auto& button = Control<controls::CustomButton>("Play");
    int clicks = 0;
    auto sub = CustomUIComponentExtensions::SubscribeClick(button, [&] { ++clicks; });
    button.Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.onClick().HasListeners());

    // Nothing calls Dispose here: the subscription has to end because the button's object does.
    manager.RequestDestroy(button.GetGameObject());
    manager.EndOfFrame();
    EXPECT_TRUE(sub.IsDisposed());
}

TEST_F(Streams, AToggleStreamStartsWithTheCurrentValueThenFollowsChanges) {
    auto& toggle = Control<controls::CustomToggle>("Music");
    // The value is set silently before subscribing, so the first value seen comes from the
    // subscription itself and not from a change.
    toggle.SetIsOnWithoutNotify(true);
    std::vector<bool> seen;
    auto sub = CustomUIComponentExtensions::OnValueChangedAsStream(toggle).Subscribe(
        [&](bool v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<bool>{true}));

    Tap(0, 0);  // a click flips it
    toggle.setIsOn(true);
    toggle.setIsOn(true);  // no change, no value
    // The values are true on subscribing, false from the tap and true from the first setter call.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    sub.Dispose();
    toggle.setIsOn(false);
    EXPECT_EQ(seen.size(), 3u);

    // Each subscription gets its own first value.
    std::vector<bool> second;
    CustomUIComponentExtensions::OnValueChangedAsStream(toggle)
        .Subscribe([&](bool v) { second.push_back(v); })
        .AddTo(subs);
    // The toggle was switched off after the first subscription ended, so the new one starts with
    // false.
    EXPECT_EQ(second, (std::vector<bool>{false}));
}

TEST_F(Streams, AToggleStreamOfAToggleThatIsGoneEmitsNothing) {
    auto& toggle = Control<controls::CustomToggle>("Sound");
    // The stream is made while the toggle lives but subscribed to after its destruction, so it has
    // to notice that the toggle is gone when the subscription starts.
    auto stream = CustomUIComponentExtensions::OnValueChangedAsStream(toggle);
    manager.RequestDestroy(toggle.GetGameObject());
    manager.EndOfFrame();
    int values = 0;
    stream.Subscribe([&](bool) { ++values; }).AddTo(subs);
    EXPECT_EQ(values, 0);
}

}  // namespace
}  // namespace ui::extensions::testing
