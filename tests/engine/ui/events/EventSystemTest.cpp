/*
 * Feeds scripted touches, moves and submits to the UI event system and checks which handlers run,
 * on which object and in what order. Recording components append a line per call to one log held
 * by the fixture; a test sends input through the scene helpers, then drains the log and compares
 * the full sequence. An extra, missing or reordered event therefore fails a test just as a wrong
 * one does. The fixture supplies two overlapping buttons, and most pointer positions are chosen to
 * hit one, the other, both or neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/events/EventHandlers.h"
#include "tests/engine/ui/events/UiTestScene.h"

namespace engine::ui::events {
namespace {

using core::Vector2;
using input::PointerPhase;
using testing::UiTestScene;

// Writes "<event> <object>" for every event it receives into a shared log.
class Recorder : public scene::Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler,
                 public IMoveHandler {
public:
    // The pointer is kept, not a copy of the log, so recorders on different objects write into one
    // sequence and the order between objects can be checked.
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& e) override {
        Note("click");
        // The count stays out of the log line, so an expected sequence reads the same whatever the
        // count; a test on counting looks at this field instead.
        LastClickCount = e.ClickCount;
    }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnSubmit(BaseEventData&) override { Note("submit"); }
    void OnMove(AxisEventData& e) override {
        // Indexed by the numeric value of MoveDir, so the order here must match that enum: a move
        // to the right has to have the value 2 to give "move-right".
        static const char* names[] = {"left", "up", "right", "down", "none"};
        Note(std::string("move-") + names[int(e.MoveDir)]);
    }
    int LastClickCount = 0;

protected:
    void Note(const std::string& what) { _log->push_back(what + " " + Name()); }

private:
    std::vector<std::string>* _log;
};

// A recorder that is also a drag handler.
class DragRecorder : public Recorder,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    explicit DragRecorder(std::vector<std::string>* log, bool noThreshold = false)
        : Recorder(log), _noThreshold(noThreshold) {}
    // Writes nothing to the log, so expected sequences show no line for it. Clearing the flag on
    // the event data at this stage is what lets a drag begin after a move shorter than the
    // threshold.
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (_noThreshold)
            e.UseDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    bool _noThreshold;
};

// GoogleTest builds a new fixture for each test, so the scene, the buttons and the log start fresh
// and no selection or press carries over.
class EventSystemTest : public ::testing::Test, public UiTestScene {
protected:
    // Two overlapping buttons: B is the later sibling, so it is drawn over A.
    EventSystemTest() {
        // A spans x from -110 to 10 and B from -10 to 110, both with y from -30 to 30. So x = 0
        // lies on both, x = -100 on A alone and x = 100 on B alone; changing a size or centre
        // shifts what the tests below hit.
        a = &Element("A", {-50, 0}, {120, 60});
        b = &Element("B", {50, 0}, {120, 60});
        a->AddComponent<Recorder>(&log);
        b->AddComponent<Recorder>(&log);
    }
    // Hands the log over and leaves it empty, so each check sees just the events since the
    // previous call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    using Log = std::vector<std::string>;

    Log log;
    scene::GameObject* a = nullptr;
    scene::GameObject* b = nullptr;
};

TEST_F(EventSystemTest, TheLaterSiblingIsHitFirstWhereTwoElementsOverlap) {
    std::vector<canvas::RaycastResult> hits;
    // The raycast is called directly, with no input frame before it, so the rects are laid out by
    // hand first.
    canvas->Layout(SCREEN);
    EventSystem::RaycastAll({canvasObject->GetComponent<canvas::GraphicRaycaster>()}, At(0, 0),
                            hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Object, b);
    EXPECT_EQ(hits[1].Object, a);

    // The same vector is passed again without being cleared: getting one hit after two shows that
    // RaycastAll replaces the old contents. The last point, y = 40, lies above both buttons, whose
    // top edge is at 30.
    EventSystem::RaycastAll({canvasObject->GetComponent<canvas::GraphicRaycaster>()}, At(-100, 0),
                            hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Object, a);
    EventSystem::RaycastAll({canvasObject->GetComponent<canvas::GraphicRaycaster>()}, At(0, 40),
                            hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, AnOverrideSortingCanvasIsHitBeforeLaterSiblingsOfLowerOrder) {
    auto& overlay = OverlayCanvas("Overlay", 5);
    overlay.GetTransform().SetSiblingIndex(0);  // first in the hierarchy, still on top
    auto& c = Element("C", {0, 0}, {40, 40}, &overlay);
    c.AddComponent<Recorder>(&log);
    Tap(At(0, 0));
    // The closing exit is part of each tap, because a lifted touch no longer hovers over anything.
    EXPECT_EQ(Take(), (Log{"enter C", "down C", "up C", "click C", "exit C"}));

    // Below the order of the canvas around it, the overlay loses the same point to B, the upper
    // one of the two buttons.
    overlay.GetComponent<canvas::Canvas>()->SetSortingOrder(-1);
    Tap(At(0, 0));
    EXPECT_EQ(Take(), (Log{"enter B", "down B", "up B", "click B", "exit B"}));
}

TEST_F(EventSystemTest, OfTwoRootCanvasesOfEqualOrderTheLaterOneIsOnTopHoweverManyElementsEachHas) {
    // A second root canvas, later in the scene, with one element over A and B.
    auto& hud = scene.CreateGameObject("Hud");
    hud.AddComponent<canvas::Canvas>();
    hud.AddComponent<canvas::GraphicRaycaster>();
    Element("Extra1", {150, 100}, {10, 10});  // more elements on the first canvas
    Element("Extra2", {150, 100}, {10, 10});
    // The first canvas now holds four elements and this one a single element. If positions within
    // a canvas were compared before the canvases themselves, the higher count could put B in front
    // of Top.
    Element("Top", {0, 0}, {40, 40}, &hud).AddComponent<Recorder>(&log);
    Tap(At(0, 0));
    EXPECT_EQ(Take(), (Log{"enter Top", "down Top", "up Top", "click Top", "exit Top"}));

    hud.GetComponent<canvas::Canvas>()->SetSortingOrder(-1);  // now drawn under the first
    Tap(At(0, 0));
    EXPECT_EQ(Take(), (Log{"enter B", "down B", "up B", "click B", "exit B"}));
}

TEST_F(EventSystemTest, ACanvasGroupThatDoesNotBlockRaycastsLetsTouchesThroughToWhatIsBehind) {
    auto& group = b->AddComponent<canvas::CanvasGroup>();
    // B drops out of the hits altogether, so A receives the whole sequence instead of the touch
    // being swallowed.
    group.SetBlocksRaycasts(false);
    Tap(At(0, 0));
    EXPECT_EQ(Take(), (Log{"enter A", "down A", "up A", "click A", "exit A"}));

    // The group covers children too, and non-target graphics never catch a touch.
    group.SetBlocksRaycasts(true);
    // The group blocks again by now, so it is the image's own flag that takes B out of the hits.
    b->GetComponent<canvas::Image>()->SetRaycastTarget(false);
    Tap(At(0, 0));
    EXPECT_EQ(Take(), (Log{"enter A", "down A", "up A", "click A", "exit A"}));
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverThePressedObject) {
    // The release belongs to the pressed object, so A gets the up although the pointer is over B
    // by then. A gets no click because the release is not over it, and B gets none because it was
    // never pressed.
    Down(At(-100, 0));
    Drag(At(100, 0));
    Up(At(100, 0));
    // Moving across fires hover changes; the release over B is no click for either.
    EXPECT_EQ(Take(), (Log{"enter A", "down A", "exit A", "enter B", "up A", "exit B"}));

    // Leaving the pressed object for a while does not spoil the click; what counts is where the
    // release happens.
    Down(At(100, 0));
    Drag(At(300, 0));  // off every element
    Drag(At(100, 0));  // and back before the release
    Up(At(100, 0));
    EXPECT_EQ(Take(), (Log{"enter B", "down B", "exit B", "enter B", "up B", "click B", "exit B"}));
}

TEST_F(EventSystemTest, QuickClicksOnTheSameObjectCountUp) {
    auto* rec = b->GetComponent<Recorder>();
    // The fixture's clock moves 0.5 s per frame: one frame holds both taps.
    Frame({{0, PointerPhase::Down, At(100, 0), {}},
           {0, PointerPhase::Up, At(100, 0), {}},
           {0, PointerPhase::Down, At(100, 0), {}},
           {0, PointerPhase::Up, At(100, 0), {}}});
    // The second click has the same clock time as the first, so the count goes on to 2.
    EXPECT_EQ(rec->LastClickCount, 2);
    // This tap falls in a later frame, at least 0.5 s on, which is too long a gap to continue the
    // series, so the count starts again at 1.
    Tap(At(100, 0));
    EXPECT_EQ(rec->LastClickCount, 1);
}

// One row of the threshold table: the distance moved to the right, whether the handler turns the
// threshold off, and whether a drag should begin. The name becomes the suffix of the test's name,
// so it must be unique and a valid identifier part.
struct DragCase {
    const char* name;
    float moveX;
    bool noThreshold;
    bool begins;
};

class DragThreshold : public EventSystemTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragThreshold, ADragBeginsOnceThePointerHasMovedFarEnoughFromThePress) {
    const DragCase& c = GetParam();
    // Set here so that the distances in the table do not depend on the default threshold.
    events->SetPixelDragThreshold(10);
    // A drag recorder in place of the plain one.
    b->GetComponent<Recorder>()->SetEnabled(false);
    // The plain recorder stays on B but is disabled; left enabled, it would log the pointer events
    // a second time.
    b->AddComponent<DragRecorder>(&log, c.noThreshold);
    Down(At(50, 0));
    // The furthest move ends at x = 80, still inside B, whose right edge is at 110. The release is
    // thus over the pressed object in every row, and a click is due whether or not a drag began.
    Drag(At(50 + c.moveX, 0));
    Up(At(50 + c.moveX, 0));
    Log expected = {"enter B", "down B"};
    // One move brings both the begin and the first drag. B is the pressed object and the drag
    // handler at once, so the press survives the drag and the click still comes, before the end.
    if (c.begins)
        expected.insert(expected.end(), {"begin B", "drag B", "up B", "click B", "end B"});
    else
        expected.insert(expected.end(), {"up B", "click B"});
    expected.push_back("exit B");
    EXPECT_EQ(Take(), expected);
}

// With a threshold of 10, a move of 9 is too short and a move of exactly 10 is enough, so the
// comparison includes the limit. The move of 1 begins a drag just because the handler cleared the
// threshold.
INSTANTIATE_TEST_SUITE_P(Moves, DragThreshold,
                         ::testing::Values(DragCase{"Below", 9.0f, false, false},
                                           DragCase{"AtThreshold", 10.0f, false, true},
                                           DragCase{"Beyond", 30.0f, false, true},
                                           DragCase{"ThresholdTurnedOff", 1.0f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, ADragThatBelongsToAnotherObjectReleasesThePressAndCancelsTheClick) {
    // A scroll area (drag handler) holding a button (press and click handler only).
    auto& list = Element("List", {0, -100}, {300, 80});
    list.AddComponent<DragRecorder>(&log);
    // Placed relative to the list, so its centre is at (0, -100) on the canvas and it spans x from
    // -30 to 30. The release at x = 26 is still over it, so a missing click can only come from the
    // drag.
    auto& item = Element("Item", {0, 0}, {60, 40}, &list);
    // Has no drag interface, so the drag goes to the list above it. It takes the press itself,
    // which is why the list logs no down although it handles presses too.
    class ClickOnly : public scene::Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
    public:
        explicit ClickOnly(Log* l) : _l(l) {}
        void OnPointerDown(PointerEventData&) override { _l->push_back("down Item"); }
        void OnPointerUp(PointerEventData&) override { _l->push_back("up Item"); }
        void OnPointerClick(PointerEventData&) override { _l->push_back("click Item"); }
        Log* _l;
    };
    item.AddComponent<ClickOnly>(&log);
    Down(At(0, -100));
    Drag(At(25, -100));
    Drag(At(26, -100));
    Up(At(26, -100));
    // The item's up comes when the drag begins, between the begin and the first drag, and the real
    // release brings it neither a second up nor a click.
    EXPECT_EQ(Take(), (Log{"enter List", "down Item", "begin List", "up Item", "drag List",
                           "drag List", "end List", "exit List"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowTheHierarchyBetweenTheOldAndTheNewObject) {
    auto& panel = Element("Panel", {0, 100}, {300, 80});
    panel.AddComponent<Recorder>(&log);
    auto& left = Element("Left", {-60, 0}, {60, 40}, &panel);
    auto& right = Element("Right", {60, 0}, {60, 40}, &panel);
    left.AddComponent<Recorder>(&log);
    right.AddComponent<Recorder>(&log);
    // Left spans x from -90 to -30 and Right from 30 to 90, so x = 0 lies in the gap where only
    // the panel is hit.
    Down(At(-60, 100));
    Drag(At(60, 100));  // sibling to sibling: the panel stays entered
    Drag(At(0, 100));   // onto the panel itself
    Drag(At(0, 200));   // off everything
    // Enter runs from the parent inwards and exit from the child outwards. The down goes to Left
    // alone, and there is no up because the touch is never lifted.
    EXPECT_EQ(Take(), (Log{"enter Panel", "enter Left", "down Left", "exit Left", "enter Right",
                           "exit Right", "exit Panel"}));
}

TEST_F(EventSystemTest, ASecondPressWithoutAReleaseEndsTheFirstWithoutAClick) {
    Down(At(-100, 0));
    Down(At(100, 0));  // the release of the first press was lost
    Up(At(100, 0));
    // The old press is closed completely, up and then exit, before B is entered, so the two
    // presses never mix.
    EXPECT_EQ(Take(), (Log{"enter A", "down A", "up A", "exit A", "enter B", "down B", "up B",
                           "click B", "exit B"}));
}

TEST_F(EventSystemTest, EachFingerKeepsItsOwnPress) {
    Frame({{0, PointerPhase::Down, At(-100, 0), {}}, {1, PointerPhase::Down, At(100, 0), {}}});
    EXPECT_NE(events->GetPointer(0), nullptr);
    // Lifting finger 1 removes that pointer's record alone; finger 0 stays pressed on A and still
    // gets its click one frame later.
    Frame({{1, PointerPhase::Up, At(100, 0), {}}});
    EXPECT_EQ(events->GetPointer(1), nullptr);
    Frame({{0, PointerPhase::Up, At(-100, 0), {}}});
    EXPECT_EQ(Take(), (Log{"enter A", "down A", "enter B", "down B", "up B", "click B", "exit B",
                           "up A", "click A", "exit A"}));
    EXPECT_EQ(events->GetPointer(0), nullptr);
}

TEST_F(EventSystemTest, SelectionMovesWithDeselectFirstAndAPressElsewhereDropsIt) {
    events->SetSelectedGameObject(a);
    events->SetSelectedGameObject(b);
    EXPECT_EQ(events->CurrentSelectedGameObject(), b);
    events->SetSelectedGameObject(b);  // the same object again: nothing
    EXPECT_EQ(Take(), (Log{"select A", "deselect A", "select B"}));

    Tap(At(0, 120));  // a press over nothing
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(Take(), (Log{"deselect B"}));

    events->SetSelectedGameObject(a);
    // Destroying an object that is not selected must leave the selection on A. The fixture's b
    // must not be used after this.
    manager.RequestDestroy(*b);
    manager.EndOfFrame();
    events->SetSelectedGameObject(a);
    EXPECT_EQ(events->CurrentSelectedGameObject(), a);
    manager.RequestDestroy(*a);
    manager.EndOfFrame();
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);  // never a dangling object
}

TEST_F(EventSystemTest,
       MoveAndSubmitGoToTheSelectedObjectAndAMoveWithNothingSelectedPicksTheFirst) {
    Move({1, 0});
    Submit();
    EXPECT_TRUE(Take().empty());

    // This only names a candidate. The next move is used up by selecting A, so the log has no
    // "move-down A" for it.
    events->SetFirstSelected(a);
    Move({0, -1});
    EXPECT_EQ(Take(), (Log{"select A"}));
    // The recorder merely logs a move, so the selection stays on A through all four directions.
    Move({1, 0});
    Move({0, 1});
    Move({-1, 0});
    Move({0, -1});
    Submit();
    EXPECT_EQ(Take(), (Log{"move-right A", "move-up A", "move-left A", "move-down A", "submit A"}));
}

TEST_F(EventSystemTest, TheMostRecentlyEnabledEventSystemIsCurrent) {
    EXPECT_EQ(EventSystem::Current(), events);
    auto& second = scene.CreateGameObject("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), &second);
    // Disabling the newest system hands the role back to the earlier one, which has stayed enabled
    // throughout.
    second.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), events);
}

}  // namespace
}  // namespace engine::ui::events
