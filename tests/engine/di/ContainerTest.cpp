/*
 * Checks how the container binds, builds, shares and releases objects, using small fixture types
 * that declare their contracts in an Interfaces alias and their dependencies in Inject or
 * InjectMethod. Each test makes its own containers, binds, resolves, and then compares object
 * identity, recorded values or the full text of a ResolveError. Those texts are matched word for
 * word, so rewording a message or renaming a fixture type breaks expectations here. The tests
 * share no state except the static count in Counter.
 */
#include "engine/di/Container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

using namespace engine::di;

namespace dit {

struct ILog {
    virtual ~ILog() = default;
    virtual std::string Name() const = 0;
};
struct IExtra {
    virtual ~IExtra() = default;
};
// Two polymorphic bases put ILog and IExtra at different addresses inside one object, so a
// contract resolved through the wrong cast would show up as a different pointer.
struct ConsoleLog : ILog, IExtra {
    using Interfaces = Implements<ILog, IExtra>;
    std::string Name() const override { return "console"; }
};
struct FileLog : ILog {
    using Interfaces = Implements<ILog>;
    std::string Name() const override { return "file"; }
};

// Entries in Deps correspond one to one, in order, with the constructor parameters, and a plain
// type such as ILog arrives as a shared_ptr.
struct Service {
    using Inject = Deps<ILog>;
    explicit Service(std::shared_ptr<ILog> log) : Log(std::move(log)) {}
    std::shared_ptr<ILog> Log;
};

enum class Layer { Local = 0, Project = 1 };
// Error texts print an identifier as its number, so a request for CameraKind::Project is reported
// as id 1.
enum class CameraKind { Game = 0, Project = 1 };

// Arg marks a value that comes from the binding's WithArguments or from the Instantiate call
// instead of being resolved, and it arrives as the plain type, not as a shared_ptr.
struct Dao {
    using Inject = Deps<Arg<std::string>>;
    explicit Dao(std::string key) : Key(std::move(key)) {}
    std::string Key;
};
struct LayeredThing {
    using Inject = Deps<Arg<Layer>, Arg<std::string>>;
    LayeredThing(Layer l, std::string n) : L(l), N(std::move(n)) {}
    Layer L;
    std::string N;
};

struct Camera {
    std::string Tag;
};
struct NeedsGameCamera {
    using Inject = Deps<Id<Camera, CameraKind::Game>>;
    explicit NeedsGameCamera(std::shared_ptr<Camera> c) : Cam(std::move(c)) {}
    std::shared_ptr<Camera> Cam;
};

struct ISources {
    virtual ~ISources() = default;
};
struct Sources : ISources {
    using Interfaces = Implements<ISources>;
};
struct Audio {
    using Inject = Deps<ISources>;
    explicit Audio(std::shared_ptr<ISources> s) : S(std::move(s)) {}
    std::shared_ptr<ISources> S;
};
// Asks for exactly what Audio asks for, so the requesting type is the only difference a
// conditional binding can act on.
struct Intruder {
    using Inject = Deps<ISources>;
    explicit Intruder(std::shared_ptr<ISources>) {}
};

// List arrives as a vector with one entry per matching binding, while Optional arrives as a
// shared_ptr that is null when nothing matches.
struct Logs {
    using Inject = Deps<List<ILog>, Optional<IExtra>, Optional<Camera>>;
    Logs(std::vector<std::shared_ptr<ILog>> all, std::shared_ptr<IExtra> extra,
         std::shared_ptr<Camera> cam)
        : All(std::move(all)), Extra(std::move(extra)), Cam(std::move(cam)) {}
    std::vector<std::shared_ptr<ILog>> All;
    std::shared_ptr<IExtra> Extra;
    std::shared_ptr<Camera> Cam;
};

// Declared ahead because A names B in its Deps and its constructor before B is defined; an
// incomplete type is enough for both.
struct B;
struct A {
    using Inject = Deps<B>;
    explicit A(std::shared_ptr<B>) {}
};
struct B {
    using Inject = Deps<A>;
    explicit B(std::shared_ptr<A>) {}
};
struct Self {
    using Inject = Deps<Self>;
    explicit Self(std::shared_ptr<Self>) {}
};

struct Window {
    // Member injection with a hook right after the members are set.
    using InjectMethod = Deps<Container, ILog>;
    // The Container entry arrives as a reference to the injecting container itself, while ILog
    // arrives as a shared_ptr like any constructor dependency.
    void Construct(Container& c, std::shared_ptr<ILog> log) {
        Owner = &c;
        Log = std::move(log);
        Steps.push_back("construct");
    }
    // Records whether Log was already set, so a hook that ran before Construct would leave a
    // different text and not merely a different order.
    void OnInjected() { Steps.push_back(Log ? "hook after log" : "hook without log"); }
    Container* Owner = nullptr;
    std::shared_ptr<ILog> Log;
    std::vector<std::string> Steps;
};
// Adds no declarations of its own, so injection and the hook must both be found through the names
// inherited from Window.
struct DerivedWindow : Window {};

struct Counter {
    static inline int Made = 0;
    Counter() { ++Made; }
};

}  // namespace dit

