// The framework put together by its installer in a project and a scene context: windows
// resolved from the container, controllers added through the injection hook, views made
// from templates under a canvas, and the stack subscribed before the scene's initialiser
// opens the first window.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "ui/framework/ISelectable.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/framework/UiController.h"
#include "ui/framework/UiView.h"
#include "ui/framework/WindowBase.h"
#include "ui/framework/WindowsController.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"
#include "ui/selection/UiSelectableMapperManager.h"

namespace ui::framework::testing {
namespace {

using engine::di::Container;
using engine::di::Context;
using engine::di::Deps;

// ---- what the scene's screens would be -------------------------------------------------

/// Everything the test components report, bound into the containers.
struct Journal {
    // Shows, hides and focus changes of all controllers in the order they happen, as "Menu:show"
    // or "Menu:focus+".
    std::vector<std::string> Lines;
    // Names of selected controls, kept apart so that selections do not mix into the exact
    // sequences in Lines.
    std::vector<std::string> Selected;
};

// The views add no behaviour. Each screen still needs its own type, because views are bound,
// resolved and looked for on templates by type.
class MenuView : public UiView {
public:
    static void Describe(engine::assets::TypeBuilder<MenuView>& t) { t.Base<UiView>(); }
};
class ButtonsView : public UiView {
public:
    static void Describe(engine::assets::TypeBuilder<ButtonsView>& t) { t.Base<UiView>(); }
};
class PadView : public UiView {
public:
    static void Describe(engine::assets::TypeBuilder<PadView>& t) { t.Base<UiView>(); }
};
class PauseView : public UiView {
public:
    static void Describe(engine::assets::TypeBuilder<PauseView>& t) { t.Base<UiView>(); }
};

/// An element on a view's child object ("Play" on the menu).
class ButtonElement : public UiElementView {
public:
    // The object's name serves as the element's name, so renaming the "Play" child would also
    // change the id "MainMenu.Play".
    std::string Name() const override { return GetGameObject().Name(); }
    void Highlight() override {}
    void Reset() override {}
    static void Describe(engine::assets::TypeBuilder<ButtonElement>& t) { t.Base<UiElementView>(); }
};

/// A selectable control living outside the scene, reporting selections to the journal.
class PlayButton : public ISelectable {
public:
    explicit PlayButton(Journal& journal) : _journal(journal) {}
    bool IsInteractable() const override { return true; }
    // Only a request to select is recorded; OnSelect leaves no trace, so one selection gives one
    // entry.
    void Select() override { _journal.Selected.push_back("Play"); }
    void OnSelect() override {}
    // The pointer travels with a watch on the button's lifetime, so a holder can tell when the
    // button is gone.
    SelectableRef Ref() { return {this, _lifetime.Watch()}; }

private:
    // This is a plain reference, so the journal must outlive the button. The fixture declares the
    // journal first for the same reason.
    Journal& _journal;
    engine::core::Lifetime _lifetime;
};

// Writes a controller's show, hide and focus hooks to the journal. The container supplies only the
// journal; the name comes from the derived class, whose constructor takes what its Inject list
// names.
template <class TView>
class JournalController : public UiController<TView> {
public:
    using Inject = Deps<Journal>;
    JournalController(std::shared_ptr<Journal> journal, std::string name)
        : _journal(std::move(journal)), _name(std::move(name)) {}

protected:
    void OnShow() override { _journal->Lines.push_back(_name + ":show"); }
    void OnHide() override { _journal->Lines.push_back(_name + ":hide"); }
    void OnHasFocus(bool inFocus) override {
        _journal->Lines.push_back(_name + (inFocus ? ":focus+" : ":focus-"));
    }

