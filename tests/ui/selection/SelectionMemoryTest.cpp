// The selection memory over a real window stack and the game's real controls: which control
// gets the selection when a window regains focus.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/ui/selection/SelectionScene.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/framework/WindowBase.h"
#include "ui/framework/WindowsController.h"
#include "ui/selection/UiSelectableMapperManager.h"

namespace ui::selection::testing {
namespace {

using framework::EWindowLayer;
using framework::SelectableRef;
using framework::SignalOpenWindow;

class NamedWindow : public framework::WindowBase {
public:
    explicit NamedWindow(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const override { return _name; }
    void AddControllers() override {}

private:
    std::string _name;
};

// The IPopUp base is the sole difference from NamedWindow, so the stack can tell Consent from an
// ordinary window.
class NamedPopUp : public NamedWindow, public framework::IPopUp {
public:
    using NamedWindow::NamedWindow;
};

SelectableRef RefOf(controls::CustomButton& b) {
    return b.AsSelectableRef();
}

// The order of the members carries the setup: the SelectionScene base comes first so that the
// initialisers can call Button, then the bus with its signals, then the state. Moving mapper or
// stack above state would hand them an unconstructed pointer.
struct Menu : SelectionScene {
    std::shared_ptr<engine::signals::SignalBus> sharedBus =
        std::make_shared<engine::signals::SignalBus>();
    engine::signals::SignalBus& bus = *sharedBus;
    engine::di::Container container;
    std::vector<engine::rx::Disposable> declared =
        framework::SignalExtensions::DeclareWindowSignals(bus, EWindowLayer::Local);
    // The positions matter to key navigation: Options lies 100 below Play, so a move down from
    // Play reaches it, while Yes sits 300 to the side at the same height.
    controls::CustomButton& play = Button("Play", 0, 0);
    controls::CustomButton& options = Button("Options", 0, -100);
    controls::CustomButton& yes = Button("Yes", 300, 0);
    // The same state goes to mapper and stack; that is how the mapper learns which window is
    // current when a control is selected.
    std::shared_ptr<framework::WindowState> state = std::make_shared<framework::WindowState>();
    UiSelectableMapperManager mapper{sharedBus, container, EWindowLayer::Local, state};
    framework::WindowsController stack{
        container,
        sharedBus,
        {std::make_shared<NamedWindow>("MainMenu"), std::make_shared<NamedPopUp>("Consent"),
         std::make_shared<NamedWindow>("Unregistered")},
        state,
        EWindowLayer::Local};

    Menu() {
        // The selection memory first, as its earlier initialisation order makes it.
        mapper.Initialize();
        stack.Initialize();
        // Consent and Unregistered are not registered, and the tests below rely on that.
        mapper.Register("MainMenu", RefOf(play));
    }
    void Open(const std::string& name) { framework::SignalExtensions::OpenWindow(bus, name); }
    void Back() { framework::SignalExtensions::BackWindow(bus); }
    /// A key press moving the selection down, through the event system.
    void MoveDown() {
        // With an empty raycaster list and an empty second argument, the one input is a Move whose
        // y of -1 points down.
        events.Process(std::vector<engine::ui::canvas::GraphicRaycaster*>{}, {},
                       {{engine::input::NavigationKind::Move, {0, -1}}});
    }
};

TEST(SelectionMemory, ThePlayersLastControlIsSelectedAgainAfterAPopUpCloses) {
    Menu s;
    s.Open("MainMenu");
    EXPECT_EQ(s.Selected(), "Play");  // the default on first focus
    EXPECT_EQ(s.Log.front(), "select Play");

    s.MoveDown();  // the player moves to Options with a key
    EXPECT_EQ(s.Selected(), "Options");
    // No test code tells the mapper about the move; it has to pick it up by listening. The
    // comparison is by address, so it must hold this very button.
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.options);

    s.Open("Consent");
    s.yes.Select();  // made while an unregistered window is current: not recorded
    EXPECT_EQ(s.Selected(), "Yes");
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.options);

    s.Log.clear();
    // Closing Consent gives MainMenu the focus again, and the mapper answers by selecting the
    // control it holds for that name.
    s.Back();
    EXPECT_EQ(s.Selected(), "Options");
    // The event system's selection runs the handler; the memory then calls it once more.
    EXPECT_EQ(s.Log, (std::vector<std::string>{"select Options", "changed Options",
                                               "select Options", "changed Options"}));
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.options);
}