using namespace dit;

namespace {
// Turns a ResolveError into its text so that tests can compare the whole message. Only that type
// is caught; any other exception escapes and fails the test. The fixed text for a normal return
// makes a missing error readable in the failed comparison.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ResolveError& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(Container, SingleIsSharedAndTransientIsNewEachTime) {
    Container c;
    c.BindInterfacesTo<ConsoleLog>().AsSingle();
    c.Bind<Service>().AsTransient();
    auto s1 = c.Resolve<Service>();
    auto s2 = c.Resolve<Service>();
    // Both results are still held here, so differing pointers prove two objects and not a reused
    // address.
    EXPECT_NE(s1, s2);
    EXPECT_EQ(s1->Log, s2->Log);
    EXPECT_EQ(s1->Log->Name(), "console");
}

TEST(Container, InterfacesAndSelfShareOneInstancePerBinding) {
    Container c;
    c.BindInterfacesAndSelfTo<ConsoleLog>().AsSingle();
    auto self = c.Resolve<ConsoleLog>();
    auto log = c.Resolve<ILog>();
    auto extra = c.Resolve<IExtra>();
    // The casts move from the concrete object to each base inside it, so equality shows that all
    // three contracts lead to the same object.
    EXPECT_EQ(static_cast<ILog*>(self.get()), log.get());
    EXPECT_EQ(static_cast<IExtra*>(self.get()), extra.get());

    Container onlyInterfaces;
    onlyInterfaces.BindInterfacesTo<ConsoleLog>().AsSingle();
    // BindInterfacesTo leaves the concrete type itself unbound; only BindInterfacesAndSelfTo adds
    // it.
    EXPECT_FALSE(onlyInterfaces.HasBinding<ConsoleLog>());
    EXPECT_TRUE(onlyInterfaces.HasBinding<IExtra>());
}

TEST(Container, ToFromInstanceAndFromMethod) {
    Container c;
    c.Bind<ILog>().To<FileLog>().AsSingle();
    EXPECT_EQ(c.Resolve<ILog>()->Name(), "file");

    Camera sceneCamera{"scene"};
    c.Bind<Camera>().FromInstance(sceneCamera);  // not owned
    // The address is that of the local variable, so no copy was made, and whoever owns such an
    // object must keep it alive while it can be resolved.
    EXPECT_EQ(c.Resolve<Camera>().get(), &sceneCamera);

    int calls = 0;
    c.Bind<Service>().FromMethod([&calls](Container& owner) {
        ++calls;
        return std::make_shared<Service>(owner.Resolve<ILog>());
    });
    c.Resolve<Service>();
    c.Resolve<Service>();
    EXPECT_EQ(calls, 2);  // transient by default
}

