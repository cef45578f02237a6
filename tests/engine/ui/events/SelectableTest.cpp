/*
 * Checks a selectable control: which state it takes on from touches, hovering, selection and the
 * interactable flags, how that state shows as a tint or a swapped sprite, and which neighbour a
 * directional move leads to. Tests change the control through simulated touches, direct handler
 * calls or setters, then read its state and its graphic. The navigation tests put controls at
 * known positions and compare the neighbour found with the one the layout implies. Timing matters
 * in two places: a fade moves on only when it is advanced, and a group change reaches the tint on
 * the next manager update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/events/Selectable.h"
#include "tests/engine/ui/events/UiTestScene.h"

namespace engine::ui::events {
namespace {

using core::Color;
using core::Vector2;
using input::PointerPhase;
using testing::UiTestScene;

// Counts the state transitions a derived control would see.
class CountingSelectable : public Selectable {
public:
    std::vector<SelectionState> Transitions;

protected:
    // Records first and then calls the base class, so the control still changes its looks as usual
    // while it is being watched.
    void DoStateTransition(SelectionState state, bool instant) override {
        Transitions.push_back(state);
        Selectable::DoStateTransition(state, instant);
    }
};

class SelectableTest : public ::testing::Test, public UiTestScene {
protected:
    // The element brings the image that the control finds as its target graphic, so Tint works on
    // the result without further setup.
    Selectable& Add(const std::string& name, Vector2 centre,
                    NavigationMode mode = NavigationMode::Automatic, bool wrap = false) {
        auto& s = Element(name, centre, {60, 40}).AddComponent<Selectable>();
        Navigation n;
        n.Mode = mode;
        n.WrapAround = wrap;
        s.SetNavigation(n);
        return s;
    }
    // Reads the tint the graphic is heading for, not the one shown at the moment, so a test on
    // states need not wait for a fade.
    static Color Tint(const Selectable& s) { return s.TargetGraphic()->TargetTint(); }
    // Gives null both when nothing is selected and when the selected object has no Selectable.
    Selectable* Selected() const {
        auto* o = events->CurrentSelectedGameObject();
        return o ? o->GetComponent<Selectable>() : nullptr;
    }
    // Lets a test call a handler directly, for instance to hover without pressing. It is built
    // from a member of the base class, which is constructed before this one.
    PointerEventData dummy{events};
};

TEST_F(SelectableTest, TheTargetGraphicIsTintedForEachState) {
    Selectable& s = Add("Button", {0, 0});
    ColorBlock colors;
    colors.NormalColor = {1, 0, 0, 1};
    colors.HighlightedColor = {0, 1, 0, 1};
    colors.PressedColor = {0, 0, 1, 1};
    colors.SelectedColor = {1, 1, 0, 1};
    colors.DisabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    s.SetColors(colors);
    ASSERT_NE(s.TargetGraphic(), nullptr);  // found on the same object
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Normal);
    EXPECT_EQ(Tint(s), colors.NormalColor);

    Down(At(0, 0));
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(Tint(s), colors.PressedColor);
    EXPECT_EQ(Selected(), &s);  // a press takes the selection
    Up(At(0, 0));
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Selected);
    EXPECT_EQ(Tint(s), colors.SelectedColor);

    // The control is still selected after the release; clearing that leaves the hover as the only
    // thing that can set its state.
    events->SetSelectedGameObject(nullptr);
    s.OnPointerEnter(dummy);
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Highlighted);
    EXPECT_EQ(Tint(s), colors.HighlightedColor);

    // The pointer has entered and not left, so this also shows that Disabled wins over
    // Highlighted.
    s.SetInteractable(false);
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(Tint(s), colors.DisabledColor);
}

TEST_F(SelectableTest, ASpriteSwapControlShowsTheSpriteOfEachStateAndItsOwnWhenNormal) {
    Selectable& s = Add("Button", {0, 0});
    auto& image = *s.GetComponent<canvas::Image>();
    image.SetSprite("ui/button.png");
    s.SetTransition(Transition::SpriteSwap);
    SpriteState sprites;
    sprites.HighlightedSprite = "ui/hover.png";
    sprites.PressedSprite = "ui/down.png";
    sprites.DisabledSprite = "ui/off.png";  // no selected sprite: the own one
    s.SetSprites(sprites);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* sprite;
    };
    // Each step starts from the state the previous one left, so the order counts: the release
    // needs the press before it, and the last step shows the disabled sprite being taken off
    // again.
    const Step steps[] = {
        {"normal", [] {}, "ui/button.png"},
        {"over", [&] { s.OnPointerEnter(dummy); }, "ui/hover.png"},
        {"pressed", [&] { Down(At(0, 0)); }, "ui/down.png"},
        {"selected", [&] { Up(At(0, 0)); }, "ui/button.png"},
        {"disabled", [&] { s.SetInteractable(false); }, "ui/off.png"},
        {"switched off", [&] { s.SetEnabled(false); }, "ui/button.png"},
    };
    for (const Step& step : steps) {
        // Adds the step's name to a failure message, since all steps share one expectation.
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(image.ActiveSprite(), step.sprite);
    }
    EXPECT_EQ(image.Sprite(), "ui/button.png");      // the image's own sprite is never changed
    EXPECT_EQ(image.CurrentTint(), Color::White());  // and no tint was applied
}

TEST_F(SelectableTest, TheTintFadesOverTheFadeDurationOnRealTimeSoPausedMenusStillFade) {
    Selectable& s = Add("Button", {0, 0});
    ColorBlock colors;
    colors.NormalColor = {1, 1, 1, 1};
    colors.PressedColor = {0, 0, 0, 1};
    colors.FadeDuration = 0.2f;
    s.SetColors(colors);
    Down(At(0, 0));
    // The press has only started the fade; with no time advanced, the shown tint is still the old
    // one.
    EXPECT_EQ(s.TargetGraphic()->CurrentTint(), colors.NormalColor);
    // The scaled time step is 0 and the real one 0.1, half of the 0.2 fade, so white to black
    // stands at 0.5. A fade driven by scaled time would still be at 1.
    canvas::AdvanceGraphicFades(manager, 0.0f, 0.1f);  // time scale 0
    EXPECT_NEAR(s.TargetGraphic()->CurrentTint().r, 0.5f, 1e-4f);
    // The total is now 0.25, more than the 0.2 the fade lasts, so it must stop at the pressed
    // colour and not run past it.
    canvas::AdvanceGraphicFades(manager, 0.0f, 0.15f);
    EXPECT_EQ(s.TargetGraphic()->CurrentTint(), colors.PressedColor);
}

TEST_F(SelectableTest, ACanvasGroupThatIsNotInteractableDisablesAndTheFlagDropsTheSelection) {
    Selectable& s = Add("Button", {0, 0});
    s.Select();
    EXPECT_EQ(Selected(), &s);
    auto& group = canvasObject->AddComponent<canvas::CanvasGroup>();
    group.SetInteractable(false);
    // The query answers at once, before the update that brings the tint into line.
    EXPECT_FALSE(s.IsInteractable());
    manager.Update(0.0f);  // the group change is noticed on the next update
    EXPECT_EQ(Tint(s), s.Colors().DisabledColor * s.Colors().ColorMultiplier);
    group.SetInteractable(true);
    manager.Update(0.0f);
    // Coming back as Selected shows that the group's lock left the selection alone.
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Selected);

    // Unlike the group, the control's own flag gives up the selection straight away.
    s.SetInteractable(false);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(SelectableTest, TheGroupVerdictFollowsGroupsAddedRemovedAndAControlMovedUnderAnotherGroup) {
    Selectable& s = Add("Button", {0, 0});
    auto& locked = Element("Locked", {0, 0}, {200, 200});
    // No update runs between the changes and the queries in this test, so a verdict kept from an
    // earlier query must be renewed when a group is added or toggled and when the control changes
    // parent.
    EXPECT_TRUE(s.IsInteractable());
    auto& group = locked.AddComponent<canvas::CanvasGroup>();
    group.SetInteractable(false);
    EXPECT_TRUE(s.IsInteractable());  // not under it yet
    s.GetTransform().SetParent(&locked.GetTransform());
    EXPECT_FALSE(s.IsInteractable());
    // A disabled group has no say, even though its own interactable flag is still false.
    group.SetEnabled(false);
    EXPECT_TRUE(s.IsInteractable());
    group.SetEnabled(true);
    EXPECT_FALSE(s.IsInteractable());
    s.GetTransform().SetParent(&canvasObject->GetTransform());
    EXPECT_TRUE(s.IsInteractable());
    // A group added above, already switched off in its own data.
    auto& inner = scene.CreateGameObject("Inner", &canvasObject->GetTransform());
    s.GetTransform().SetParent(&inner.GetTransform());
    // Asks once while Inner has no group, so the answer after the group arrives cannot simply be
    // this one kept.
    EXPECT_TRUE(s.IsInteractable());
    inner.AddComponent<canvas::CanvasGroup>().SetInteractable(false);
    EXPECT_FALSE(s.IsInteractable());
}

TEST_F(SelectableTest, DisablingTheControlClearsItsTintWithoutAStateTransition) {
    auto& s = Element("Counted", {0, 0}, {60, 40}).AddComponent<CountingSelectable>();
    s.OnPointerEnter(dummy);
    // Drops the transitions caused by adding and hovering, so that what follows counts those of
    // the disabling alone.
    s.Transitions.clear();
    s.SetEnabled(false);
    EXPECT_TRUE(s.Transitions.empty());
    // The shown tint is checked, not the target: it is back to white with no fade advanced.
    EXPECT_EQ(s.TargetGraphic()->CurrentTint(), Color::White());
    s.SetEnabled(true);
    // Enabling makes exactly one transition, and it goes to Normal, so the hover from before the
    // disabling has been forgotten.
    EXPECT_EQ(s.Transitions, (std::vector<SelectionState>{SelectionState::Normal}));
}

TEST_F(SelectableTest, APressOnAControlWithoutNavigationDoesNotSelectIt) {
    Selectable& s = Add("Label", {0, 0}, NavigationMode::None);
    Down(At(0, 0));
    EXPECT_EQ(Selected(), nullptr);
    // Mode None keeps the press from taking the selection, but the control still reacts to the
    // press itself.
    EXPECT_EQ(s.CurrentSelectionState(), SelectionState::Pressed);
}

// A 3 x 3 grid 100 units apart, automatic navigation.
class GridNavigation : public SelectableTest {
protected:
    // Row 0 is the top row: grid[0][2] sits at (100, 100) and grid[2][0] at (-100, -100). Controls
    // are created row by row, and that order decides ties in the search.
    GridNavigation() {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                grid[row][col] = &Add("R" + std::to_string(row) + "C" + std::to_string(col),
                                      {float(col - 1) * 100.0f, float(1 - row) * 100.0f});
        // The searches compare the controls' rects, so these are laid out before a test body runs.
        canvas->Layout(SCREEN);
    }
    Selectable* grid[3][3] = {};
};

struct MoveCase {
    int row, col;
    Vector2 dir;
    int toRow, toCol;  // -1: no move
};

TEST_F(GridNavigation, AutomaticSearchPicksTheNearestControlSquarelyInTheDirection) {
    const MoveCase cases[] = {
        {1, 1, {1, 0}, 1, 2},   {1, 1, {-1, 0}, 1, 0},  {1, 1, {0, 1}, 0, 1}, {1, 1, {0, -1}, 2, 1},
        {0, 0, {0, 1}, -1, -1}, {2, 2, {1, 0}, -1, -1}, {0, 0, {1, 0}, 0, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.row) + "," + ::testing::PrintToString(c.col));
        // Selecting the start anew makes each case independent of where the previous move ended.
        grid[c.row][c.col]->Select();
        Move(c.dir);
        // With no neighbour in that direction the selection stays put, so the start itself is
        // expected.
        Selectable* expected = c.toRow < 0 ? grid[c.row][c.col] : grid[c.toRow][c.toCol];
        EXPECT_EQ(Selected(), expected);
    }
}

TEST_F(GridNavigation, NonInteractableAndNonNavigableControlsAreSkipped) {
    grid[1][2]->SetInteractable(false);
    // From the centre, the upper right and lower right controls are equally far and equally off
    // the axis.
    EXPECT_EQ(grid[1][1]->FindSelectableOnRight(), grid[0][2]);  // the tie keeps the earlier one
    Navigation none;
    none.Mode = NavigationMode::None;
    grid[0][2]->SetNavigation(none);
    // Mode None takes a control out as a target too, which leaves the lower right one.
    EXPECT_EQ(grid[1][1]->FindSelectableOnRight(), grid[2][2]);
}

TEST_F(GridNavigation, ModesLimitTheDirectionsAndExplicitTargetsAreTakenAsTheyAre) {
    Navigation horizontal;
    horizontal.Mode = NavigationMode::Horizontal;
    grid[1][1]->SetNavigation(horizontal);
    EXPECT_EQ(grid[1][1]->FindSelectableOnRight(), grid[1][2]);
    // A usable control does lie above, so the null comes from the mode and not from an empty
    // direction.
    EXPECT_EQ(grid[1][1]->FindSelectableOnUp(), nullptr);

    Navigation explicitNav;
    explicitNav.Mode = NavigationMode::Explicit;
    // This target lies below and to the left, yet it is given for up: an explicit target is not
    // checked against the direction.
    explicitNav.SelectOnUp = grid[2][0]->SelfRef<Selectable>();
    grid[1][1]->SetNavigation(explicitNav);
    EXPECT_EQ(grid[1][1]->FindSelectableOnUp(), grid[2][0]);
    // An explicit slot left empty gives null; it does not fall back to a search.
    EXPECT_EQ(grid[1][1]->FindSelectableOnRight(), nullptr);
    grid[1][1]->Select();
    Move({0, 1});
    EXPECT_EQ(Selected(), grid[2][0]);
}

TEST_F(SelectableTest, WrapAroundInAVerticalListGoesFromTheLastToTheFurthestTheOtherWay) {
    Selectable& top = Add("Top", {0, 100}, NavigationMode::Vertical, true);
    Selectable& middle = Add("Middle", {0, 0}, NavigationMode::Vertical, true);
    Selectable& bottom = Add("Bottom", {0, -100}, NavigationMode::Vertical, true);
    canvas->Layout(SCREEN);
    // Nothing lies below Bottom, so the wrap looks the other way and takes Top at y = 100, not the
    // nearer Middle at 0.
    EXPECT_EQ(bottom.FindSelectableOnDown(), &top);
    EXPECT_EQ(top.FindSelectableOnUp(), &bottom);
    // A real neighbour comes before wrapping, even with the flag set.
    EXPECT_EQ(middle.FindSelectableOnDown(), &bottom);
    // Automatic mode never wraps.
    Navigation automatic;
    automatic.Mode = NavigationMode::Automatic;
    automatic.WrapAround = true;
    // The same control with the same flag now finds nothing, so the mode alone makes the
    // difference.
    bottom.SetNavigation(automatic);
    EXPECT_EQ(bottom.FindSelectableOnDown(), nullptr);
}

TEST_F(SelectableTest, ThePointOnTheRectEdgeScalesTheDirectionToTheLargerComponent) {
    auto& rt = *Element("Box", {0, 0}, {200, 100}).GetComponent<canvas::RectTransform>();
    struct Case {
        Vector2 dir;
        core::Vector3 expected;
    };
    // The half sizes are 100 and 50. The direction is divided by its larger component and then
    // scaled by them: (0.5, 1) stays as it is and gives (50, 50), while (1, 1) gives the corner
    // (100, 50). A zero direction must give the centre and not divide by zero.
    const Case cases[] = {{{1, 0}, {100, 0, 0}},
                          {{0, -1}, {0, -50, 0}},
                          {{1, 1}, {100, 50, 0}},
                          {{0.5f, 1}, {50, 50, 0}},
                          {{0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        core::Vector3 p = Selectable::GetPointOnRectEdge(&rt, c.dir);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // A null rect is accepted and gives the zero vector.
    EXPECT_EQ(Selectable::GetPointOnRectEdge(nullptr, {1, 0}), core::Vector3::Zero());
}

}  // namespace
}  // namespace engine::ui::events