// Both ways of losing a control lead to the same result: the remembered Options is passed over and
// the registered Play is selected in its place.
TEST(SelectionMemory, FallsBackToTheDefaultWhenTheRememberedControlIsUnusable) {
    struct Case {
        std::string Name;
        bool Destroy;  // destroyed, or only made non-interactable
    };
    for (const Case& c : {Case{"non-interactable", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.Name);
        Menu s;
        s.Open("MainMenu");
        // Makes Options the remembered control while MainMenu is current; without this step Play
        // would be selected anyway and the fallback would go untested.
        s.options.Select();
        s.Open("Consent");
        if (c.Destroy)
            s.Destroy(s.options);
        else
            s.options.SetInteractable(false);

        s.Back();
        EXPECT_EQ(s.Selected(), "Play");
        // The default is remembered from then on, even once the other control works again.
        if (!c.Destroy)
            s.options.SetInteractable(true);
        EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.play);
    }
}

TEST(SelectionMemory, AWindowThatWasNeverRegisteredGetsNoSelection) {
    Menu s;
    s.Open("MainMenu");
    s.Log.clear();
    s.Open("Unregistered");
    EXPECT_TRUE(s.Log.empty());
    // Opening such a window does not clear the selection either; Play stays selected from
    // MainMenu.
    EXPECT_EQ(s.Selected(), "Play");
    EXPECT_FALSE(s.mapper.Get("Unregistered"));
}

TEST(SelectionMemory, ANonInteractableDefaultIsNotSelectedAndRaisesNothing) {
    Menu s;
    // Must happen before Open, since the first focus on MainMenu is what tries to select the
    // default.
    s.play.SetInteractable(false);
    s.Open("MainMenu");
    // The event system takes the object, but the control's own handler ignores it.
    EXPECT_TRUE(s.Log.empty());
    EXPECT_FALSE(s.play.HasSelection());
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.play);
}

// Initialize is not called here, nor are signals declared: registering, looking up and
// unregistering work without listening to the bus.
TEST(SelectionMemory, RegistrationRulesAndTheirErrors) {
    SelectionScene scene;
    auto& play = scene.Button("Play");
    auto state = std::make_shared<framework::WindowState>();
    auto bus = std::make_shared<engine::signals::SignalBus>();
    engine::di::Container container;
    UiSelectableMapperManager mapper(bus, container, EWindowLayer::Local, state);

    try {
        mapper.ChangeCurrent("MainMenu", RefOf(play));
        FAIL() << "an unregistered window must be rejected";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "The Window(MainMenu) must be registered first");
    }
    mapper.Register("MainMenu", RefOf(play));
    // The name alone decides: a second registration throws even though the control is the same
    // one.
    EXPECT_THROW(mapper.Register("MainMenu", RefOf(play)), std::invalid_argument);
    EXPECT_FALSE(mapper.Get("mainmenu"));  // names compare exactly
    mapper.Unregister("MainMenu");
    mapper.Unregister("MainMenu");  // a missing name is ignored
    EXPECT_FALSE(mapper.Get("MainMenu"));
    EXPECT_THROW(mapper.ChangeCurrent("MainMenu", RefOf(play)), std::invalid_argument);
}

TEST(SelectionMemory, EveryLayerRecordsUnderItsOwnCurrentWindowAndDisposeStopsListening) {
    SelectionScene scene;
    auto& play = scene.Button("Play");
    auto& skip = scene.Button("Skip");
    auto localState = std::make_shared<framework::WindowState>();
    auto projectState = std::make_shared<framework::WindowState>();
    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto localSignals =
        framework::SignalExtensions::DeclareWindowSignals(*bus, EWindowLayer::Local);
    auto projectSignals =
        framework::SignalExtensions::DeclareWindowSignals(*bus, EWindowLayer::Project);
    engine::di::Container container;
    UiSelectableMapperManager local(bus, container, EWindowLayer::Local, localState);
    UiSelectableMapperManager project(bus, container, EWindowLayer::Project, projectState);
    local.Initialize();
    project.Initialize();
    local.Register("MainMenu", RefOf(play));
    project.Register("BlackScreen", RefOf(play));
    // No WindowsController runs here, so the test sets each layer's current window by hand.
    localState->SetCurrentWindowName("MainMenu");
    projectState->SetCurrentWindowName("BlackScreen");

    // A single selection reaches both mappers, because the change notification is class-wide and
    // not tied to a layer; each files it under its own state's window name.
    skip.Select();
    EXPECT_EQ(local.Get("MainMenu").Get(), &skip);
    EXPECT_EQ(project.Get("BlackScreen").Get(), &skip);

    project.Dispose();
    play.Select();
    EXPECT_EQ(local.Get("MainMenu").Get(), &play);
    // Dispose stops the recording but keeps the records, so project still returns skip from before
    // while local has moved on to play.
    EXPECT_EQ(project.Get("BlackScreen").Get(), &skip);

    // A focus signal on the disposed layer selects nothing any more.
    skip.Select();
    bus->Fire(framework::SignalFocusWindow{std::make_shared<NamedWindow>("BlackScreen")},
              EWindowLayer::Project);
    EXPECT_EQ(scene.Selected(), "Skip");
}

}  // namespace
}  // namespace ui::selection::testing