    std::shared_ptr<Journal> _journal;
    std::string _name;
};

// This controller needs the button as well, so its own Inject list hides the inherited one. The
// types there stand in the same order as the constructor's parameters.
class MenuController : public JournalController<MenuView>, public IDefaultSelectable {
public:
    using Inject = Deps<Journal, PlayButton>;
    MenuController(std::shared_ptr<Journal> journal, std::shared_ptr<PlayButton> play)
        : JournalController(std::move(journal), "Menu"), _play(std::move(play)) {}
    using Interfaces = engine::di::Implements<IDefaultSelectable>;
    SelectableRef DefaultSelectable() const override { return _play->Ref(); }

private:
    std::shared_ptr<PlayButton> _play;
};
// This controller and the two after it take just the journal, so the inherited Inject list fits
// their constructors.
class ButtonsController : public JournalController<ButtonsView> {
public:
    explicit ButtonsController(std::shared_ptr<Journal> j) : JournalController(j, "Buttons") {}
};
class PadController : public JournalController<PadView> {
public:
    explicit PadController(std::shared_ptr<Journal> j) : JournalController(j, "Pad") {}
};
class PauseController : public JournalController<PauseView> {
public:
    explicit PauseController(std::shared_ptr<Journal> j) : JournalController(j, "Pause") {}
};

// INoneBack makes the stack refuse to go back from this window, so the menu stays as the last one.
class MainMenuWindow : public WindowBase, public INoneBack {
public:
    const std::string& Name() const override { return NAME; }
    void AddControllers() override {
        std::shared_ptr<IUiController> menu;
        // The controller is handed back through the argument, because the window needs it again to
        // ask for its default control.
        AddController<MenuController>(menu);
        // The base pointer knows nothing of default controls. The cast crosses to the other
        // interface and succeeds because MenuController implements both.
        auto selectable = std::dynamic_pointer_cast<IDefaultSelectable>(menu);
        // The control is stored under the window's name. Every container that opens this window
        // therefore needs a selectable mapper bound, as the "cheat" context shows.
        _container->Resolve<selection::ISelectableMapper>()->Register(
            NAME, selectable->DefaultSelectable());
    }
    // The name is static so that a caller can open the window by name without having an instance.
    inline static const std::string NAME = "MainMenu";
};

class HudWindow : public WindowBase {
public:
    const std::string& Name() const override { return NAME; }
    void AddControllers() override {
        // The order matters: Buttons is shown and focused before Pad, and its view ends above
        // Pad's.
        AddController<ButtonsController>();
        AddController<PadController>();
    }
    inline static const std::string NAME = "Hud";
};

// As a pop-up, it takes the focus from the window below but leaves that window's views visible.
class PausePopUp : public WindowBase, public IPopUp {
public:
    const std::string& Name() const override { return NAME; }
    void AddControllers() override { AddController<PauseController>(); }
    inline static const std::string NAME = "Pause";
};

/// Opens the menu when the scene context starts (bound before the framework on purpose:
/// only the execution orders put the stack first).
class MenuInitializer : public engine::di::IInitializable {
public:
    using Inject = Deps<engine::signals::SignalBus>;
    explicit MenuInitializer(std::shared_ptr<engine::signals::SignalBus> bus)
        : _bus(std::move(bus)) {}
    // The signal is sent during start-up, so the stack must have subscribed before this runs.
    void Initialize() override { SignalExtensions::OpenWindow<MainMenuWindow>(*_bus); }

private:
    std::shared_ptr<engine::signals::SignalBus> _bus;
};

// ---- the fixture: an engine, a project context and a menu scene context -------------------

std::shared_ptr<engine::scene::Template> MakeTemplate(const std::string& name,
                                                      void (*fill)(engine::scene::GameObject&)) {
    // The object is built in the template's own holder, not in the test scene, so nothing appears
    // under the canvas until a view is made from it.
    auto made = std::make_shared<engine::scene::Template>();
    fill(made->Holder().CreateGameObject(name));
    return made;
}

// Sets up two nested contexts. The project context holds the shared services and its own window
// stack and runs in the constructor. The menu context adds windows, views and a Local stack, but
// is only prepared here: a test runs it when it needs it, so other tests can use the canvas while
// it is still empty.
class Framework : public ::testing::Test {
protected:
    Framework()
        : assets(engine::assets::AssetDatabase::DefaultRoot(), registry), scenes(assets, registry) {
        engine::scene::RegisterSceneTypes(registry);
        registry.Register<MenuView>("MenuView");
        registry.Register<ButtonsView>("ButtonsView");
        registry.Register<PadView>("PadView");
        registry.Register<PauseView>("PauseView");
        registry.Register<ButtonElement>("ButtonElement");

        // These are the fixture's own instances. Child contexts find them through the project, so
        // signals sent by a test and lines written by controllers end up in the same objects.
        project.AddInstaller([this](Container& c) {
            c.Bind<engine::signals::SignalBus>().FromInstance(bus);
            c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
            c.Bind<Journal>().FromInstance(journal);
            c.Bind<PlayButton>().FromInstance(play);
        });
        project.AddInstaller(std::make_shared<PaneloInstaller>(EWindowLayer::Project));
        project.Run();

        // The body runs when the menu context does, not here, so the canvas and the templates are
        // used only then.
        menuScene.AddInstaller([this](Container& c) {
            c.BindInterfacesAndSelfTo<MenuInitializer>().AsSingle();
            c.BindInterfacesAndSelfTo<MainMenuWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<HudWindow>().AsSingle();
            c.BindInterfacesAndSelfTo<PausePopUp>().AsSingle();
            auto parent = canvas.GetTransform().SelfRef<engine::scene::Transform>();
            // Ties a controller to a view made from the template under the canvas. Without the
            // eager flag the view is made when it is first needed.
            UiBindExtensions::BindUiView<MenuController, MenuView>(c, menuTemplate, parent);
            UiBindExtensions::BindUiView<ButtonsController, ButtonsView>(c, buttonsTemplate,
                                                                         parent);
            UiBindExtensions::BindUiView<PadController, PadView>(c, padTemplate, parent);
            UiBindExtensions::BindUiView<PauseController, PauseView>(c, pauseTemplate, parent);
        });
        // The same installer serves both contexts; the layer decides which signals each stack
        // answers to.
        menuScene.AddInstaller(std::make_shared<PaneloInstaller>(EWindowLayer::Local));
    }

