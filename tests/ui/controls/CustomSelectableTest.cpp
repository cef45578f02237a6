// Navigation, selection and the events of the game's selectable base control.
#include <gtest/gtest.h>

#include "engine/ui/canvas/CanvasGroup.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CustomSelectable.h"

namespace ui::controls::testing {
namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::ui::events::AxisEventData;
using engine::ui::events::BaseEventData;
using engine::ui::events::MoveDirection;
using engine::ui::events::Navigation;
using engine::ui::events::NavigationMode;
using engine::ui::events::PointerEventData;
using engine::ui::events::Selectable;

// A cross of controls around a centre one; `centre` is set up by each case.
class Cross : public ControlsFixture {
protected:
    // The centre sits at the origin and the others lie straight along the axes, so each direction
    // has a clear answer that does not depend on how a search weighs angles.
    CustomSelectable& centre = Make<CustomSelectable>("Centre", 0, 0);
    CustomSelectable& up = Make<CustomSelectable>("Up", 0, 100);
    // In the same column as Up but 200 units beyond it, so a search upwards prefers Up. A result
    // of FarUp therefore shows that the explicit target was followed.
    CustomSelectable& farUp = Make<CustomSelectable>("FarUp", 0, 300);
    CustomSelectable& down = Make<CustomSelectable>("Down", 0, -100);
    CustomSelectable& left = Make<CustomSelectable>("Left", -200, 0);
    CustomSelectable& right = Make<CustomSelectable>("Right", 200, 0);
};

// One row of the table: how the centre is set up, which way it is asked to look and whom it should
// find. The name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct NeighbourCase {
    const char* Name;
    NavigationMode Mode;
    Direction Forced;
    // Applied to FarUp in every row, even where no explicit target is set.
    bool ExplicitUpInteractable;  // the explicit up target is `farUp`
    bool SetExplicitUp;
    MoveDirection Move;
    // Compared with the name of the object found, since a static table cannot point at controls
    // that the fixture creates later.
    const char* Expected;  // nullptr: no neighbour
};

// Every row gets a new fixture, so changes to FarUp or to the centre's navigation do not reach the
// next row.
class Neighbours : public Cross, public ::testing::WithParamInterface<NeighbourCase> {};

// Sets up the centre from the row, calls the one finder that matches the move and compares the
// result by name. Up, Down, Left and Right each have their own finder, so a mix-up between them
// shows as a wrong name.
TEST_P(Neighbours, FollowForcedDirectionsExplicitTargetsAndModeBits) {
    const NeighbourCase& c = GetParam();
    Navigation nav;
    nav.Mode = c.Mode;
    // Only the up target is ever filled in. A row that looks another way in Explicit mode thus
    // meets an empty target.
    if (c.SetExplicitUp)
        nav.SelectOnUp = farUp.SelfRef<Selectable>();
    farUp.SetInteractable(c.ExplicitUpInteractable);
    centre.SetNavigation(nav);
    centre.setAutomaticNavigationDirection(c.Forced);

    Selectable* found = nullptr;
    switch (c.Move) {
        case MoveDirection::Up:
            found = centre.FindSelectableOnUp();
            break;
        case MoveDirection::Down:
            found = centre.FindSelectableOnDown();
            break;
        case MoveDirection::Left:
            found = centre.FindSelectableOnLeft();
            break;
        case MoveDirection::Right:
            found = centre.FindSelectableOnRight();
            break;
        case MoveDirection::None:
            break;
    }
    // The message dereferences the result, which is fine because it is evaluated only when the
    // check fails, and then the result is not null.
    if (!c.Expected) {
        EXPECT_EQ(found, nullptr) << found->Name();
    } else {
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_NE(found, nullptr) << "expected " << c.Expected;
        EXPECT_EQ(found->Name(), c.Expected);
    }
}

