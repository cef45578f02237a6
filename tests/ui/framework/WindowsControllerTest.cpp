// The window stack: which windows are shown, hidden and focused, and which signals fire,
// for each sequence of open and back requests.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "tests/ui/framework/FrameworkFakes.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/framework/WindowsController.h"

namespace ui::framework::testing {
namespace {

// Runs window stacks against a table of cases and then tests a few situations the table cannot
// express, such as opening by type, warnings, return values, disposal and nested opens. For a
// case, Layers turns the WindowSpecs into fake views, controllers and windows and puts one
// WindowsController on each layer of a shared bus. Apply sends a Step as a request, and the test
// compares what it caused. Views, controllers and signal subscribers write into the same Trace, so
// the order between hiding, focusing and signals is checked too. The trace has to be cleared
// between steps, while the stacks carry over from one step to the next.
enum class Kind { Plain, NoneHidden, PopUp, NoneHiddenPopUp, NoneBack, Refusing };

// The defaults let {"Main"} stand for a plain window on the Local layer with a single view called
// Main. The table fills the fields by position, so their order matters.
struct WindowSpec {
    std::string Name;
    Kind WindowKind = Kind::Plain;
    EWindowLayer Layer = EWindowLayer::Local;
    std::vector<std::string> Views = {};  // empty: one view named after the window
};

enum class Op { Open, Back, OpenRoot, Reset };

// One request and what it must cause. The table fills it by position and may leave out trailing
// fields; a left-out field keeps its default, which for some fields means "not checked" and for
// Expected means "nothing may happen".
struct Step {
    Op Operation;
    std::string Target = "";  // the window name for Open
    EWindowLayer Layer = EWindowLayer::Local;
    // Compared after each step without exception, so an empty list demands that the request leaves
    // no entry. A refused Back is written this way.
    Trace Expected = {};
    std::vector<std::string> Stack = {};  // the layer's stack afterwards, top first
    std::optional<std::string> CurrentName = std::nullopt;  // checked when set
    std::vector<std::string> DrawOrder = {};                // bottom to top; checked when set
};

// Name also becomes part of the test name, so it must be unique in the table and hold only
// characters that GoogleTest accepts there, such as letters and digits.
struct StackCase {
    std::string Name;
    std::vector<WindowSpec> Windows;
    std::vector<Step> Steps;
};

/// A bus with the window signals of every layer declared, whose close, active and focus
/// signals are written into the trace ("close X", "active X", "focused X").
struct TracedBus {
    // The handlers keep a reference to the trace, so the trace must outlive the subscriptions. An
    // entry names the window but not the layer; a case that uses two layers therefore needs
    // different window names to tell them apart.
    explicit TracedBus(Trace& trace) {
        for (auto layer : {EWindowLayer::Local, EWindowLayer::Project, EWindowLayer::Cheat}) {
            for (auto& d : SignalExtensions::DeclareWindowSignals(bus, layer))
                declarations.push_back(d);
            bus.Subscribe<SignalCloseWindow>(layer,
                                             [&trace](const SignalCloseWindow& s) {
                                                 trace.push_back("close " + s.Window->Name());
                                             })
                .AddTo(subscriptions);
            bus.Subscribe<SignalActiveWindow>(layer,
                                              [&trace](const SignalActiveWindow& s) {
                                                  trace.push_back("active " + s.Window->Name());
                                              })
                .AddTo(subscriptions);
            bus.Subscribe<SignalFocusWindow>(layer,
                                             [&trace](const SignalFocusWindow& s) {
                                                 trace.push_back("focused " + s.Window->Name());
                                             })
                .AddTo(subscriptions);
        }
    }