    /// The views under the canvas, bottom (drawn first) to top.
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (const auto* child : canvas.GetTransform().Children())
            names.push_back(child->GetGameObject().Name());
        return names;
    }
    // The map is sorted by name, so visibility can be compared without depending on the draw
    // order.
    std::map<std::string, bool> Active() const {
        std::map<std::string, bool> active;
        for (const auto* child : canvas.GetTransform().Children())
            active[child->GetGameObject().Name()] = child->GetGameObject().ActiveSelf();
        return active;
    }
    // Looks in the menu context, so that context must have run. The project has a separate stack
    // under the same interface.
    std::shared_ptr<IWindowsController> LocalStack() {
        return menuScene.GetContainer().Resolve<IWindowsController>();
    }

    // The order of these members matters, because each is built from earlier ones: the assets from
    // the registry, the scenes from both, then the scene and its canvas.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& scene = scenes.CreateScene("Menu");
    engine::scene::GameObject& canvas = scene.CreateGameObject("Canvas");
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<PlayButton> play = std::make_shared<PlayButton>(*journal);

    // The child object gives the menu exactly one element, which the tests look up by the name
    // "Play".
    std::shared_ptr<engine::scene::Template> menuTemplate =
        MakeTemplate("MenuView", [](engine::scene::GameObject& root) {
            root.AddComponent<MenuView>();
            auto& button = root.GetScene().CreateGameObject("Play", &root.GetTransform());
            button.AddComponent<ButtonElement>();
        });
    std::shared_ptr<engine::scene::Template> buttonsTemplate = MakeTemplate(
        "ButtonsView", [](engine::scene::GameObject& root) { root.AddComponent<ButtonsView>(); });
    std::shared_ptr<engine::scene::Template> padTemplate = MakeTemplate(
        "PadView", [](engine::scene::GameObject& root) { root.AddComponent<PadView>(); });
    std::shared_ptr<engine::scene::Template> pauseTemplate = MakeTemplate(
        "PauseView", [](engine::scene::GameObject& root) { root.AddComponent<PauseView>(); });

    // The contexts come last so that they are destroyed first, while the bus, the scenes and the
    // canvas still exist. The menu context goes before its parent.
    Context project{"project"};
    Context menuScene{"[MENU CONTEXT]", &project};
};

TEST_F(Framework, TheSceneInitialiserOpensTheFirstWindowOnAStackAlreadyListening) {
    menuScene.Run();
    // Every view was made inactive under the canvas when the stack listed the windows;
    // only the menu was then shown, focused, and given its default control.
    // The shown menu was reordered to the top.
    EXPECT_EQ(DrawOrder(),
              (std::vector<std::string>{"ButtonsView", "PadView", "PauseView", "MenuView"}));
    EXPECT_EQ(
        Active(),
        (std::map<std::string, bool>{
            {"MenuView", true}, {"ButtonsView", false}, {"PadView", false}, {"PauseView", false}}));
    EXPECT_EQ(journal->Lines, (std::vector<std::string>{"Menu:show", "Menu:focus+"}));
    // The selection comes from the control that the menu window registered for itself while adding
    // its controllers.
    EXPECT_EQ(journal->Selected, (std::vector<std::string>{"Play"}));
    auto state = menuScene.GetContainer().Resolve<WindowState>();
    EXPECT_EQ(state->CurrentWindowName(), "MainMenu");

    // The elements of a view come from its object and active children.
    auto menuWindow = menuScene.GetContainer().Resolve<MainMenuWindow>();
    auto elements = menuWindow->GetUiElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->Name(), "Play");
}