TEST(Container, ArgumentsAreMatchedByType) {
    Container c;
    c.Bind<Dao>().WithArguments("gameState");
    // The values are given in the opposite order to the constructor's parameters; each one finds
    // its place by type.
    c.Bind<LayeredThing>().WithArguments(std::string("stack"), Layer::Project);
    EXPECT_EQ(c.Resolve<Dao>()->Key, "gameState");
    auto t = c.Resolve<LayeredThing>();
    EXPECT_EQ(t->L, Layer::Project);
    EXPECT_EQ(t->N, "stack");

    Container bare;
    bare.Bind<Dao>();
    // Binding without the argument is accepted and the error comes only when the object is built.
    // The long string type is the spelling used by libstdc++, so this expectation depends on the
    // standard library.
    EXPECT_EQ(ErrorOf([&] { bare.Resolve<Dao>(); }),
              "[Container] 'dit::Dao' needs an argument of type "
              "'std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >' "
              "that its binding does not supply");
    // Instantiate uses the argument given at the call, so the key is "direct" although c also has
    // a Dao binding that supplies "gameState".
    EXPECT_EQ(c.Instantiate<Dao>(std::string("direct"))->Key, "direct");
}

TEST(Container, WhenInjectedIntoLimitsWhoSeesTheBinding) {
    Container c;
    c.BindInterfacesTo<Sources>().AsSingle().WhenInjectedInto<Audio>();
    c.Bind<Audio>();
    c.Bind<Intruder>();
    EXPECT_NE(c.Resolve<Audio>()->S, nullptr);
    EXPECT_EQ(ErrorOf([&] { c.Resolve<Intruder>(); }),
              "[Container] Unable to resolve 'dit::ISources' while building 'dit::Intruder'");
    // A direct request has no type it is being injected into, so the condition cannot hold and the
    // binding stays hidden here too.
    EXPECT_EQ(ErrorOf([&] { c.Resolve<ISources>(); }),
              "[Container] Unable to resolve 'dit::ISources' (requested directly)");
}

TEST(Container, IdentifiersSelectBindings) {
    Container c;
    auto game = std::make_shared<Camera>(Camera{"game"});
    c.Bind<Camera>().FromInstance(game).WithId(CameraKind::Game);
    c.Bind<NeedsGameCamera>();
    EXPECT_EQ(c.Resolve<NeedsGameCamera>()->Cam, game);
    EXPECT_EQ(c.Resolve<Camera>(CameraKind::Game), game);
    // A binding with an identifier does not answer a request without one, even when it is the only
    // Camera bound.
    EXPECT_EQ(ErrorOf([&] { c.Resolve<Camera>(); }),
              "[Container] Unable to resolve 'dit::Camera' (requested directly)");
    EXPECT_EQ(ErrorOf([&] { c.Resolve<Camera>(CameraKind::Project); }),
              "[Container] Unable to resolve 'dit::Camera' with id 1 (requested directly)");
}

TEST(Container, ListsResolveInBindingOrderAndOptionalsMayBeEmpty) {
    Container c;
    c.BindInterfacesTo<FileLog>().AsSingle();
    c.BindInterfacesTo<ConsoleLog>().AsSingle();
    c.BindInterfacesTo<FileLog>().AsTransient();
    c.Bind<Logs>();
    auto logs = c.Resolve<Logs>();
    std::vector<std::string> names;
    for (auto& l : logs->All)
        names.push_back(l->Name());
    // Each binding gives one entry, even when the same class is bound twice: FileLog, ConsoleLog,
    // then a transient FileLog. Of the three only ConsoleLog lists IExtra, so the optional below
    // has a single match.
    EXPECT_EQ(names, (std::vector<std::string>{"file", "console", "file"}));
    EXPECT_NE(logs->Extra, nullptr);
    EXPECT_EQ(logs->Cam, nullptr);
    EXPECT_EQ(c.TryResolve<Camera>(), nullptr);
}

