// The slider: value rules, visuals per direction, moves, pointer dragging and direction changes.
#include <gtest/gtest.h>

#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CustomSlider.h"

namespace ui::controls::testing {
namespace {

using engine::core::Vector2;
using engine::ui::canvas::Image;
using engine::ui::canvas::ImageType;
using engine::ui::canvas::RectTransform;
using engine::ui::events::AxisEventData;
using engine::ui::events::InputButton;
using engine::ui::events::MoveDirection;
using engine::ui::events::NavigationMode;
using engine::ui::events::PointerEventData;

// A 200 x 20 slider whose rectangle spans canvas x 100..300, y 100..120, with a fill area and
// a handle area that cover it, a fill, and a 20-unit-wide handle.
class Sliders : public ControlsFixture {
protected:
    // The fixture's canvas rectangle, which the constructor resizes so that canvas points can be
    // read off directly.
    RectTransform& canvasRect = *canvasObject.GetComponent<RectTransform>();
    // The nodes are declared parent first, since each initialiser needs the transform of the one
    // before it.
    RectTransform& sliderRect = Node("Slider", &canvasObject.GetTransform());
    RectTransform& fillArea = Node("Fill Area", &sliderRect.GetTransform());
    RectTransform& fill = Node("Fill", &fillArea.GetTransform());
    Image& fillImage = fill.GetGameObject().AddComponent<Image>();
    RectTransform& handleArea = Node("Handle Slide Area", &sliderRect.GetTransform());
    RectTransform& handle = Node("Handle", &handleArea.GetTransform());
    // Lives on the same object as the slider's rectangle, which is what lets a test offer that
    // rectangle to the slider as its own fill or handle.
    CustomSlider& slider = sliderRect.GetGameObject().AddComponent<CustomSlider>();
    // Every value the change listener hears, in order. Tests use it to tell a silent change from a
    // reported one.
    std::vector<float> reported;

    // With pivots and anchors at the lower left corner, an anchored position of (100, 100) is the
    // slider's own corner, so its width of 200 covers x 100..300 and a pointer at x stands for (x
    // - 100) / 200 of the way.
    Sliders() {
        canvasRect.SetPivot({0, 0});
        canvasRect.SetSizeDelta({400, 400});
        sliderRect.SetAnchorMin({0, 0});
        sliderRect.SetAnchorMax({0, 0});
        sliderRect.SetPivot({0, 0});
        sliderRect.SetAnchoredPosition({100, 100});
        sliderRect.SetSizeDelta({200, 20});
        // Anchors from 0 to 1 with no extra size make a rectangle cover its parent exactly.
        for (RectTransform* stretched : {&fillArea, &handleArea, &fill}) {
            stretched->SetAnchorMin({0, 0});
            stretched->SetAnchorMax({1, 1});
            stretched->SetSizeDelta({0, 0});
        }
        handle.SetSizeDelta({20, 0});
        slider.setFillRect(&fill);
        slider.setHandleRect(&handle);
        // Added after the fill and handle are assigned, so the list holds only what a test causes.
        Keep(slider.onValueChanged().AddListener([this](float v) { reported.push_back(v); }));
        // Pointer tests depend on computed rectangles, so they are laid out before the test body
        // starts.
        Layout();
    }

    RectTransform& Node(const std::string& name, engine::scene::Transform* parent) {
        return scene.CreateGameObject(name, parent).AddComponent<RectTransform>();
    }
    // To be called again after a value change when a test relies on where the handle now is.
    void Layout() { canvasRect.LayoutHierarchy(); }
    // Press and current position start out equal, as at the moment of a press. Drag tests move on
    // by making a new event or by overwriting Position.
    PointerEventData Pointer(float x, float y) {
        PointerEventData e(&events);
        e.Position = {x, y};
        e.PressPosition = {x, y};
        return e;
    }
    // Calls the handler directly, so the slider need not be selected for the move to reach it.
    void Move(MoveDirection dir) {
        AxisEventData e(&events);
        e.MoveDir = dir;
        slider.OnMove(e);
    }
};

// A range, an input and the value the slider should hold after clamping and rounding.
struct ValueCase {
    float Min, Max;
    bool Whole;
    float Input, Held;
};

// Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4, and -2.5 becomes -2. Clamping
// shows in 12.4, which ends at 10, and in -3, which ends at 0.
TEST_F(Sliders, ValuesAreClampedAndWholeNumbersRoundHalvesToEven) {
    for (const ValueCase& c :
         {ValueCase{0, 10, true, 2.5f, 2}, ValueCase{0, 10, true, 3.5f, 4},
          ValueCase{0, 10, true, 3.49f, 3}, ValueCase{0, 10, true, 0.5f, 0},
          ValueCase{-5, 5, true, -2.5f, -2}, ValueCase{-5, 5, true, -3.5f, -4},
          ValueCase{0, 10, true, 12.4f, 10}, ValueCase{0, 10, true, -3, 0},
          ValueCase{0, 1, false, 0.25f, 0.25f}, ValueCase{0, 1, false, 1.5f, 1}}) {
        // Rounding is off while the range changes, so the flag left by the previous row plays no
        // part in it.
        slider.setWholeNumbers(false);
        slider.setMinValue(c.Min);
        slider.setMaxValue(c.Max);
        slider.setWholeNumbers(c.Whole);
        slider.setValue(c.Input);
        EXPECT_FLOAT_EQ(slider.value(), c.Held)
            << c.Input << " in " << c.Min << ".." << c.Max << (c.Whole ? " whole" : "");
    }
}

// Of the three assignments only the first is reported: the second repeats 4, and the third asks
// for silence although the value does become 6, which is 0.6 of 0..10.
TEST_F(Sliders, OnlyRealChangesAreReportedAndNormalisedValuesMapTheRange) {
    slider.setMaxValue(10);
    slider.setValue(4);
    slider.setValue(4);
    slider.SetValueWithoutNotify(6);
    EXPECT_EQ(reported, std::vector<float>{4});
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.6f);
    slider.setNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);