TEST_F(Framework, WindowsOpenedByTypeShowHideAndReorderTheirViews) {
    menuScene.Run();
    // Drops the menu's opening lines, so that the next comparison holds just the change of
    // windows.
    journal->Lines.clear();

    SignalExtensions::OpenWindow<HudWindow>(*bus);
    // The old window is hidden before it loses the focus. The new window then finishes one
    // controller, show and focus, before it starts the next.
    EXPECT_EQ(journal->Lines,
              (std::vector<std::string>{"Menu:hide", "Menu:focus-", "Buttons:show",
                                        "Buttons:focus+", "Pad:show", "Pad:focus+"}));
    // The first controller's view ends above the second's.
    auto order = DrawOrder();
    // Only the two top views matter here. They started as Buttons, Pad and end reversed, with
    // Buttons on top.
    EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()),
              (std::vector<std::string>{"PadView", "ButtonsView"}));

    journal->Lines.clear();
    SignalExtensions::OpenWindow(*bus, PausePopUp::NAME);
    EXPECT_EQ(Active().at("ButtonsView"), true);  // a pop-up keeps the window visible
    EXPECT_EQ(DrawOrder().back(), "PauseView");
    SignalExtensions::BackWindow(*bus);
    // The window under the pop-up has no hide or show lines: it loses the focus when the pop-up
    // opens and gets it back when the pop-up closes.
    EXPECT_EQ(journal->Lines, (std::vector<std::string>{
                                  "Buttons:focus-", "Pad:focus-", "Pause:show", "Pause:focus+",
                                  "Pause:hide", "Pause:focus-", "Buttons:focus+", "Pad:focus+"}));

    SignalExtensions::BackWindow(*bus);  // the heads-up window closes: the menu returns
    SignalExtensions::BackWindow(*bus);  // refused: the menu never goes back
    // The stack went from menu, Hud and Pause to menu and Hud, then to the menu alone, where the
    // last request changed nothing.
    ASSERT_EQ(LocalStack()->Windows().size(), 1u);
    EXPECT_EQ(LocalStack()->Windows().front()->Name(), "MainMenu");
    EXPECT_TRUE(Active().at("MenuView"));
    EXPECT_FALSE(Active().at("ButtonsView"));
    // The first entry is from the start and the second from the menu's return. The refused request
    // selects nothing again.
    EXPECT_EQ(journal->Selected, (std::vector<std::string>{"Play", "Play"}));
}

TEST_F(Framework, LayersStayApartAndEndWithTheirContexts) {
    menuScene.Run();
    engine::core::LogCapture log;
    // The project stack knows none of the scene's windows.
    SignalExtensions::OpenWindow(*bus, MainMenuWindow::NAME, EWindowLayer::Project);
    // The name is known in the scene, but the layer sends the request to the project's stack,
    // which stays empty. The Local stack still holds only the menu.
    EXPECT_TRUE(project.GetContainer().Resolve<IWindowsController>()->Windows().empty());
    EXPECT_EQ(LocalStack()->Windows().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Warning, "on layer Project"));

    // Opening a class the scene does not bind fails with the container's error, and the
    // stack is unchanged.
    EXPECT_THROW(SignalExtensions::OpenWindow<PausePopUp>(*bus, EWindowLayer::Project),
                 engine::di::ResolveError);

    // Both contexts share one bus, so the declarations have to be told apart by layer when one
    // context ends.
    menuScene.Dispose();
    // The scene's declarations are withdrawn; the project's stay.
    EXPECT_FALSE(bus->IsDeclared<SignalOpenWindow>(EWindowLayer::Local));
    EXPECT_TRUE(bus->IsDeclared<SignalOpenWindow>(EWindowLayer::Project));
    EXPECT_TRUE(bus->IsDeclared<SignalCloseWindow>(EWindowLayer::Project));
}

