// The focus backdrop over the main menu (focused objects stay drawn and touchable above it,
// the backdrop stays while anything is focused) and the option switcher on its template
// (wrapping steps from its buttons and from left / right moves).
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/NavigationEvent.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "game/screens/menus/Switcher.h"
#include "tests/game/screens/menus/MenuFixture.h"
#include "ui/framework/SignalExtensions.h"

namespace game::screens::menus::testing {
namespace {

using engine::ui::canvas::Canvas;
using engine::ui::canvas::GraphicRaycaster;
using ui::framework::EWindowLayer;
using ui::framework::SignalExtensions;

// Opens the main menu so that its play and exit buttons can serve as the focused objects. Focusing
// adds a Canvas and a GraphicRaycaster to an object; unfocusing takes them off at the end of the
// frame, so a test calls EndFrame before it checks that they are gone.
class FocusBackdrop : public MenuFixture {
protected:
    void SetUp() override {
        Compose();
        SignalExtensions::OpenWindow<MainMenuWindow>(*bus, EWindowLayer::Local);
    }
    IFocusViewController& Focus() { return Resolve<IFocusViewController>(); }
    FocusView& Backdrop() { return Resolve<FocusView>(); }
    // Reads the canvas object's own active flag, which stays true during the fade-out and drops
    // when the fade ends.
    bool BackdropActive() { return Backdrop().OwnCanvas()->GetGameObject().ActiveSelf(); }
    float BackAlpha() { return Backdrop().BackImage()->Color().a; }
    engine::scene::GameObject& Play() {
        return Resolve<MainMenuView>().PlayGameButton()->GetGameObject();
    }
    engine::scene::GameObject& Exit() {
        return Resolve<MainMenuView>().ExitButton()->GetGameObject();
    }
    /// Runs the end of the frame, where removed components go.
    void EndFrame() { scenes.EndOfFrame(); }
};

TEST_F(FocusBackdrop, TheFirstFocusFadesTheBackdropInAndLiftsTheObjectAboveIt) {
    EXPECT_FALSE(BackdropActive()) << "hidden until something is focused";
    int completed = 0;
    // The callback belongs to the end of the fade, not to the call: at 0.1 s the backdrop is
    // partly visible and the count is 0, at 0.25 s the alpha is at its target and the count is 1.
    Focus().Focus(Play(), [&completed] { ++completed; });
    EXPECT_TRUE(BackdropActive());
    Seconds(0.1f);
    EXPECT_GT(BackAlpha(), 0.0f);
    EXPECT_EQ(completed, 0);
    Seconds(0.15f);
    EXPECT_NEAR(BackAlpha(), FocusView::BACK_ALPHA, 1e-5f);
    EXPECT_EQ(completed, 1);

    auto* canvas = Play().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->OverrideSorting());
    // The order counter starts at 1 and is raised before use, so the first focused object gets 2
    // and the next one 3.
    EXPECT_EQ(canvas->SortingOrder(), 2);
    EXPECT_NE(Play().GetComponent<GraphicRaycaster>(), nullptr);