    // Switching to whole numbers re-applies the value.
    slider.setWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider.value(), 2);
    // 2.5 rounds to 2, and since that is a real change it is reported as well.
    EXPECT_EQ(reported, (std::vector<float>{4, 2.5f, 2}));

    // An empty range has no width to divide by, so the normalised value is defined as 0.
    slider.setMaxValue(0);  // min and max equal
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0);
}

struct VisualCase {
    DirectionSlider Direction;
    Vector2 FillMin, FillMax, HandleMin, HandleMax;
};

// At a quarter of the range the fill runs from the side where the direction starts. RightToLeft
// starts at 1, so the fill covers 0.75..1 and the handle stands at 1 - 0.25 = 0.75. Across the
// axis both keep the full 0..1.
TEST_F(Sliders, TheFillAndHandleFollowTheValueAlongTheDirection) {
    for (const VisualCase& c : {
             VisualCase{DirectionSlider::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
             VisualCase{DirectionSlider::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
             VisualCase{DirectionSlider::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
             VisualCase{DirectionSlider::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
         }) {
        slider.setDirection(c.Direction);
        slider.setValue(0.25f);
        EXPECT_EQ(fill.AnchorMin(), c.FillMin) << int(c.Direction);
        EXPECT_EQ(fill.AnchorMax(), c.FillMax) << int(c.Direction);
        EXPECT_EQ(handle.AnchorMin(), c.HandleMin) << int(c.Direction);
        EXPECT_EQ(handle.AnchorMax(), c.HandleMax) << int(c.Direction);
        // Back to 0, so that setting 0.25 in the next row is a real change and not a repeat.
        slider.setValue(0);
    }
}

// A filled image carries the value in its fill amount, so the anchors must stay at full size;
// shrinking them too would show the value twice.
TEST_F(Sliders, AFilledFillImageShowsTheValueAsItsFillAmount) {
    fillImage.SetType(ImageType::Filled);
    slider.setValue(0.4f);
    EXPECT_FLOAT_EQ(fillImage.FillAmount(), 0.4f);
    EXPECT_EQ(fill.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill.AnchorMax(), Vector2(1, 1));
}

// Moving the anchors of its own rectangle would make the slider change its own size with its
// value, so such a part is dropped and reads back as null.
TEST_F(Sliders, AFillOrHandleThatIsTheSlidersOwnRectangleIsIgnored) {
    slider.setFillRect(&sliderRect);
    slider.setHandleRect(&sliderRect);
    EXPECT_EQ(slider.fillRect(), nullptr);
    EXPECT_EQ(slider.handleRect(), nullptr);
    slider.setValue(0.5f);
    EXPECT_EQ(sliderRect.AnchorMax(), Vector2(0, 0));  // untouched
}

struct MoveCase {
    const char* Name;
    DirectionSlider Direction;
    bool Whole;
    MoveDirection Move;
    float Expected;  // from 5 in 0..10
};

// In 0..10 a whole-number step is 1 and a tenth of the range is also 1, so both kinds land on 6 or
// 4. The arrow decides the side: a right move on a RightToLeft slider goes down to 4. A move
// across the axis leaves 5 alone.
TEST_F(Sliders, MovesAlongTheAxisStepTheValueTowardsTheArrow) {
    slider.setMaxValue(10);
    for (const MoveCase& c : {
             MoveCase{"right", DirectionSlider::LeftToRight, true, MoveDirection::Right, 6},
             MoveCase{"left", DirectionSlider::LeftToRight, true, MoveDirection::Left, 4},
             MoveCase{"reversed right", DirectionSlider::RightToLeft, true, MoveDirection::Right,
                      4},
             MoveCase{"reversed left", DirectionSlider::RightToLeft, true, MoveDirection::Left, 6},
             MoveCase{"tenth of the range", DirectionSlider::LeftToRight, false,
                      MoveDirection::Right, 6},
             MoveCase{"up", DirectionSlider::BottomToTop, true, MoveDirection::Up, 6},
             MoveCase{"reversed up", DirectionSlider::TopToBottom, true, MoveDirection::Up, 4},
             MoveCase{"reversed down", DirectionSlider::TopToBottom, false, MoveDirection::Down, 6},
             MoveCase{"across the axis", DirectionSlider::LeftToRight, true, MoveDirection::Up, 5},
         }) {
        slider.setWholeNumbers(c.Whole);
        slider.setDirection(c.Direction);
        // Every row starts from 5 again, whatever the row before left behind.
        slider.setValue(5);
        Move(c.Move);
        EXPECT_FLOAT_EQ(slider.value(), c.Expected) << c.Name;
    }
}

TEST_F(Sliders, AMoveNavigatesWhenANeighbourLiesThatWayOutsideAutomaticMode) {
    slider.setMaxValue(10);
    slider.setWholeNumbers(true);
    slider.setValue(5);
    // Stands to the right of the slider, so a plain search could find it. That gives the null
    // result for the automatic mode below its meaning.
    auto& right = Make<CustomSelectable>("Right", 600, 110);
    auto& above = Make<CustomSelectable>("Above", 200, 300);
    slider.Select();

    // Automatic: along the axis the value changes, never the selection.
    Move(MoveDirection::Right);
    EXPECT_FLOAT_EQ(slider.value(), 6);
    // Along its own axis an automatic slider reports no neighbour, which leaves the arrow free to
    // step the value.
    EXPECT_EQ(slider.FindSelectableOnRight(), nullptr);
    Move(MoveDirection::Up);  // across the axis: navigates
    EXPECT_EQ(events.CurrentSelectedGameObject(), &above.GetGameObject());

    // Explicit with a right target: the move navigates instead.
    slider.Select();
    engine::ui::events::Navigation nav;
    nav.Mode = NavigationMode::Explicit;
    nav.SelectOnRight = right.SelfRef<engine::ui::events::Selectable>();
    slider.SetNavigation(nav);
    Move(MoveDirection::Right);
    // Still 6: a move that navigates must not step the value too.
    EXPECT_FLOAT_EQ(slider.value(), 6);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &right.GetGameObject());
    slider.Select();
    Move(MoveDirection::Left);  // no left target: steps
    EXPECT_FLOAT_EQ(slider.value(), 5);
}

// The value starts at 0 with the handle at the left end, so x = 150 misses it and the press jumps
// to (150 - 100) / 200 = 0.25.
TEST_F(Sliders, APressBesideTheHandleJumpsThereAndDraggingFollowsThePointer) {
    auto press = Pointer(150, 110);  // a quarter along
    slider.OnPointerDown(press);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &slider.GetGameObject());

    auto drag = Pointer(250, 110);
    slider.OnDrag(drag);
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    // Points beyond either end are clamped to the range rather than ignored.
    drag.Position = {500, 110};
    slider.OnDrag(drag);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    drag.Position = {0, 110};
    slider.OnDrag(drag);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);

    slider.setDirection(DirectionSlider::RightToLeft);
    drag.Position = {150, 110};
    slider.OnDrag(drag);
    // The same point lies a quarter from the left, so with the direction reversed it stands for 1
    // - 0.25.
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

// The press records how far from the handle's centre it landed. Dragging to 225 then places the
// centre at 220, and (220 - 100) / 200 is 0.6; without the offset the value would be 0.625.
TEST_F(Sliders, APressOnTheHandleKeepsItsOffsetWhileDragging) {
    slider.setValue(0.5f);
    Layout();                        // the handle now spans x 190..210
    auto press = Pointer(205, 110);  // 5 units right of the handle's centre
    slider.OnPointerDown(press);
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);

    auto drag = Pointer(225, 110);
    slider.OnDrag(drag);
    EXPECT_FLOAT_EQ(slider.value(), 0.6f);  // moved by 20 of 200, not to the pointer
}

// Two refusals are tried in turn: the right button on a usable slider, then the left button on one
// that is not interactable.
TEST_F(Sliders, OnlyAnActiveInteractableSliderFollowsThePrimaryPointerWithoutAThreshold) {
    auto press = Pointer(150, 110);
    press.Button = InputButton::Right;
    slider.OnPointerDown(press);
    slider.OnDrag(press);
    slider.SetInteractable(false);
    press.Button = InputButton::Left;
    slider.OnPointerDown(press);
    slider.OnDrag(press);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_TRUE(reported.empty());

    // Checked first, because the expectation after the call means nothing if the flag was already
    // false.
    ASSERT_TRUE(press.UseDragThreshold);
    slider.OnInitializePotentialDrag(press);
    EXPECT_FALSE(press.UseDragThreshold);
}

// A change of axis swaps x and y, so 200 x 20 becomes 20 x 200 and the handle's (20, 0) becomes
// (0, 20). A change of sense on the same axis mirrors along it only.
TEST_F(Sliders, ChangingTheDirectionWithLayoutsTransposesOrMirrorsTheRectangles) {
    slider.SetDirection(DirectionSlider::BottomToTop, true);
    EXPECT_EQ(sliderRect.SizeDelta(), Vector2(20, 200));
    EXPECT_EQ(sliderRect.AnchoredPosition(), Vector2(100, 100));  // its own place is kept
    EXPECT_EQ(handle.SizeDelta(), Vector2(0, 20));
    EXPECT_EQ(handle.AnchorMin(), Vector2(0, 0));  // value 0, now along y
    EXPECT_EQ(handle.AnchorMax(), Vector2(1, 0));

    sliderRect.SetPivot({0.2f, 0.3f});
    slider.SetDirection(DirectionSlider::TopToBottom, true);
    // Mirrored along y, the pivot goes from 0.3 to 1 - 0.3 = 0.7, while x keeps its 0.2.
    EXPECT_EQ(sliderRect.Pivot(), Vector2(0.2f, 0.7f));
    EXPECT_EQ(handle.AnchorMin(), Vector2(0, 1));  // drawn reversed after the mirroring
    EXPECT_EQ(handle.AnchorMax(), Vector2(1, 1));

    const Vector2 size = sliderRect.SizeDelta();
    slider.SetDirection(DirectionSlider::LeftToRight, false);
    // The axis changes here too, but with false the rectangles keep their layout.
    EXPECT_EQ(sliderRect.SizeDelta(), size);
}

// The slider compares what the fill shows with the value it holds. The drawn 0.9 differs from
// 0.25, so it reports its own 0.25 and draws that again; the drawn value is not taken over.
TEST_F(Sliders, AfterAnAnimationWroteTheFillTheValueIsReportedWhenItDiffers) {
    slider.SetValueWithoutNotify(0.25f);
    fill.SetAnchorMax({0.9f, 1});  // an animation drew another value
    slider.OnDidApplyAnimationProperties();
    EXPECT_EQ(reported, std::vector<float>{0.25f});
    EXPECT_EQ(fill.AnchorMax(), Vector2(0.25f, 1));
    slider.OnDidApplyAnimationProperties();
    // The fill agrees with the value by now, so a second call adds no report.
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(Sliders, ThroughTheEventSystemASmallDragMovesTheValueAtOnce) {
    using engine::input::PointerEvent;
    using engine::input::PointerPhase;
    sliderRect.GetGameObject().AddComponent<Image>();  // the background takes the touches
    std::vector<engine::ui::canvas::GraphicRaycaster*> casters = {
        canvasObject.GetComponent<engine::ui::canvas::GraphicRaycaster>()};
    // The 2-pixel drag below proves something only while the usual threshold is larger than that.
    ASSERT_GT(events.PixelDragThreshold(), 2);

    events.Process(casters, {PointerEvent{0, PointerPhase::Down, {150, 110}, {}}}, {});
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    // 2 of 200 units is 0.01 of the range, which takes 0.25 to 0.26.
    events.Process(casters, {PointerEvent{0, PointerPhase::Drag, {152, 110}, {2, 0}}}, {});
    EXPECT_FLOAT_EQ(slider.value(), 0.26f);  // 2 pixels, below the usual drag threshold
    events.Process(casters, {PointerEvent{0, PointerPhase::Up, {152, 110}, {}}}, {});
    // The release changes nothing, so it adds no third report.
    EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.26f}));
}

TEST_F(Sliders, AResizedSliderDrawsItsValueAgainOnItsNextUpdate) {
    slider.setValue(0.5f);
    manager.Update(0.02f);         // the slider notes the size the fixture gave it
    fill.SetAnchorMax({0.9f, 1});  // drawn wrong behind the slider's back
    manager.Update(0.02f);
    EXPECT_EQ(fill.AnchorMax(), Vector2(0.9f, 1));  // same size: left alone

    // Only the size changes. The update notices it and draws the fill at 0.5 again, because
    // anchors are shares of the parent and do not depend on the new width.
    sliderRect.SetSizeDelta({300, 20});
    manager.Update(0.02f);
    EXPECT_EQ(fill.AnchorMax(), Vector2(0.5f, 1));
    EXPECT_EQ(reported, std::vector<float>{0.5f});  // re-drawing reports nothing
}

}  // namespace
}  // namespace ui::controls::testing