TEST_F(Framework, EagerViewsAreMadeAtStartAndSeenBeforeTheirActiveFlag) {
    // The menu context never runs in this test, so the canvas holds only views made by this one.
    Context extra{"extra", &project};
    std::vector<std::string> spawned;
    extra.AddInstaller([&](Container& c) {
        auto parent = canvas.GetTransform().SelfRef<engine::scene::Transform>();
        UiBindExtensions::BindUiView<PauseController, PauseView>(
            c, pauseTemplate, parent,
            [&](engine::scene::GameObject& object) {
                // Notes whether the object's own flag is on at the moment the hook gets it.
                spawned.push_back(object.Name() + (object.ActiveSelf() ? " active" : ""));
            },
            true);
        // The template is deliberately the wrong one: it carries a ButtonsView, not a PadView. The
        // binding is lazy, so starting the context does not fail.
        UiBindExtensions::BindUiView<PadController, PadView>(c, buttonsTemplate, parent);
    });
    extra.Run();
    // One entry means that the eager view was made once and the lazy one not at all.
    EXPECT_EQ(spawned, (std::vector<std::string>{"PauseView active"}));
    EXPECT_EQ(Active(), (std::map<std::string, bool>{{"PauseView", true}}));
    auto controller = extra.GetContainer().Resolve<PauseController>();
    // Resolving the controller gives one already linked to the view that was made at the start.
    ASSERT_TRUE(controller->View);
    EXPECT_EQ(controller->View->Name(), "PauseView");

    // A lazy view whose template lacks the view component fails when first needed.
    try {
        extra.GetContainer().Resolve<PadController>();
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so the handler below cannot swallow it.
        FAIL() << "a template without the view must be rejected";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("[UiBindExtensions] The view template"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(Framework, BindWindowsControllerGivesAStackWithItsOwnStateAndElementLookup) {
    // This context gets its stack from single bindings instead of the whole installer, on a third
    // layer next to Project and Local.
    Context cheat{"cheat", &project};
    cheat.AddInstaller([&](Container& c) {
        c.BindInterfacesAndSelfTo<MainMenuWindow>().AsSingle();
        UiBindExtensions::BindUiView<MenuController, MenuView>(
            c, menuTemplate, canvas.GetTransform().SelfRef<engine::scene::Transform>());
        // The menu registers its control with the selection memory of its container.
        c.BindInterfacesTo<selection::UiSelectableMapperManager>().AsSingle().WithArguments(
            EWindowLayer::Cheat);
        // The condition limits this binding to the mapper manager, so it does not answer other
        // requests for a window state.
        c.Bind<WindowState>().AsSingle().WhenInjectedInto<selection::UiSelectableMapperManager>();
        UiBindExtensions::BindUiSignals(c, EWindowLayer::Cheat);
        UiBindExtensions::BindWindowsController<WindowsController>(c, EWindowLayer::Cheat);
    });
    cheat.Run();
    // No initialiser is bound in this context, so the test has to open the window itself after the
    // start.
    SignalExtensions::OpenWindow(*bus, MainMenuWindow::NAME, EWindowLayer::Cheat);

    auto& c = cheat.GetContainer();
    EXPECT_EQ(c.Resolve<IWindowState>()->CurrentWindowName(), "MainMenu");
    // The lookup follows the stack: its data is the window that was just opened.
    auto mapper = c.Resolve<selection::UiMapperManager>();
    ASSERT_TRUE(mapper->Data());
    EXPECT_EQ(mapper->Data()->Name(), "MainMenu");
    auto menuView = c.Resolve<MenuView>();
    // The child is searched on the view that was made, not on the template, because the id must
    // belong to the live object.
    const auto* play = menuView->GetTransform().Find("Play");
    ASSERT_NE(play, nullptr);
    // The key joins the window's name and the element's name with a dot and leads to the instance
    // id of the element's object.
    EXPECT_EQ(mapper->GetElementId("MainMenu.Play"), play->GetGameObject().InstanceId());
    // The Local stack of the other scene was never involved.
    EXPECT_TRUE(project.GetContainer().Resolve<IWindowsController>()->Windows().empty());
}

}  // namespace
}  // namespace ui::framework::testing