    // The focused button takes a tap; the rest of the menu lies under the backdrop.
    TapOn(*Resolve<MainMenuView>().ExitButton());
    // The covered button is tapped first: the tap on play records a call, after which an empty
    // list could no longer prove that exit was blocked.
    EXPECT_TRUE(calls.empty()) << "exit is covered";
    TapOn(*Resolve<MainMenuView>().PlayGameButton());
    EXPECT_EQ(calls, (Calls{"load Level_1"}));
}

TEST_F(FocusBackdrop, TheBackdropStaysUntilTheLastFocusedObjectLeaves) {
    int secondCompleted = 0;
    Focus().Focus(Play());
    // The backdrop is already coming in for the first object, so this callback is not run, even
    // after the fade has had 0.3 s to finish.
    Focus().Focus(Exit(), [&secondCompleted] { ++secondCompleted; });
    Seconds(0.3f);
    EXPECT_EQ(secondCompleted, 0) << "only the focus that brings the backdrop in reports";
    EXPECT_EQ(Exit().GetComponent<Canvas>()->SortingOrder(), 3);

    Focus().Unfocus(Play());
    // Without the end of the frame the removed components would still be found on the button.
    EndFrame();
    EXPECT_EQ(Play().GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(Play().GetComponent<GraphicRaycaster>(), nullptr);
    Seconds(0.3f);
    EXPECT_TRUE(BackdropActive());
    // One object is still focused, so releasing the other starts no fade and the alpha stays at
    // its full value.
    EXPECT_NEAR(BackAlpha(), FocusView::BACK_ALPHA, 1e-5f);

    // The last release starts the fade-out: the backdrop is still active after 0.1 s, and at 0.25
    // s it is transparent and inactive.
    Focus().Unfocus(Exit());
    Seconds(0.1f);
    EXPECT_TRUE(BackdropActive()) << "still fading out";
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);
    EXPECT_FALSE(BackdropActive());
}

TEST_F(FocusBackdrop, UnfocusAllReleasesEveryObjectAndTheOrderStartsOverAfterIt) {
    auto& controller = Resolve<FocusViewController>();
    Focus().Focus(Play());
    Focus().Focus(Exit());
    Focus().Unfocus(Resolve<LevelCompleteView>().GetGameObject());  // never focused: ignored
    // Two focuses took the counter from 1 to 3; the ignored unfocus neither lowers it nor fails.
    EXPECT_EQ(controller.IndexOrder(), 3);
    Focus().UnfocusAll();
    // The list and the counter are reset at once, while the components go at the end of the frame
    // and the backdrop after its fade.
    EXPECT_TRUE(controller.InFocusObjects().empty());
    EXPECT_EQ(controller.IndexOrder(), 1);
    EndFrame();
    Seconds(0.3f);
    EXPECT_FALSE(BackdropActive());
    EXPECT_EQ(Exit().GetComponent<Canvas>(), nullptr);

    Focus().Focus(Exit());
    // The order is 2 again, not 4: the counter restarted, so repeated rounds of focusing do not
    // push the orders ever higher.
    EXPECT_EQ(Exit().GetComponent<Canvas>()->SortingOrder(), 2);
}

// Puts one switcher row on the fixture's canvas without composing the menu windows. The row is
// built in the constructor, so it is ready for the parameterised tests derived from this class
// too.
class SwitcherRow : public MenuFixture {
protected:
    SwitcherRow() {
        auto& row =
            scenes.Instantiate(Template("ui/MenuSwitcher.json")->Root(), &canvas->GetTransform());
        switcher = row.GetComponent<Switcher>();
    }
    // Reads the text of the child named Value instead of asking the switcher, so the tests check
    // what the player sees. The name must match the template.
    std::string Shown() {
        return switcher->GetGameObject()
            .GetTransform()
            .Find("Value")
            ->GetGameObject()
            .GetComponent<engine::ui::canvas::Text>()
            ->GetText();
    }
    // The move goes to the selected object, so a test has to select the row first.
    void Move(engine::core::Vector2 direction) {
        events->Process(
            scenes, SCREEN, {},
            {engine::input::NavigationEvent{engine::input::NavigationKind::Move, direction}});
    }
    Switcher* switcher = nullptr;
    // Indices in the order the callback reported them, repeats included; a step that reports twice
    // or not at all shows up here.
    std::vector<int> changes;
};

TEST_F(SwitcherRow, SetupShowsTheDefaultWithoutReportingIt) {
    ASSERT_NE(switcher, nullptr);
    EXPECT_NE(switcher->MainSelectable(), nullptr);
    switcher->Setup({"Low", "Medium", "High"}, 1, [this](int i) { changes.push_back(i); });
    EXPECT_EQ(Shown(), "Medium");
    EXPECT_TRUE(changes.empty());
    // One option allows index 0 alone, and an empty list allows no index, not even 0. Both are
    // refused before the label or the current index changes.
    EXPECT_THROW(switcher->Setup({"A"}, 1), std::out_of_range);
    EXPECT_THROW(switcher->Setup({}, 0), std::out_of_range);
    EXPECT_EQ(Shown(), "Medium") << "a refused setup changes nothing";
    EXPECT_EQ(switcher->CurrentIndex(), 1);
}

// A start index, the direction (true for NextState, false for PrevState), and the index and label
// expected after one step.
struct StepCase {
    int from;
    bool next;
    int to;
    const char* shown;
};

class SwitcherSteps : public SwitcherRow, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SwitcherSteps, StepsWrapAtBothEndsAndReportTheNewIndex) {
    const StepCase c = GetParam();
    switcher->Setup({"Low", "Medium", "High"}, c.from, [this](int i) { changes.push_back(i); });
    if (c.next)
        switcher->NextState();
    else
        switcher->PrevState();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(switcher->CurrentIndex(), c.to);
    // Setup itself reports nothing, so the list holds exactly the one index reached by the step.
    EXPECT_EQ(changes, (std::vector<int>{c.to}));
}

// A plain step and a wrap for each direction: with three options, next from 2 gives 0 and previous
// from 0 gives 2.
INSTANTIATE_TEST_SUITE_P(Options, SwitcherSteps,
                         ::testing::Values(StepCase{0, true, 1, "Medium"},
                                           StepCase{2, true, 0, "Low"},
                                           StepCase{1, false, 0, "Low"},
                                           StepCase{0, false, 2, "High"}));

TEST_F(SwitcherRow, ItsButtonsAndLeftRightMovesStepUpAndDownDoNot) {
    switcher->Setup({"Off", "On"}, 0, [this](int i) { changes.push_back(i); });
    auto& row = switcher->GetGameObject();
    TapOn(*row.GetTransform()
               .Find("Next")
               ->GetGameObject()
               .GetComponent<ui::controls::CustomButton>());
    EXPECT_EQ(Shown(), "On");
    TapOn(*row.GetTransform()
               .Find("Prev")
               ->GetGameObject()
               .GetComponent<ui::controls::CustomButton>());
    EXPECT_EQ(Shown(), "Off");

    // Selecting the row itself makes it the receiver of the moves that follow.
    events->SetSelectedGameObject(&row);
    Move({1, 0});
    EXPECT_EQ(Shown(), "On");
    Move({0, 1});
    Move({0, -1});
    EXPECT_EQ(Shown(), "On");
    Move({-1, 0});
    EXPECT_EQ(Shown(), "Off");
    // Two taps and two sideways moves give four reports. This also catches up and down stepping in
    // a pair: with two options they would cancel out and still show On, but would leave six
    // entries.
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(SwitcherRow, AnObjectWithoutASelectableIsRefused) {
    // The scene reports a failed Awake in the error log and keeps the frame going.
    engine::core::LogCapture log;
    auto& bare = scene.CreateGameObject("Bare");
    // The missing selectable is logged while the component is being added, so the capture has to
    // exist before this line. The call still returns a usable reference, whose main selectable is
    // null.
    auto& refused = bare.AddComponent<Switcher>();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error,
                             "[Switcher] object Bare has no CustomSelectable"));
    EXPECT_EQ(refused.MainSelectable(), nullptr);
}

}  // namespace
}  // namespace game::screens::menus::testing
