// The controller state machine and the window operations built on it.
#include <gtest/gtest.h>

#include "tests/ui/framework/FrameworkFakes.h"

namespace ui::framework::testing {
namespace {

// Checks a controller as a stack of states: SetState records a state, Back drops the newest one,
// and ProcessState acts on the difference between the state now on top and the one applied before.
// The view and the controller write into one Trace, so a test compares the order of their entries
// as well as the entries themselves. The window tests then send states through several controllers
// at once. Fixture declares its trace first because the view and the controller are constructed
// with it.
struct Fixture {
    Trace trace;
    FakeView view{"V", trace, nullptr};
    FakeController controller{"V", trace};
    Fixture() { controller.View = view.Ref(); }

    void Apply(bool active, bool focus) {
        controller.SetState(UiControllerState(active, focus, 0));
        controller.ProcessState();
    }
};

TEST(UiController, EachBackUndoesExactlyOneSetState) {
    Fixture f;
    f.Apply(true, true);
    f.Apply(true, false);
    f.Apply(false, false);
    EXPECT_EQ(f.trace, (Trace{"V:show", "V:focus+", "V:focus-", "V:hide"}));
    EXPECT_EQ(f.controller.StateDepth(), 3u);

    f.trace.clear();
    // Leaves (true, true) and (true, false) on the stack. The new top is active but unfocused, so
    // the view is shown again without a focus entry.
    f.controller.Back();
    f.controller.ProcessState();
    EXPECT_EQ(f.trace, (Trace{"V:show"}));  // back to (active, unfocused)
    EXPECT_TRUE(f.controller.IsActive());
    EXPECT_FALSE(f.controller.InFocus());

    f.trace.clear();
    f.controller.Back();
    f.controller.ProcessState();
    EXPECT_EQ(f.trace, (Trace{"V:focus+"}));

    f.trace.clear();
    f.controller.Back();  // the last state undone: the default (hidden, unfocused)
    f.controller.ProcessState();
    EXPECT_EQ(f.trace, (Trace{"V:hide", "V:focus-"}));
    EXPECT_EQ(f.controller.StateDepth(), 0u);

    f.trace.clear();
    f.controller.Back();  // nothing left to undo
    f.controller.ProcessState();
    EXPECT_TRUE(f.trace.empty());
}

TEST(UiController, AStateEqualToThePresentOneDoesNothing) {
    Fixture f;
    f.controller.ProcessState();  // before any state: already inactive and unfocused
    f.Apply(false, false);
    EXPECT_TRUE(f.trace.empty());
    f.Apply(true, true);
    f.trace.clear();
    f.Apply(true, true);
    EXPECT_TRUE(f.trace.empty());
    EXPECT_TRUE(f.view.IsShow());
}

TEST(UiController, ReordersOnlyWhenActive) {
    Trace trace;
    FakeCanvas canvas;
    FakeView first("First", trace, &canvas);
    FakeView second("Second", trace, &canvas);
    FakeController controller("Second", trace);
    controller.View = second.Ref();

    controller.SetState(UiControllerState(false, false, 0));
    controller.ProcessStateOrder();
    EXPECT_EQ(canvas.Children, (std::vector<std::string>{"First", "Second"}));
    // Order 1 among two siblings is sibling index 0: drawn first, below the other.
    controller.SetState(UiControllerState(true, false, 1));
    controller.ProcessStateOrder();
    EXPECT_EQ(canvas.Children, (std::vector<std::string>{"Second", "First"}));
}

TEST(UiController, ADestroyedViewIsSkippedButTheHooksStillRun) {
    Fixture f;
    f.view.Destroy();
    // The view writes the show entry and the controller writes the focus entry, so with the view
    // gone only the second can appear.
    f.Apply(true, true);
    EXPECT_EQ(f.trace, (Trace{"V:focus+"}));  // no view show, the state still changed
    EXPECT_TRUE(f.controller.IsActive());
    EXPECT_TRUE(f.controller.GetUiElements().empty());
}

class FakeElement : public IUiElement {
public:
    FakeElement(std::string name, int id) : _name(std::move(name)), _id(id) {}
    std::string Name() const override { return _name; }
    int Id() const override { return _id; }
    void Highlight() override {}
    void Reset() override {}
    // Hands out a handle, not ownership: the pointer is paired with a watch on _lifetime, which
    // ends together with the element. The element itself must stay alive while a test reads
    // through the handle.
    engine::core::Ref<IUiElement> Ref() { return {this, _lifetime.Watch()}; }

private:
    std::string _name;
    int _id;
    engine::core::Lifetime _lifetime;
};

TEST(WindowBase, StatesCarryTheControllerIndexAndElementsConcatenateInOrder) {
    Trace trace;
    FakeCanvas canvas;
    FakeView a("A", trace, &canvas), b("B", trace, &canvas), c("C", trace, &canvas);
    FakeElement e1("one", 1), e2("two", 2), e3("three", 3);
    a.Elements = {e1.Ref()};
    // B is left without elements, so the joined list also has to pass over a controller that
    // contributes nothing.
    c.Elements = {e2.Ref(), e3.Ref()};
    std::vector<std::shared_ptr<IUiController>> controllers;
    for (FakeView* view : {&a, &b, &c}) {
        auto controller = std::make_shared<FakeController>(view->Name(), trace);
        controller->View = view->Ref();
        controllers.push_back(controller);
    }
    TestWindow window("W", controllers);
    window.AddControllers();
    // The controller index serves as the order, counted from the top. From A, B, C: A goes to
    // index 3 - 1 - 0 = 2, giving B, C, A; B goes to 1, giving C, B, A; C goes to 0, where it
    // already is.
    window.SetState(UiWindowState::IsActiveNotFocus);

    // All three reordered before any was shown; A (index 0) ends on top.
    EXPECT_EQ(canvas.Children, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(trace, (Trace{"A:show", "B:show", "C:show"}));

    std::vector<std::string> names;
    for (const auto& element : window.GetUiElements())
        names.push_back(element->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));

    trace.clear();
    // The controllers were shown without focus, so undoing that one state hides them and writes no
    // focus entry.
    window.Back();
    EXPECT_EQ(trace, (Trace{"A:hide", "B:hide", "C:hide"}));
}

TEST(WindowBase, HasBackIsFalseWhenAnyCheckingControllerRefuses) {
    Trace trace;
    auto plain = std::make_shared<FakeController>("P", trace);
    auto check = std::make_shared<RefusingController>("R", trace);
    TestWindow window("W", {plain, check});
    window.AddControllers();
    check->Allow = false;
    EXPECT_FALSE(window.HasBack());
    check->Allow = true;
    EXPECT_TRUE(window.HasBack());
    // A window whose controllers have no check of their own has nothing that could refuse, so it
    // can go back.
    TestWindow none("N", {plain});
    none.AddControllers();
    EXPECT_TRUE(none.HasBack());
}

}  // namespace
}  // namespace ui::framework::testing
