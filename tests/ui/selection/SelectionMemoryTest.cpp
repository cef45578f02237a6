// The selection memory over a real window stack: which control gets the selection when a
// window regains focus.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/ui/selection/SelectionFakes.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/framework/WindowBase.h"
#include "ui/framework/WindowsController.h"
#include "ui/selection/UiSelectableMapperManager.h"

namespace ui::selection::testing {
namespace {

using framework::EWindowLayer;
using framework::SignalOpenWindow;

class NamedWindow : public framework::WindowBase {
public:
    explicit NamedWindow(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const override { return _name; }
    void AddControllers() override {}

private:
    std::string _name;
};

class NamedPopUp : public NamedWindow, public framework::IPopUp {
public:
    using NamedWindow::NamedWindow;
};

struct Scene {
    engine::signals::SignalBus bus;
    std::vector<engine::rx::Disposable> declared =
        framework::SignalExtensions::DeclareWindowSignals(bus, EWindowLayer::Local);
    FakeEventSystem events;
    FakeSelectionSource source;
    FakeSelectable play{"Play", events, source};
    FakeSelectable options{"Options", events, source};
    FakeSelectable yes{"Yes", events, source};
    std::shared_ptr<framework::WindowState> state = std::make_shared<framework::WindowState>();
    UiSelectableMapperManager mapper{bus, EWindowLayer::Local, state, source};
    framework::WindowsController stack{
        bus,
        {std::make_shared<NamedWindow>("MainMenu"), std::make_shared<NamedPopUp>("Consent"),
         std::make_shared<NamedWindow>("Unregistered")},
        state,
        EWindowLayer::Local};

    Scene() {
        // The selection memory first, as its earlier initialisation order makes it.
        mapper.Initialize();
        stack.Initialize();
        mapper.Register("MainMenu", play.Ref());
    }
    void Open(const std::string& name) { framework::SignalExtensions::OpenWindow(bus, name); }
    void Back() { framework::SignalExtensions::BackWindow(bus); }
};

TEST(SelectionMemory, ThePlayersLastControlIsSelectedAgainAfterAPopUpCloses) {
    Scene s;
    s.Open("MainMenu");
    EXPECT_EQ(s.events.Selected, "Play");  // the default on first focus

    s.options.PlayerSelects();
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.options);

    s.Open("Consent");
    s.yes.PlayerSelects();  // made while an unregistered window is current: not recorded
    EXPECT_EQ(s.events.Selected, "Yes");

    s.events.Log.clear();
    s.Back();
    EXPECT_EQ(s.events.Selected, "Options");
    EXPECT_EQ(s.events.Log, (std::vector<std::string>{"select Options", "onSelect Options"}));
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.options);
}

TEST(SelectionMemory, FallsBackToTheDefaultWhenTheRememberedControlIsUnusable) {
    struct Case {
        std::string Name;
        bool Destroy;  // destroyed, or only made non-interactable
    };
    for (const Case& c : {Case{"non-interactable", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.Name);
        Scene s;
        s.Open("MainMenu");
        s.options.PlayerSelects();
        s.Open("Consent");
        if (c.Destroy)
            s.options.Destroy();
        else
            s.options.Interactable = false;

        s.Back();
        EXPECT_EQ(s.events.Selected, "Play");
        // The default is remembered from then on, even once the other control works again.
        s.options.Interactable = true;
        EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.play);
    }
}

TEST(SelectionMemory, AWindowThatWasNeverRegisteredGetsNoSelection) {
    Scene s;
    s.Open("MainMenu");
    s.events.Log.clear();
    s.Open("Unregistered");
    EXPECT_TRUE(s.events.Log.empty());
    EXPECT_EQ(s.events.Selected, "Play");
    EXPECT_FALSE(s.mapper.Get("Unregistered"));
}

TEST(SelectionMemory, ANonInteractableDefaultIsSelectedButRaisesNothing) {
    Scene s;
    s.play.Interactable = false;
    s.Open("MainMenu");
    // The event system is asked, the control's own handler ignores it: no notification.
    EXPECT_EQ(s.events.Log, (std::vector<std::string>{"select Play", "onSelect Play"}));
    EXPECT_EQ(s.mapper.Get("MainMenu").Get(), &s.play);
}

TEST(SelectionMemory, RegistrationRulesAndTheirErrors) {
    FakeEventSystem events;
    FakeSelectionSource source;
    FakeSelectable play{"Play", events, source};
    auto state = std::make_shared<framework::WindowState>();
    engine::signals::SignalBus bus;
    UiSelectableMapperManager mapper(bus, EWindowLayer::Local, state, source);

    try {
        mapper.ChangeCurrent("MainMenu", play.Ref());
        FAIL() << "an unregistered window must be rejected";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "The Window(MainMenu) must be registered first");
    }
    mapper.Register("MainMenu", play.Ref());
    EXPECT_THROW(mapper.Register("MainMenu", play.Ref()), std::invalid_argument);
    EXPECT_FALSE(mapper.Get("mainmenu"));  // names compare exactly
    mapper.Unregister("MainMenu");
    mapper.Unregister("MainMenu");  // a missing name is ignored
    EXPECT_FALSE(mapper.Get("MainMenu"));
    EXPECT_THROW(mapper.ChangeCurrent("MainMenu", play.Ref()), std::invalid_argument);
}

TEST(SelectionMemory, EveryLayerRecordsUnderItsOwnCurrentWindowAndDisposeStopsListening) {
    FakeEventSystem events;
    FakeSelectionSource source;
    FakeSelectable play{"Play", events, source}, skip{"Skip", events, source};
    auto localState = std::make_shared<framework::WindowState>();
    auto projectState = std::make_shared<framework::WindowState>();
    engine::signals::SignalBus bus;
    auto localSignals = framework::SignalExtensions::DeclareWindowSignals(bus, EWindowLayer::Local);
    auto projectSignals =
        framework::SignalExtensions::DeclareWindowSignals(bus, EWindowLayer::Project);
    UiSelectableMapperManager local(bus, EWindowLayer::Local, localState, source);
    UiSelectableMapperManager project(bus, EWindowLayer::Project, projectState, source);
    local.Initialize();
    project.Initialize();
    local.Register("MainMenu", play.Ref());
    project.Register("BlackScreen", play.Ref());
    localState->SetCurrentWindowName("MainMenu");
    projectState->SetCurrentWindowName("BlackScreen");

    skip.PlayerSelects();
    EXPECT_EQ(local.Get("MainMenu").Get(), &skip);
    EXPECT_EQ(project.Get("BlackScreen").Get(), &skip);

    project.Dispose();
    EXPECT_EQ(source.ListenerCount(), 1u);
    play.PlayerSelects();
    EXPECT_EQ(local.Get("MainMenu").Get(), &play);
    EXPECT_EQ(project.Get("BlackScreen").Get(), &skip);
}

}  // namespace
}  // namespace ui::selection::testing