TEST(Container, TwoMatchesForOneRequestAreAmbiguous) {
    Container c;
    c.BindInterfacesTo<FileLog>().AsSingle();
    c.BindInterfacesTo<ConsoleLog>().AsSingle();
    c.Bind<Service>();
    // A single request with two matches is an error; neither the first nor the latest binding
    // wins.
    EXPECT_EQ(ErrorOf([&] { c.Resolve<Service>(); }),
              "[Container] Found 2 bindings of 'dit::ILog' while building 'dit::Service'; "
              "resolve them as a list or give them identifiers");
}

TEST(Container, ChildFallsBackToParentAndShadowsIt) {
    Container project(nullptr, "project");
    project.BindInterfacesTo<FileLog>().AsSingle();
    Container scene(&project, "[GAME CONTEXT]");
    scene.Bind<Service>().AsSingle();
    EXPECT_EQ(scene.Resolve<Service>()->Log, project.Resolve<ILog>());
    EXPECT_EQ(scene.ResolveAll<ILog>().size(), 1u);

    scene.BindInterfacesTo<ConsoleLog>().AsSingle();
    EXPECT_EQ(scene.Resolve<ILog>()->Name(), "console");
    EXPECT_EQ(scene.ResolveAll<ILog>().size(), 1u);  // the nearest container that binds any
    // The suffix names the container that was asked, the child, although the search went on to its
    // parent. Containers made without a name give messages without a suffix, as in the tests
    // above.
    EXPECT_EQ(ErrorOf([&] { scene.Resolve<Camera>(); }),
              "[Container] Unable to resolve 'dit::Camera' (requested directly) in "
              "[GAME CONTEXT]");
}

// A scene that asks for something only the project binds gets the project's object, built
// from the project's bindings even where the scene binds the same dependency differently: the
// project's single is one object for the whole run, whichever context asks first.
TEST(Container, AParentsSingleIsBuiltWithTheParentsBindingsWhateverTheChildBinds) {
    // Lambdas without captures convert to plain function pointers, which lets calls with different
    // signatures sit in one table. ResolveAll uses at(0), so an empty result throws instead of
    // reading past the end.
    const struct {
        const char* Route;
        std::shared_ptr<Service> (*Ask)(Container&);
    } routes[] = {
        {"Resolve", [](Container& c) { return c.Resolve<Service>(); }},
        {"TryResolve", [](Container& c) { return c.TryResolve<Service>(); }},
        {"ResolveAll", [](Container& c) { return c.ResolveAll<Service>().at(0); }},
        {"ResolveAs",
         [](Container& c) { return c.ResolveAs<Service>(std::type_index(typeid(Service))); }},
    };
    for (const auto& route : routes) {
        // Fresh containers for each route, because a single is built once and a later route would
        // only be handed the finished object.
        Container project(nullptr, "project");
        project.BindInterfacesTo<FileLog>().AsSingle();
        project.Bind<Service>().AsSingle();
        Container scene(&project, "[GAME CONTEXT]");
        scene.BindInterfacesTo<ConsoleLog>().AsSingle();

        // The scene has to ask first. Had the project resolved Service earlier, the object would
        // already exist and its bindings could no longer differ.
        auto fromScene = route.Ask(scene);
        ASSERT_NE(fromScene, nullptr) << route.Route;
        EXPECT_EQ(fromScene->Log->Name(), "file") << route.Route;
        EXPECT_EQ(fromScene, project.Resolve<Service>()) << route.Route;
        EXPECT_EQ(scene.Resolve<ILog>()->Name(), "console") << route.Route;
    }
}

