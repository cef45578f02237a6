// The selection memory over a real window stack: which control gets the selection when a
// window regains focus.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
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
    std::shared_ptr<engine::signals::SignalBus> sharedBus =
        std::make_shared<engine::signals::SignalBus>();
    engine::signals::SignalBus& bus = *sharedBus;
    engine::di::Container container;
    std::vector<engine::rx::Disposable> declared =
        framework::SignalExtensions::DeclareWindowSignals(bus, EWindowLayer::Local);
    FakeEventSystem events;
    std::shared_ptr<FakeSelectionSource> sharedSource = std::make_shared<FakeSelectionSource>();
    FakeSelectionSource& source = *sharedSource;
    FakeSelectable play{"Play", events, source};
    FakeSelectable options{"Options", events, source};
    FakeSelectable yes{"Yes", events, source};
    std::shared_ptr<framework::WindowState> state = std::make_shared<framework::WindowState>();
    UiSelectableMapperManager mapper{sharedBus, container, EWindowLayer::Local, state,
                                     sharedSource};
    framework::WindowsController stack{
        container,
        sharedBus,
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
    auto source = std::make_shared<FakeSelectionSource>();
    FakeSelectable play{"Play", events, *source};
    auto state = std::make_shared<framework::WindowState>();
    auto bus = std::make_shared<engine::signals::SignalBus>();
    engine::di::Container container;
    UiSelectableMapperManager mapper(bus, container, EWindowLayer::Local, state, source);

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

TEST(SelectionMemory, WithoutASelectionSourceDefaultsAreGivenButNothingIsRemembered) {
    FakeEventSystem events;
    FakeSelectionSource unbound;
    FakeSelectable play{"Play", events, unbound};
    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto signals = framework::SignalExtensions::DeclareWindowSignals(*bus, EWindowLayer::Local);
    engine::di::Container container;
    auto state = std::make_shared<framework::WindowState>();
    UiSelectableMapperManager mapper(bus, container, EWindowLayer::Local, state, nullptr);
    engine::core::LogCapture log;
    mapper.Initialize();
    EXPECT_EQ(log.Texts(engine::core::LogLevel::Warning),
              (std::vector<std::string>{"[UiSelectableMapperManager] No selection-change source "
                                        "is bound; selections on layer Local are not "
                                        "remembered"}));
    mapper.Register("MainMenu", play.Ref());
    auto window = std::make_shared<NamedWindow>("MainMenu");
    bus->Fire(framework::SignalFocusWindow{window}, EWindowLayer::Local);
    EXPECT_EQ(events.Selected, "Play");
}

TEST(SelectionMemory, EveryLayerRecordsUnderItsOwnCurrentWindowAndDisposeStopsListening) {
    FakeEventSystem events;
    auto sharedSource = std::make_shared<FakeSelectionSource>();
    FakeSelectionSource& source = *sharedSource;
    FakeSelectable play{"Play", events, source}, skip{"Skip", events, source};
    auto localState = std::make_shared<framework::WindowState>();
    auto projectState = std::make_shared<framework::WindowState>();
    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto localSignals =
        framework::SignalExtensions::DeclareWindowSignals(*bus, EWindowLayer::Local);
    auto projectSignals =
        framework::SignalExtensions::DeclareWindowSignals(*bus, EWindowLayer::Project);
    engine::di::Container container;
    UiSelectableMapperManager local(bus, container, EWindowLayer::Local, localState, sharedSource);
    UiSelectableMapperManager project(bus, container, EWindowLayer::Project, projectState,
                                      sharedSource);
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