    // Must stay above bus, which is bound to the object this pointer owns. Members are destroyed
    // in reverse order, so the subscriptions go first, then the declarations, and this owner of
    // the bus last.
    std::shared_ptr<engine::signals::SignalBus> shared =
        std::make_shared<engine::signals::SignalBus>();
    // The same bus as a plain reference, for calls that take one; the WindowsController is given
    // the shared pointer instead.
    engine::signals::SignalBus& bus = *shared;
    std::vector<engine::rx::Disposable> declarations;
    engine::rx::CompositeDisposable subscriptions;
};

// Turns a Kind into a window type. The kinds differ by the marker interfaces mixed into
// TestWindow, so the stack has to recognise them by type, not by a value stored in the window.
std::shared_ptr<TestWindow> MakeWindow(const std::string& name, Kind kind,
                                       std::vector<std::shared_ptr<IUiController>> c) {
    switch (kind) {
        case Kind::Plain:
        // A refusing window is an ordinary TestWindow. The refusal comes from its controllers,
        // which Layers creates as RefusingController.
        case Kind::Refusing:
            return std::make_shared<TestWindow>(name, std::move(c));
        case Kind::NoneHidden:
            return std::make_shared<MarkedWindow<INoneHidden>>(name, std::move(c));
        case Kind::PopUp:
            return std::make_shared<MarkedWindow<IPopUp>>(name, std::move(c));
        // Both markers apply together. In the table such a pop-up stays visible when another
        // pop-up opens above it, where a plain pop-up would be hidden, yet it is hidden when a
        // full window opens over the whole group.
        case Kind::NoneHiddenPopUp:
            return std::make_shared<MarkedWindow<IPopUp, INoneHidden>>(name, std::move(c));
        case Kind::NoneBack:
            return std::make_shared<MarkedWindow<INoneBack>>(name, std::move(c));
    }
    // Not reached for the listed kinds, since each case above returns. A new Kind needs its own
    // case, or the caller would use a null window.
    return nullptr;
}

// Builds the complete setting for one case: windows are first grouped by layer, then each layer
// gets its state and its controller. The members are shared by all layers, so a trace or a draw
// order covers the whole case.
struct Layers {
    explicit Layers(const std::vector<WindowSpec>& windows) {
        std::map<EWindowLayer, std::vector<std::shared_ptr<IWindow>>> perLayer;
        for (const auto& w : windows) {
            // Works on a copy because the window name is added when the spec lists no views, and
            // the specs are const.
            std::vector<std::string> viewNames = w.Views;
            if (viewNames.empty())
                viewNames.push_back(w.Name);
            std::vector<std::shared_ptr<IUiController>> controllers;
            for (const auto& viewName : viewNames) {
                // All views join the same canvas in the order they are created. That gives the
                // starting draw order: windows as listed, and within a window the views as listed.
                auto view = std::make_unique<FakeView>(viewName, trace, &canvas);
                // Every controller of a refusing window is a RefusingController. The table expects
                // a refusal without setting Allow, so refusing is its behaviour from the start.
                std::shared_ptr<FakeController> controller =
                    w.WindowKind == Kind::Refusing
                        ? std::make_shared<RefusingController>(viewName, trace)
                        : std::make_shared<FakeController>(viewName, trace);
                // Must come before the view is moved into the list, because the move leaves the
                // local pointer null. Keeping views behind unique_ptr also keeps their addresses
                // fixed while the vector grows.
                controller->View = view->Ref();
                views.push_back(std::move(view));
                controllers.push_back(controller);
            }
            // This controllers is the local vector of UI controllers. It hides the member of the
            // same name, which holds the WindowsControllers and is filled in the loop below.
            auto window = MakeWindow(w.Name, w.WindowKind, std::move(controllers));
            window->AddControllers();
            perLayer[w.Layer].push_back(window);
        }
        // Covers all three layers even if a case uses one. Indexing perLayer creates an empty list
        // for a layer without windows, so a step can address that layer and meet a controller that
        // knows no window.
        for (auto layer : {EWindowLayer::Local, EWindowLayer::Project, EWindowLayer::Cheat}) {
            states[layer] = std::make_shared<WindowState>();
            controllers[layer] = std::make_unique<WindowsController>(
                container, traced.shared, perLayer[layer], states[layer], layer);
            // Comes after the tracing subscriptions, which the TracedBus member made before this
            // constructor body began. From here on, requests sent on this layer reach the
            // controller.
            controllers[layer]->Initialize();
        }
    }

    // Keeps the order of Windows(), which is top first: after opening Main and then Pop the result
    // is {"Pop", "Main"}. A window opened twice is listed twice.
    std::vector<std::string> StackNames(EWindowLayer layer) const {
        std::vector<std::string> names;
        for (const auto& window : controllers.at(layer)->Windows())
            names.push_back(window->Name());
        return names;
    }