// The rows show the precedence. With Explicit mode, FarUp as target and Up forced, the answer is
// Up: the forced search wins. With the same setup looking down, the answer is none although Down
// lies 100 units below, because only the forced direction is searched. An explicit target that
// cannot be used gives none and does not fall back to a search.
INSTANTIATE_TEST_SUITE_P(
    CustomSelectable, Neighbours,
    ::testing::Values(
        NeighbourCase{"AutomaticFindsTheNearestAbove", NavigationMode::Automatic, Direction::None,
                      true, false, MoveDirection::Up, "Up"},
        NeighbourCase{"AutomaticFindsLeftAndRight", NavigationMode::Automatic, Direction::None,
                      true, false, MoveDirection::Right, "Right"},
        NeighbourCase{"VerticalModeHasNoHorizontalNeighbour", NavigationMode::Vertical,
                      Direction::None, true, false, MoveDirection::Left, nullptr},
        NeighbourCase{"HorizontalModeHasNoVerticalNeighbour", NavigationMode::Horizontal,
                      Direction::None, true, false, MoveDirection::Down, nullptr},
        NeighbourCase{"ForcedUpSearchesEvenInModeNone", NavigationMode::None, Direction::Up, true,
                      false, MoveDirection::Up, "Up"},
        NeighbourCase{"ForcedUpOnAnExplicitControlWithoutTarget", NavigationMode::Explicit,
                      Direction::Up, true, false, MoveDirection::Up, "Up"},
        NeighbourCase{"ForcedUpWinsOverTheExplicitTarget", NavigationMode::Explicit,
                      Direction::Up | Direction::Left, true, true, MoveDirection::Up, "Up"},
        NeighbourCase{"ForcedUpLeavesOtherDirectionsExplicit", NavigationMode::Explicit,
                      Direction::Up, true, true, MoveDirection::Down, nullptr},
        NeighbourCase{"AnInteractableExplicitTargetIsTaken", NavigationMode::Explicit,
                      Direction::None, true, true, MoveDirection::Up, "FarUp"},
        NeighbourCase{"ANonInteractableExplicitTargetGivesNone", NavigationMode::Explicit,
                      Direction::None, false, true, MoveDirection::Up, nullptr},
        NeighbourCase{"AMissingExplicitTargetGivesNone", NavigationMode::Explicit, Direction::None,
                      true, false, MoveDirection::Up, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Three controls stand in a column at 200, 100 and 0. Bottom has nothing below it, so looking down
// wraps to the far end, and the furthest control above is Top at 200, not Middle at 100.
TEST_F(ControlsFixture, WrapAroundMovesFromTheLastToTheFurthestControlTheOtherWay) {
    auto& top = Make<CustomSelectable>("Top", 0, 200);
    auto& middle = Make<CustomSelectable>("Middle", 0, 100);
    auto& bottom = Make<CustomSelectable>("Bottom", 0, 0);
    Navigation nav;
    nav.Mode = NavigationMode::Vertical;
    nav.WrapAround = true;
    for (CustomSelectable* s : {&top, &middle, &bottom})
        s->SetNavigation(nav);

    EXPECT_EQ(bottom.FindSelectableOnDown(), &top);
    EXPECT_EQ(top.FindSelectableOnUp(), &bottom);
    EXPECT_EQ(middle.FindSelectableOnDown(), &bottom);  // a neighbour that way: no wrap

    // Automatic mode never wraps.
    nav.Mode = NavigationMode::Automatic;
    // WrapAround is still true in this copy; only the mode differs, so the mode is what stops the
    // wrap.
    bottom.SetNavigation(nav);
    EXPECT_EQ(bottom.FindSelectableOnDown(), nullptr);
}

// Three controls stand nearer than the usable one at 400, and each is ruled out for a different
// reason: not interactable at 100, navigation mode None at 150, and disabled at 200. If one of
// these checks were lost, the search would stop at that control.
TEST_F(ControlsFixture, TheAutomaticSearchSkipsControlsThatCannotTakeTheSelection) {
    auto& from = Make<CustomSelectable>("From", 0, 0);
    auto& unusable = Make<CustomSelectable>("Unusable", 0, 100);
    auto& notNavigable = Make<CustomSelectable>("NotNavigable", 0, 150);
    auto& switchedOff = Make<CustomSelectable>("SwitchedOff", 0, 200);
    auto& usable = Make<CustomSelectable>("Usable", 0, 400);
    unusable.SetInteractable(false);
    Navigation none;
    none.Mode = NavigationMode::None;
    notNavigable.SetNavigation(none);
    switchedOff.SetEnabled(false);
    EXPECT_EQ(from.FindSelectableOnUp(), &usable);

    // A canvas group above counts as well.
    usable.GetGameObject().AddComponent<engine::ui::canvas::CanvasGroup>().SetInteractable(false);
    // The group sits on the usable control's own object. It was the last candidate left, so now
    // nothing is found.
    EXPECT_EQ(from.FindSelectableOnUp(), nullptr);
}

// NearLeft and NearRight are both 50 units away, and the one created later is expected. The others
// are then ruled out one at a time, which moves the answer on to the next nearest.
TEST_F(ControlsFixture, FindSelectableClosestPicksTheNearestAndTheLaterOnATie) {
    auto& from = Make<CustomSelectable>("From", 0, 0);
    // Alone in the scene, the control must not find itself.
    EXPECT_EQ(from.FindSelectableClosest(), nullptr);

    auto& far = Make<CustomSelectable>("Far", 300, 0);
    auto& nearLeft = Make<CustomSelectable>("NearLeft", -50, 0);
    auto& nearRight = Make<CustomSelectable>("NearRight", 50, 0);
    EXPECT_EQ(from.FindSelectableClosest(), &nearRight);

    // With the tie broken the other control at distance 50 is next, ahead of Far at 300.
    nearRight.SetInteractable(false);
    EXPECT_EQ(from.FindSelectableClosest(), &nearLeft);
    Navigation none;
    none.Mode = NavigationMode::None;
    // Mode None takes a control out of this search too, although it is still interactable.
    nearLeft.SetNavigation(none);
    EXPECT_EQ(from.FindSelectableClosest(), &far);
}

// Needs no event system or canvas, so it builds just enough of a scene to own one rectangle
// instead of using the fixture.
TEST(CustomSelectableEdge, GetPointOnRectEdgeScalesTheDirectionToTheRectangle) {
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets(
        std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry);
    engine::scene::SceneManager manager(assets, registry);
    auto& o = manager.CreateScene("Edge").CreateGameObject("Box");
    auto& rect = o.AddComponent<engine::ui::canvas::RectTransform>();
    rect.SetSizeDelta({200.0f, 100.0f});
    rect.SetPivot({0.0f, 0.0f});  // the rectangle spans (0,0)..(200,100), centre (100,50)

    struct Case {
        Vector2 Dir;
        Vector3 Expected;
    };
    // The expected points follow from dividing the direction by its larger absolute component and
    // then stepping that share of the half size, 100 by 50, from the centre. For (-1, 0.5) that is
    // x = 100 - 100 = 0 and y = 50 + 25 = 75. (0, -3) shrinks to (0, -1) and lands on the bottom
    // edge at (100, 0). A zero direction has nothing to divide by and must stay at the centre.
    for (const Case& c :
         {Case{{1, 0}, {200, 50, 0}}, Case{{0, -3}, {100, 0, 0}}, Case{{1, 1}, {200, 100, 0}},
          Case{{-1, 0.5f}, {0, 75, 0}}, Case{{0, 0}, {100, 50, 0}}}) {
        const Vector3 p = CustomSelectable::GetPointOnRectEdge(&rect, c.Dir);
        EXPECT_FLOAT_EQ(p.x, c.Expected.x) << c.Dir;
        EXPECT_FLOAT_EQ(p.y, c.Expected.y) << c.Dir;
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    // Without a rectangle the result is the zero vector, so callers need no null check of their
    // own.
    const Vector3 none = CustomSelectable::GetPointOnRectEdge(nullptr, {1, 0});
    EXPECT_EQ(none, Vector3::Zero());
}

// One log collects the listeners of both controls and the class-wide one, so the order between
// them can be compared and not just the counts.
TEST_F(ControlsFixture, SelectionRaisesOnSelectThenTheClassWideNotification) {
    auto& a = Make<CustomSelectable>("A", 0, 0);
    auto& b = Make<CustomSelectable>("B", 0, 100);
    Recorder r;
    Keep(a.onSelect().AddListener(r.Note("select A")));
    Keep(a.onDeselect().AddListener(r.Note("deselect A")));
    Keep(b.onSelect().AddListener(r.Note("select B")));
    // The handle is also held in a variable because the test disposes of it before the end.
    auto changes = CustomSelectable::OnChangeSelect().AddListener(
        [&](CustomSelectable* c) { r.Log.push_back("changed " + c->Name()); });
    Keep(changes);

    a.Select();
    b.Select();
    // Moving from A to B lets A hear its deselect before B hears its select. The class-wide
    // notification names the newly selected control and is not raised for the deselect.
    EXPECT_EQ(r.Log, (std::vector<std::string>{"select A", "changed A", "deselect A", "select B",
                                               "changed B"}));
    EXPECT_EQ(events.CurrentSelectedGameObject(), &b.GetGameObject());
    changes.Dispose();
    a.Select();
    // If the class-wide listener were still there, "changed A" would be the last entry.
    EXPECT_EQ(r.Log.back(), "select A");  // the removed listener hears nothing
}

// There is more than one way into a selection, and each has to refuse by itself: Select, the
// framework interface's OnSelect and the event handler.
TEST_F(ControlsFixture, ANonInteractableControlAskedToSelectRaisesNothing) {
    auto& off = Make<CustomSelectable>("Off", 0, 0);
    off.SetInteractable(false);
    int selects = 0, changes = 0;
    Keep(off.onSelect().AddListener([&] { ++selects; }));
    Keep(CustomSelectable::OnChangeSelect().AddListener([&](CustomSelectable*) { ++changes; }));

    off.Select();                                          // through the event system
    // The cast picks the OnSelect without arguments that the interface declares.
    static_cast<framework::ISelectable&>(off).OnSelect();  // as the selection memory calls it
    BaseEventData data(&events);
    off.OnSelect(data);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(off.HasSelection());
}

// The enable notification follows the return to the normal state, not only a switch from disabled.
// That is why leaving with the pointer raises it, and raises it again the second time.
TEST_F(ControlsFixture, EveryReturnToNormalRaisesOnEnableAndDisablingRaisesOnDisable) {
    auto& c = Make<CustomSelectable>("C", 0, 0);
    // With this on, the pointer would select the control, and leaving would not bring it back to
    // normal.
    c.setPointerEnterSelecting(false);
    Recorder r;
    Keep(c.onEnable().AddListener(r.Note("enable")));
    Keep(c.onDisable().AddListener(r.Note("disable")));
    PointerEventData pointer(&events);

    c.OnPointerEnter(pointer);  // highlighted
    c.OnPointerExit(pointer);   // normal
    c.OnPointerEnter(pointer);
    c.OnPointerExit(pointer);  // normal again: raised again
    EXPECT_EQ(r.Log, (std::vector<std::string>{"enable", "enable"}));

    // Switching interactable off and on adds one "disable" and then one "enable" to the two
    // entries already logged.
    c.SetInteractable(false);
    c.SetInteractable(true);
    EXPECT_EQ(r.Log, (std::vector<std::string>{"enable", "enable", "disable", "enable"}));
}

// Covers three controls under the same pointer event: one that may select on entering, one that
// may not, and one that is not interactable.
TEST_F(ControlsFixture, PointerEnterSelectsWhenAllowedAndOtherwiseOnlyHighlights) {
    auto& hover = Make<CustomSelectable>("Hover", 0, 0);
    auto& plain = Make<CustomSelectable>("Plain", 0, 100);
    plain.setPointerEnterSelecting(false);
    auto& off = Make<CustomSelectable>("Off", 0, 200);
    off.SetInteractable(false);
    int enters = 0, exits = 0;
    for (CustomSelectable* s : {&hover, &plain, &off}) {
        Keep(s->onEnter().AddListener([&] { ++enters; }));
        Keep(s->onExit().AddListener([&] { ++exits; }));
    }
    PointerEventData pointer(&events);

    hover.OnPointerEnter(pointer);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &hover.GetGameObject());
    EXPECT_EQ(hover.CurrentSelectionState(), engine::ui::events::SelectionState::Selected);

    // Hover keeps the selection while Plain is merely highlighted, so the two states exist side by
    // side.
    plain.OnPointerEnter(pointer);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &hover.GetGameObject());
    EXPECT_EQ(plain.CurrentSelectionState(), engine::ui::events::SelectionState::Highlighted);

    off.OnPointerEnter(pointer);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &hover.GetGameObject());
    plain.OnPointerExit(pointer);
    // All three entries count, the one on the non-interactable control included: the enter event
    // does not depend on whether the control can be used.
    EXPECT_EQ(enters, 3);
    EXPECT_EQ(exits, 1);
}

// The listener writes down who is selected at the moment it runs. "From" in the log proves that
// the notification comes before the selection moves to Above.
TEST_F(ControlsFixture, AMoveRaisesTheNavigationNotificationThenSelectsTheNeighbour) {
    auto& from = Make<CustomSelectable>("From", 0, 0);
    auto& above = Make<CustomSelectable>("Above", 0, 100);
    std::vector<std::string> log;
    Keep(CustomSelectable::OnCallNavigation().AddListener([&] {
        log.push_back(std::string("navigate, selected ") +
                      (events.CurrentSelectedGameObject()
                           ? events.CurrentSelectedGameObject()->Name()
                           : "none"));
    }));
    from.Select();

    // Through the event system, as a key press arrives.
    events.Process(std::vector<engine::ui::canvas::GraphicRaycaster*>{}, {},
                   {{engine::input::NavigationKind::Move, {0, 1}}});
    EXPECT_EQ(log, std::vector<std::string>{"navigate, selected From"});
    EXPECT_EQ(events.CurrentSelectedGameObject(), &above.GetGameObject());

    // No neighbour: the notification still runs, the selection stays.
    AxisEventData move(&events);
    move.MoveDir = MoveDirection::Up;
    above.OnMove(move);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &above.GetGameObject());
}

}  // namespace
}  // namespace ui::controls::testing