TEST(Container, ADependencyCycleIsReportedAndLeavesTheContainerUsable) {
    Container c;
    c.Bind<A>();
    c.Bind<B>();
    c.Bind<Self>();
    EXPECT_EQ(ErrorOf([&] { c.Resolve<A>(); }),
              "[Container] Circular dependency: dit::A -> dit::B -> dit::A");
    // Starts from the other end of the same cycle after a failed resolve. The path begins with B,
    // so nothing of the earlier chain was left behind.
    EXPECT_EQ(ErrorOf([&] { c.Resolve<B>(); }),
              "[Container] Circular dependency: dit::B -> dit::A -> dit::B");
    EXPECT_EQ(ErrorOf([&] { c.Resolve<Self>(); }),
              "[Container] Circular dependency: dit::Self -> dit::Self");
}

TEST(Container, MemberInjectionRunsTheHookRightAfterTheMembersAreSet) {
    Container c;
    c.BindInterfacesTo<ConsoleLog>().AsSingle();
    c.BindInterfacesAndSelfTo<DerivedWindow>().AsSingle();
    auto w = c.Resolve<DerivedWindow>();
    EXPECT_EQ(w->Owner, &c);
    EXPECT_EQ(w->Steps, (std::vector<std::string>{"construct", "hook after log"}));

    Window existing;
    // An object the container did not create gets the same treatment: Construct first, then the
    // hook.
    c.Inject(existing);
    EXPECT_EQ(existing.Steps, (std::vector<std::string>{"construct", "hook after log"}));
}

TEST(Container, ResolveAsTakesARunTimeTypeAndAnotherOfItsContracts) {
    Container c;
    c.BindInterfacesAndSelfTo<ConsoleLog>().AsSingle();
    auto asLog = c.ResolveAs<ILog>(std::type_index(typeid(ConsoleLog)));
    EXPECT_EQ(asLog, c.Resolve<ILog>());
    EXPECT_EQ(ErrorOf([&] { c.ResolveAs<ILog>(std::type_index(typeid(FileLog))); }),
              "[Container] Unable to resolve 'dit::FileLog' (requested directly)");
    c.Bind<Camera>();
    // Camera is bound, so the lookup by run-time type succeeds and the failure is about the
    // contract, unlike FileLog above, which is not bound at all.
    EXPECT_EQ(ErrorOf([&] { c.ResolveAs<ILog>(std::type_index(typeid(Camera))); }),
              "[Container] 'dit::Camera' is bound, but not as 'dit::ILog'");
}

TEST(Container, UnbindAndRebindReplaceAContract) {
    Container c;
    c.Bind<ILog>().To<FileLog>().AsSingle();
    // Rebind drops the FileLog binding first; a second plain Bind would leave two matches and make
    // the request ambiguous.
    c.Rebind<ILog>().To<ConsoleLog>().AsSingle();
    EXPECT_EQ(c.Resolve<ILog>()->Name(), "console");
    EXPECT_TRUE(c.Unbind<ILog>());
    EXPECT_FALSE(c.HasBinding<ILog>());
}

TEST(Container, AbstractContractsWithoutAConcreteTypeFailClearly) {
    Container c;
    // Binding an abstract type to itself compiles and is accepted, because To or a From call may
    // still follow; the error waits until an object is requested.
    c.Bind<ILog>();
    EXPECT_EQ(ErrorOf([&] { c.Resolve<ILog>(); }),
              "[Container] 'dit::ILog' cannot be created: it is abstract or has no "
              "constructor the container can call; bind it To<> a class, FromInstance or "
              "FromMethod");
}

TEST(Container, SinglesAreMadeOnFirstRequestAndReleasedByClear) {
    // The count is static and outlives containers, so it is reset for the checks below to start
    // from zero.
    Counter::Made = 0;
    Container c;
    c.Bind<Counter>().AsSingle();
    EXPECT_EQ(Counter::Made, 0);
    auto first = c.Resolve<Counter>();
    c.Resolve<Counter>();
    EXPECT_EQ(Counter::Made, 1);
    std::weak_ptr<Counter> weak = first;
    // Drops the test's own reference, leaving the container as the owner; the weak pointer then
    // shows that Clear releases the object.
    first.reset();
    EXPECT_FALSE(weak.expired());
    c.Clear();
    EXPECT_TRUE(weak.expired());
}