    // The order of these members matters. The trace precedes the bus that is constructed with it,
    // and the controllers come last, so they are destroyed before the views, container and bus
    // they were given.
    Trace trace;
    TracedBus traced{trace};
    engine::di::Container container;  // binds nothing: these stacks open by name only
    FakeCanvas canvas;
    std::vector<std::unique_ptr<FakeView>> views;
    std::map<EWindowLayer, std::shared_ptr<WindowState>> states;
    std::map<EWindowLayer, std::unique_ptr<WindowsController>> controllers;
};

// Requests go through the bus, as game code sends them; Reset has no signal.
void Apply(Layers& layers, const Step& step) {
    auto& bus = layers.traced.bus;
    // Target is read for Open alone; the other operations act on whatever is on top of the layer's
    // stack.
    switch (step.Operation) {
        case Op::Open:
            SignalExtensions::OpenWindow(bus, step.Target, step.Layer);
            break;
        case Op::Back:
            SignalExtensions::BackWindow(bus, step.Layer);
            break;
        case Op::OpenRoot:
            bus.Fire(SignalOpenRootWindow{}, step.Layer);
            break;
        case Op::Reset:
            // The result is dropped here, so a table case sees a refused reset only through the
            // trace and the remaining stack. The return value has its own test below.
            layers.controllers.at(step.Layer)->Reset();
            break;
    }
}

const EWindowLayer L = EWindowLayer::Local;
const EWindowLayer P = EWindowLayer::Project;

// The cases spell out the rules of the stack. A full window hides what is visible below it, bottom
// first, unless the window below is marked INoneHidden; a pop-up takes just the focus from a full
// window but hides an unmarked pop-up. Back undoes this: the closing window is hidden, loses focus
// and fires its close signal before the lower ones return. With Base, Keep, Top and Full stacked,
// closing Full shows Base, then Top with focus, then Keep. Windows already hidden write no second
// hide entry, so Full over High over Low hides High alone.
const std::vector<StackCase> CASES = {
    {"PopUpOverWindowKeepsItVisibleButUnfocused",
     {{"Main"}, {"Pop", Kind::PopUp}},
     {
         {Op::Open,
          "Main",
          L,
          {"Main:show", "Main:focus+", "active Main", "focused Main"},
          {"Main"},
          "Main"},
         {Op::Open,
          "Pop",
          L,
          {"Main:focus-", "Pop:show", "Pop:focus+", "active Pop", "focused Pop"},
          {"Pop", "Main"},
          "Pop"},
         {Op::Back,
          "",
          L,
          {"Pop:hide", "Pop:focus-", "close Pop", "Main:focus+", "active Main", "focused Main"},
          {"Main"},
          "Main"},
     }},
    {"WindowOverWindowHidesTheLowerOne",
     {{"A"}, {"B"}},
     {
         {Op::Open, "A", L, {"A:show", "A:focus+", "active A", "focused A"}, {"A"}},
         {Op::Open,
          "B",
          L,
          {"A:hide", "A:focus-", "B:show", "B:focus+", "active B", "focused B"},
          {"B", "A"},
          "B"},
         {Op::Back,
          "",
          L,
          {"B:hide", "B:focus-", "close B", "A:show", "A:focus+", "active A", "focused A"},
          {"A"},
          "A"},
     }},
    {"NoneHiddenWindowStaysVisibleUnderAnother",
     {{"Hud", Kind::NoneHidden}, {"Menu"}},
     {
         {Op::Open, "Hud", L, {"Hud:show", "Hud:focus+", "active Hud", "focused Hud"}},
         {Op::Open,
          "Menu",
          L,
          {"Hud:focus-", "Menu:show", "Menu:focus+", "active Menu", "focused Menu"},
          {"Menu", "Hud"}},
         {Op::Back,
          "",
          L,
          {"Menu:hide", "Menu:focus-", "close Menu", "Hud:focus+", "active Hud", "focused Hud"},
          {"Hud"},
          "Hud"},
     }},
    {"WindowOverBaseAndTwoPopUpsRestoresAllThree",
     {{"Base"}, {"Keep", Kind::NoneHiddenPopUp}, {"Top", Kind::PopUp}, {"Full"}},
     {
         {Op::Open, "Base", L, {"Base:show", "Base:focus+", "active Base", "focused Base"}},
         {Op::Open,
          "Keep",
          L,
          {"Base:focus-", "Keep:show", "Keep:focus+", "active Keep", "focused Keep"}},
         {Op::Open,
          "Top",
          L,
          {"Keep:focus-", "Top:show", "Top:focus+", "active Top", "focused Top"},
          {"Top", "Keep", "Base"}},
         {Op::Open,
          "Full",
          L,
          {"Base:hide", "Keep:hide", "Top:hide", "Top:focus-", "Full:show", "Full:focus+",
           "active Full", "focused Full"},
          {"Full", "Top", "Keep", "Base"},
          "Full"},
         {Op::Back,
          "",
          L,
          {"Full:hide", "Full:focus-", "close Full", "Base:show", "Top:show", "Top:focus+",
           "Keep:show", "active Top", "focused Top"},
          {"Top", "Keep", "Base"},
          "Top"},
         {Op::Back,
          "",
          L,
          {"Top:hide", "Top:focus-", "close Top", "Keep:focus+", "active Keep", "focused Keep"},
          {"Keep", "Base"},
          "Keep"},
         {Op::Back,
          "",
          L,
          {"Keep:hide", "Keep:focus-", "close Keep", "Base:focus+", "active Base", "focused Base"},
          {"Base"},
          "Base"},
     }},
    {"PopUpHiddenByALaterPopUpStaysHiddenUntilThatOneCloses",
     {{"Base"}, {"Low", Kind::PopUp}, {"High", Kind::PopUp}, {"Full"}},
     {
         {Op::Open, "Base", L, {"Base:show", "Base:focus+", "active Base", "focused Base"}},
         {Op::Open,
          "Low",
          L,
          {"Base:focus-", "Low:show", "Low:focus+", "active Low", "focused Low"}},
         {Op::Open,
          "High",
          L,
          {"Low:hide", "Low:focus-", "High:show", "High:focus+", "active High", "focused High"}},
         {Op::Open,
          "Full",
          L,
          {"Base:hide", "High:hide", "High:focus-", "Full:show", "Full:focus+", "active Full",
           "focused Full"}},
         {Op::Back,
          "",
          L,
          {"Full:hide", "Full:focus-", "close Full", "Base:show", "High:show", "High:focus+",
           "active High", "focused High"},
          {"High", "Low", "Base"},
          "High"},
         {Op::Back,
          "",
          L,
          {"High:hide", "High:focus-", "close High", "Low:show", "Low:focus+", "active Low",
           "focused Low"},
          {"Low", "Base"},
          "Low"},
     }},
    {"WindowOverPopUpsOnlyLeavesEveryPopUpRestoredOnce",
     {{"Low", Kind::PopUp}, {"High", Kind::PopUp}, {"Full"}},
     {
         {Op::Open, "Low", L, {"Low:show", "Low:focus+", "active Low", "focused Low"}},
         {Op::Open,
          "High",
          L,
          {"Low:hide", "Low:focus-", "High:show", "High:focus+", "active High", "focused High"}},
         {Op::Open,
          "Full",
          L,
          {"High:hide", "High:focus-", "Full:show", "Full:focus+", "active Full", "focused Full"}},
         {Op::Back,
          "",
          L,
          {"Full:hide", "Full:focus-", "close Full", "High:show", "High:focus+", "active High",
           "focused High"},
          {"High", "Low"},
          "High"},
         // Low was covered twice (by High, then by Full) and is uncovered twice: visible now.
         {Op::Back,
          "",
          L,
          {"High:hide", "High:focus-", "close High", "Low:show", "Low:focus+", "active Low",
           "focused Low"},
          {"Low"},
          "Low"},
         {Op::Back, "", L, {"Low:hide", "Low:focus-", "close Low"}, {}, "Low"},
     }},
    {"SameWindowOpenedTwiceNeedsTwoBacks",
     {{"A"}},
     {
         {Op::Open, "A", L, {"A:show", "A:focus+", "active A", "focused A"}, {"A"}},
         {Op::Open,
          "A",
          L,
          {"A:hide", "A:focus-", "A:show", "A:focus+", "active A", "focused A"},
          {"A", "A"}},
         {Op::Back,
          "",
          L,
          {"A:hide", "A:focus-", "close A", "A:show", "A:focus+", "active A", "focused A"},
          {"A"}},
         // The last window closes with only the close signal; its name stays current.
         {Op::Back, "", L, {"A:hide", "A:focus-", "close A"}, {}, "A"},
         {Op::Back, "", L, {}, {}, "A"},
     }},
    {"NoneBackWindowRefusesBackButNotThePopUpAboveIt",
     {{"Menu", Kind::NoneBack}, {"Ask", Kind::PopUp}},
     {
         {Op::Open, "Menu", L, {"Menu:show", "Menu:focus+", "active Menu", "focused Menu"}},
         {Op::Back, "", L, {}, {"Menu"}, "Menu"},
         {Op::Open,
          "Ask",
          L,
          {"Menu:focus-", "Ask:show", "Ask:focus+", "active Ask", "focused Ask"}},
         {Op::Back,
          "",
          L,
          {"Ask:hide", "Ask:focus-", "close Ask", "Menu:focus+", "active Menu", "focused Menu"},
          {"Menu"}},
         {Op::Back, "", L, {}, {"Menu"}},
     }},
    {"ControllerThatHasNoBackRefusesTheBackRequest",
     {{"Base"}, {"Question", Kind::Refusing}},
     {
         {Op::Open, "Base", L, {"Base:show", "Base:focus+", "active Base", "focused Base"}},
         {Op::Open,
          "Question",
          L,
          {"Base:hide", "Base:focus-", "Question:show", "Question:focus+", "active Question",
           "focused Question"}},
         {Op::Back, "", L, {}, {"Question", "Base"}, "Question"},
     }},
    {"FirstControllerIsDrawnAboveTheLaterOnes",
     {{"Back", Kind::NoneHidden}, {"Hud", Kind::Plain, L, {"Buttons", "Touchpad"}}},
     {
         {Op::Open,
          "Back",
          L,
          {"Back:show", "Back:focus+", "active Back", "focused Back"},
          {"Back"},
          "Back",
          {"Buttons", "Touchpad", "Back"}},
         {Op::Open,
          "Hud",
          L,
          {"Back:focus-", "Buttons:show", "Buttons:focus+", "Touchpad:show", "Touchpad:focus+",
           "active Hud", "focused Hud"},
          {"Hud", "Back"},
          "Hud",
          {"Back", "Touchpad", "Buttons"}},
     }},
    {"ProjectAndLocalStacksAreIndependent",
     {{"Level"}, {"Black", Kind::Plain, P}, {"Pause"}},
     {
         {Op::Open,
          "Level",
          L,
          {"Level:show", "Level:focus+", "active Level", "focused Level"},
          {"Level"},
          "Level"},
         {Op::Open,
          "Black",
          P,
          {"Black:show", "Black:focus+", "active Black", "focused Black"},
          {"Black"},
          "Black"},
         // A Local window is unknown to the Project stack, and the reverse.
         {Op::Open, "Pause", P, {}, {"Black"}, "Black"},
         {Op::Open, "Black", L, {}, {"Level"}, "Level"},
         {Op::Back, "", P, {"Black:hide", "Black:focus-", "close Black"}, {}, "Black"},
         {Op::Open,
          "Pause",
          L,
          {"Level:hide", "Level:focus-", "Pause:show", "Pause:focus+", "active Pause",
           "focused Pause"},
          {"Pause", "Level"},
          "Pause"},
     }},
    {"OpenRootClosesDownToTheBottomWindow",
     {{"Base"}, {"Pop", Kind::PopUp}, {"Full"}},
     {
         {Op::Open, "Base", L, {"Base:show", "Base:focus+", "active Base", "focused Base"}},
         {Op::Open,
          "Pop",
          L,
          {"Base:focus-", "Pop:show", "Pop:focus+", "active Pop", "focused Pop"}},
         {Op::Open,
          "Full",
          L,
          {"Base:hide", "Pop:hide", "Pop:focus-", "Full:show", "Full:focus+", "active Full",
           "focused Full"}},
         {Op::OpenRoot,
          "",
          L,
          {"Full:hide", "Full:focus-", "close Full", "Base:show", "Pop:show", "Pop:focus+",
           "active Pop", "focused Pop", "Pop:hide", "Pop:focus-", "close Pop", "Base:focus+",
           "active Base", "focused Base"},
          {"Base"},
          "Base"},
         {Op::OpenRoot, "", L, {}, {"Base"}},
     }},
    {"OpenRootAndResetStopAtAWindowThatRefuses",
     {{"Menu", Kind::NoneBack}, {"Question", Kind::Refusing}, {"Pop", Kind::PopUp}},
     {
         {Op::Open, "Menu", L, {"Menu:show", "Menu:focus+", "active Menu", "focused Menu"}},
         {Op::Open,
          "Question",
          L,
          {"Menu:hide", "Menu:focus-", "Question:show", "Question:focus+", "active Question",
           "focused Question"}},
         {Op::Open,
          "Pop",
          L,
          {"Question:focus-", "Pop:show", "Pop:focus+", "active Pop", "focused Pop"}},
         {Op::OpenRoot,
          "",
          L,
          {"Pop:hide", "Pop:focus-", "close Pop", "Question:focus+", "active Question",
           "focused Question"},
          {"Question", "Menu"},
          "Question"},
         {Op::Reset, "", L, {}, {"Question", "Menu"}, "Question"},
     }},
    {"ResetClosesEveryWindowUntilTheNoneBackOne",
     {{"Menu", Kind::NoneBack}, {"Opts"}, {"Pop", Kind::PopUp}},
     {
         {Op::Open, "Menu", L, {"Menu:show", "Menu:focus+", "active Menu", "focused Menu"}},
         {Op::Open,
          "Opts",
          L,
          {"Menu:hide", "Menu:focus-", "Opts:show", "Opts:focus+", "active Opts", "focused Opts"}},
         {Op::Open,
          "Pop",
          L,
          {"Opts:focus-", "Pop:show", "Pop:focus+", "active Pop", "focused Pop"}},
         {Op::Reset,
          "",
          L,
          {"Pop:hide", "Pop:focus-", "close Pop", "Opts:focus+", "active Opts", "focused Opts",
           "Opts:hide", "Opts:focus-", "close Opts", "Menu:show", "Menu:focus+", "active Menu",
           "focused Menu"},
          {"Menu"},
          "Menu"},
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StackCase. A failure then prints the case name in place of the raw bytes of the struct.
void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.Name;
}

// Makes each table row a test of its own. The body builds fresh Layers per row, so no window or
// state passes from one case to another.
class WindowStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(WindowStackTest, ShowsHidesFocusesAndSignalsInOrder) {
    const StackCase& c = GetParam();
    engine::core::LogCapture log;  // the refused and unknown requests warn
    // Built once per case, not per step, because a step relies on the stack the earlier steps left
    // behind. Reordering the steps of a case therefore changes its meaning.
    Layers layers(c.Windows);
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
        const Step& step = c.Steps[i];
        // The index counts from zero, so "step 2" in a failure message is the third step of the
        // case.
        SCOPED_TRACE("step " + std::to_string(i));
        // Drops the entries of the earlier steps, so Expected lists just what this request caused.
        layers.trace.clear();
        Apply(layers, step);
        // Compares the whole list, so an extra entry, a missing one or a changed order all fail.
        // Closing a pop-up over Main, for example, must finish "Pop:hide", "Pop:focus-" and "close
        // Pop" before "Main:focus+" appears.
        EXPECT_EQ(layers.trace, step.Expected);
        // An open never leaves the stack empty, so an empty expectation there means "not
        // given"; after the other operations it means the stack must be empty.
        if (!step.Stack.empty() || step.Operation != Op::Open) {
            EXPECT_EQ(layers.StackNames(step.Layer), step.Stack);
        }
        // The current name is not simply the top of the stack. When Back closes the last window
        // the stack becomes empty but the name stays, so such a step expects {} together with "A".
        if (step.CurrentName) {
            EXPECT_EQ(layers.states.at(step.Layer)->CurrentWindowName(), step.CurrentName);
        }
        // Worked through for the Hud case: opening Back leaves Buttons, Touchpad, Back. Opening
        // Hud moves Buttons, order 0, to index 3 - 1 - 0 = 2, giving Touchpad, Back, Buttons; then
        // Touchpad, order 1, to index 1, giving Back, Touchpad, Buttons. The last entry is drawn
        // on top.
        if (!step.DrawOrder.empty()) {
            EXPECT_EQ(layers.canvas.Children, step.DrawOrder);
        }
    }
}

// The lambda names each test after its case instead of a running number, so a single case can be
// picked with a test filter and keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(EdgeCases, WindowStackTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.Name; });

// A type of its own, since the open request by type is resolved in the container through the
// window's class and TestWindow would not tell two windows apart.
class SettingsWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
};
// Never bound in the container, so resolving it has to fail. The test searches the error text for
// this class name, so renaming the class means changing that check too.
class UnboundWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
};

TEST(WindowsController, OpensByTypeAndFailsForATypeNotRegistered) {
    Trace trace;
    TracedBus traced(trace);
    auto state = std::make_shared<WindowState>();
    auto settings =
        std::make_shared<SettingsWindow>("Settings", std::vector<std::shared_ptr<IUiController>>{});
    engine::di::Container container;
    // Binds the same instance that the controller receives in its window list, so the window found
    // by type can be compared by pointer with the one on the stack.
    container.BindInterfacesAndSelfTo<SettingsWindow>().FromInstance(settings);
    WindowsController controller(container, traced.shared, {settings}, state, EWindowLayer::Local);
    controller.Initialize();
    SignalExtensions::OpenWindow<SettingsWindow>(traced.bus);
    // ASSERT rather than EXPECT: front() on the next line is undefined for an empty container, so
    // the test must stop here if the open failed.
    ASSERT_EQ(controller.Windows().size(), 1u);
    EXPECT_EQ(controller.Windows().front(), settings);

    trace.clear();
    try {
        // The error travels through the bus back to the code that sent the request, which is why
        // the try block stands around the signal call.
        SignalExtensions::OpenWindow<UnboundWindow>(traced.bus);
        FAIL() << "opening an unregistered type must throw";
    } catch (const engine::di::ResolveError& e) {
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // that the message starts with this prefix.
        EXPECT_EQ(std::string(e.what()).rfind("[Container] ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("UnboundWindow"), std::string::npos) << e.what();
    }
    // The failed request must leave no half-finished change: Settings is still the one open
    // window, and no close, active or focus signal was fired.
    EXPECT_EQ(controller.Windows().size(), 1u);
    EXPECT_TRUE(trace.empty());
}

TEST(WindowsController, AnOpenRequestNamingNoWindowIsIgnoredWithAWarning) {
    Layers layers({{"Main"}});
    layers.controllers.at(L)->Open(SignalOpenWindow(std::string("Main")));
    layers.trace.clear();
    // Starts after the successful open, so the captured entries belong to the misspelled request
    // alone.
    engine::core::LogCapture log;
    layers.controllers.at(L)->Open(SignalOpenWindow(std::string("main")));  // case matters
    EXPECT_TRUE(layers.trace.empty());
    EXPECT_EQ(layers.StackNames(L), (std::vector<std::string>{"Main"}));
    // Comparing the whole list checks the wording and also that exactly one warning was written
    // for the request.
    EXPECT_EQ(log.Texts(engine::core::LogLevel::Warning),
              (std::vector<std::string>{"[WindowsController] No window named \"main\" is "
                                        "registered on layer Local; the open request is "
                                        "ignored"}));
}

TEST(WindowsController, OpenRootAndResetReportARefusalAndStop) {
    Layers layers({{"Menu", Kind::NoneBack}, {"Pop", Kind::PopUp}});
    auto& controller = *layers.controllers.at(L);
    controller.Open(SignalOpenWindow(std::string("Menu")));
    controller.Open(SignalOpenWindow(std::string("Pop")));
    engine::core::LogCapture log;
    // Closes Pop and stops at the bottom window. Menu is never asked to go back, so its INoneBack
    // marker causes neither a refusal nor a warning.
    EXPECT_TRUE(controller.OpenRoot());
    EXPECT_TRUE(log.Entries().empty());
    // Unlike OpenRoot, Reset tries to close the bottom window as well. Menu refuses, so the result
    // is false and the one window left is counted in the warning.
    EXPECT_FALSE(controller.Reset());
    EXPECT_EQ(log.Texts(engine::core::LogLevel::Warning),
              (std::vector<std::string>{"[WindowsController] Window Menu refused to go back; "
                                        "1 window(s) stay open on layer Local"}));
    // The refused reset keeps the current window: it is still open and focused.
    EXPECT_EQ(controller.CurrentWindow()->Name(), "Menu");
    EXPECT_TRUE(controller.OpenRoot());  // one window left: nothing to close
}

TEST(WindowsController, ResetEmptiesTheStackAndForgetsTheCurrentWindow) {
    Layers layers({{"A"}, {"B"}});
    auto& controller = *layers.controllers.at(L);
    controller.Open(SignalOpenWindow(std::string("A")));
    controller.Open(SignalOpenWindow(std::string("B")));
    // Neither window refuses, so the reset closes B and then A and reports success.
    EXPECT_TRUE(controller.Reset());
    EXPECT_TRUE(controller.Windows().empty());
    // Reset clears the current window, whereas closing the last window with Back leaves its name
    // in place, as the table cases show.
    EXPECT_EQ(controller.CurrentWindow(), nullptr);
    // A fresh open after the reset starts a new stack: nothing below gets a state.
    layers.trace.clear();
    controller.Open(SignalOpenWindow(std::string("B")));
    EXPECT_EQ(layers.trace, (Trace{"B:show", "B:focus+", "active B", "focused B"}));
}

TEST(WindowsController, ADisposedStackNoLongerHearsItsLayer) {
    Layers layers({{"A"}});
    // The controller object stays alive after this and its stack can still be read; what ends is
    // its reaction to requests on the bus.
    layers.controllers.at(L)->Dispose();
    // The tracing subscribers are still connected, so an open that got through would show up in
    // the trace.
    SignalExtensions::OpenWindow(layers.traced.bus, "A");
    EXPECT_TRUE(layers.trace.empty());
    EXPECT_TRUE(layers.StackNames(L).empty());
}

// A controller whose show hook opens another window, as a button handler may.
class ChainingController : public FakeController {
public:
    // Takes the pointer by reference, because the controller is created before the bus exists. The
    // test sets the pointer later and the hook sees the new value.
    ChainingController(std::string name, Trace& trace, engine::signals::SignalBus*& bus)
        : FakeController(std::move(name), trace), _bus(bus) {}

protected:
    // Writes its own entry before sending the request, so the trace shows where in the outer open
    // the nested one began. A null pointer switches the nested open off.
    void OnShow() override {
        _trace.push_back(_name + ":onShow");
        if (_bus)
            SignalExtensions::OpenWindow(*_bus, "Pop");
    }

private:
    // Refers to a variable owned by the test, which must live as long as this controller.
    engine::signals::SignalBus*& _bus;
};

TEST(WindowsController, AnOpenFromAShowHookRunsBeforeTheOuterOpenSignals) {
    Trace trace;
    engine::signals::SignalBus* hookBus = nullptr;
    // The views get no canvas, since this test is about the order of hooks and signals and checks
    // no draw order.
    FakeView mainView("Main", trace, nullptr), popView("Pop", trace, nullptr);
    auto chaining = std::make_shared<ChainingController>("Main", trace, hookBus);
    chaining->View = mainView.Ref();
    auto popController = std::make_shared<FakeController>("Pop", trace);
    popController->View = popView.Ref();
    auto main =
        std::make_shared<TestWindow>("Main", std::vector<std::shared_ptr<IUiController>>{chaining});
    auto pop = std::make_shared<MarkedWindow<IPopUp>>(
        "Pop", std::vector<std::shared_ptr<IUiController>>{popController});
    main->AddControllers();
    pop->AddControllers();
    auto state = std::make_shared<WindowState>();
    TracedBus traced(trace);
    engine::di::Container container;
    WindowsController controller(container, traced.shared, {main, pop}, state, EWindowLayer::Local);
    controller.Initialize();
    // Arms the hook once both windows are registered and the controller is listening; earlier, a
    // request for Pop would find nobody to handle it.
    hookBus = &traced.bus;

    SignalExtensions::OpenWindow(traced.bus, "Main");
    // Disarms the hook, so a later show of Main could not open Pop again.
    hookBus = nullptr;
    // The nested open sees Main already on the stack but not yet current, so nothing
    // loses focus under the pop-up; Main's own signals come last and make it current.
    EXPECT_EQ(trace, (Trace{"Main:show", "Main:onShow", "Pop:show", "Pop:focus+", "active Pop",
                            "focused Pop", "Main:focus+", "active Main", "focused Main"}));
    // Both opens count although one ran inside the other: Main was put on the stack before its
    // show hook ran, and Pop was added above it.
    EXPECT_EQ(controller.Windows().size(), 2u);
    // Here the current name and the top of the stack differ. Pop was added last, but the outer
    // open finishes after the nested one and sets the name to Main.
    EXPECT_EQ(state->CurrentWindowName(), "Main");
}

}  // namespace
}  // namespace ui::framework::testing
