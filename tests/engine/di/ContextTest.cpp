/*
 * Takes contexts through their whole life: installers fill the container, Run builds and
 * initialises the services, Tick and LateTick drive them, and Dispose ends them. Services append
 * to a shared journal, so the order of its entries is the order of events. A service takes the
 * journal in its constructor, so it must be bound in the context or its parent before the service
 * is built. Tests with two contexts check how a child finds the parent's objects, ticks with it
 * and ends with it.
 */
#include "engine/di/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/Disposable.h"

using namespace engine::di;
using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::signals::SignalBus;

namespace ctxt {

using Journal = std::vector<std::string>;

// Every service writes what happens to it into the journal bound in the container.
template <int N>
struct Service : IInitializable, ITickable, ILateTickable, IDisposable {
    using Inject = Deps<Journal>;
    // Writes through J and not j, because j has been moved from and is empty by the time the body
    // runs.
    explicit Service(std::shared_ptr<Journal> j) : J(std::move(j)) { J->push_back(Tag("new")); }
    void Initialize() override { J->push_back(Tag("init")); }
    void Tick() override { J->push_back(Tag("tick")); }
    void LateTick() override { J->push_back(Tag("late")); }
    void Dispose() override { J->push_back(Tag("dispose")); }
    // Joins the event and the template number, so Initialize of Service<3> writes "init3". The
    // number also makes each service a separate type that can have its own execution order.
    std::string Tag(const char* what) const { return std::string(what) + std::to_string(N); }
    std::shared_ptr<Journal> J;
};

// Has none of the lifecycle interfaces, so its single journal entry marks the moment it is built.
struct Plain {
    using Inject = Deps<Journal>;
    explicit Plain(std::shared_ptr<Journal> j) { j->push_back("plain"); }
};

struct Thrower : ITickable {
    void Tick() override { throw std::runtime_error("[Thrower] tick failed"); }
};

struct SignalPing {};

struct PingInstaller : Installer {
    void InstallBindings(Container& c) override { c.DeclareSignal<SignalPing>(); }
};

}  // namespace ctxt

using namespace ctxt;

namespace {
// Call this before Run and before adding installers that build services. The journal is bound as
// an existing instance, so all services write to the same one, and the returned pointer keeps it
// readable after the context is gone.
std::shared_ptr<Journal> AddJournal(Context& ctx) {
    auto j = std::make_shared<Journal>();
    ctx.AddInstaller([j](Container& c) { c.Bind<Journal>().FromInstance(j); });
    return j;
}
}  // namespace

TEST(Context, InitialisesByExecutionOrderThenBindingOrder) {
    Context ctx("project");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) {
        c.BindInterfacesTo<Service<1>>().AsSingle();
        c.BindInterfacesTo<Service<2>>().AsSingle();
        c.BindExecutionOrder<Service<3>>(-1000);
        c.BindInterfacesTo<Service<3>>().AsSingle();
        c.BindInterfacesTo<Service<4>>().AsSingle();
        c.BindExecutionOrder<Service<4>>(-1001);  // after binding works too
        c.BindInterfacesTo<Service<5>>().AsSingle();
    });
    ctx.Run();
    Journal inits;
    // The journal also holds the "new" entries from construction; rfind with position 0 tests for
    // a prefix, so only the initialisations are kept.
    for (auto& s : *j)
        if (s.rfind("init", 0) == 0)
            inits.push_back(s);
    // Lower orders run first: -1001 for 4, then -1000 for 3. Services 1, 2 and 5 have no order of
    // their own and follow as they were bound.
    EXPECT_EQ(inits, (Journal{"init4", "init3", "init1", "init2", "init5"}));
}

TEST(Context, TicksInTheSameOrderAndDisposesInReverse) {
    Context ctx("project");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) {
        c.BindInterfacesTo<Service<1>>().AsSingle();
        c.BindExecutionOrder<Service<2>>(-5);
        c.BindInterfacesTo<Service<2>>().AsSingle();
    });
    ctx.Run();
    // Drops the entries written by Run, so the six compared below come only from ticking and
    // disposing.
    j->clear();
    ctx.Tick();
    ctx.LateTick();
    ctx.Dispose();
    EXPECT_EQ(*j, (Journal{"tick2", "tick1", "late2", "late1", "dispose1", "dispose2"}));
    EXPECT_EQ(ctx.CurrentState(), Context::State::Disposed);
    // After Dispose, further ticks and a second Dispose do nothing, so the journal keeps its six
    // entries.
    ctx.Tick();
    ctx.Dispose();
    EXPECT_EQ(j->size(), 6u);
}

TEST(Context, NonLazyObjectsAreMadeBeforeServicesInitialise) {
    Context ctx("scene");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) {
        c.BindInterfacesTo<Service<1>>().AsSingle();
        c.Bind<Plain>().AsSingle().NonLazy();
        c.Bind<Service<2>>().AsSingle();  // not under its interfaces: no lifecycle
    });
    ctx.Run();
    // Plain comes first although it was bound after Service<1>. Service<2> leaves no "new2", since
    // a lazy single nobody asks for is never built.
    EXPECT_EQ(*j, (Journal{"plain", "new1", "init1"}));
}

TEST(Context, AnObjectBoundTwiceIsInitialisedOnce) {
    Context ctx("scene");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) {
        // Building a service inside an installer works because the journal's installer was added
        // earlier and has already run.
        auto shared = c.Instantiate<Service<1>>();
        c.BindInterfacesTo<Service<1>>().FromInstance(shared);
        c.BindInterfacesAndSelfTo<Service<1>>().FromInstance(shared);
    });
    ctx.Run();
    ctx.Dispose();
    EXPECT_EQ(*j, (Journal{"new1", "init1", "dispose1"}));
}

TEST(Context, TransientServicesTakeNoPartInTheLifecycle) {
    Context ctx("scene");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) { c.BindInterfacesTo<Service<1>>().AsTransient(); });
    ctx.Run();
    ctx.Tick();
    // There is not even a "new1" entry: Run does not create a transient service just to drive it.
    EXPECT_TRUE(j->empty());
}

TEST(Context, SceneFallsBackToProjectAndEndsWithoutTouchingIt) {
    Context project("project");
    auto j = AddJournal(project);
    project.AddInstaller([](Container& c) {
        c.Bind<SignalBus>().AsSingle();
        c.BindInterfacesAndSelfTo<Service<1>>().AsSingle();
    });
    project.Run();

    // The second round declares the same signal on the same bus again, which relies on the first
    // scene having withdrawn it.
    for (int round = 0; round < 2; ++round) {
        Context scene("[GAME CONTEXT]", &project);
        scene.AddInstaller(std::make_shared<PingInstaller>());
        scene.AddInstaller([](Container& c) { c.BindInterfacesTo<Service<2>>().AsSingle(); });
        scene.Run();
        EXPECT_EQ(scene.GetContainer().Resolve<Service<1>>(),
                  project.GetContainer().Resolve<Service<1>>());
        auto bus = project.GetContainer().Resolve<SignalBus>();
        EXPECT_TRUE(bus->IsDeclared<SignalPing>());
        // Clears what building and initialising this round's Service<2> wrote, leaving only the
        // tick entries to compare.
        j->clear();
        project.Tick();  // ticks the running scene after the project's own
        EXPECT_EQ(*j, (Journal{"tick1", "tick2"}));
        scene.Dispose();
        // The scene's declaration is withdrawn, so the next scene may declare it again.
        EXPECT_FALSE(bus->IsDeclared<SignalPing>());
    }
    j->clear();
    project.Tick();
    EXPECT_EQ(*j, (Journal{"tick1"}));
}

TEST(Context, EndingTheParentEndsRunningChildrenFirst) {
    // Held by pointer so that the parent can be destroyed while the child, a local variable, still
    // exists.
    auto project = std::make_unique<Context>("project");
    auto j = AddJournal(*project);
    project->AddInstaller([](Container& c) { c.BindInterfacesTo<Service<1>>().AsSingle(); });
    project->Run();
    Context scene("scene", project.get());
    scene.AddInstaller([](Container& c) { c.BindInterfacesTo<Service<2>>().AsSingle(); });
    scene.Run();
    project.reset();
    EXPECT_EQ(j->back(), "dispose1");
    EXPECT_EQ((*j)[j->size() - 2], "dispose2");
    EXPECT_EQ(scene.CurrentState(), Context::State::Disposed);
    // The child outlives its parent here, so it must not keep a pointer to it that its own
    // destructor could follow.
    EXPECT_EQ(scene.Parent(), nullptr);
}

TEST(Context, SubscriptionsTiedToTheContextEndWithIt) {
    Context ctx("scene");
    ctx.Run();
    int disposed = 0;
    // The temporary ends with this statement, yet the count is still zero afterwards: AddTo has
    // handed the action over to the context.
    engine::rx::Disposable([&] { ++disposed; }).AddTo(ctx.Watch());
    EXPECT_EQ(disposed, 0);
    ctx.Dispose();
    EXPECT_EQ(disposed, 1);
}

TEST(Context, AThrowingTickableIsLoggedAndTheOthersStillTick) {
    Context ctx("scene");
    auto j = AddJournal(ctx);
    ctx.AddInstaller([](Container& c) {
        // Bound before Service<1> and therefore ticked first; in the opposite order "tick1" would
        // be written even if the exception stopped the pass.
        c.BindInterfacesTo<Thrower>().AsSingle();
        c.BindInterfacesTo<Service<1>>().AsSingle();
    });
    ctx.Run();
    LogCapture capture;
    ctx.Tick();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Thrower] tick failed"));
    EXPECT_EQ(j->back(), "tick1");
}

TEST(Context, RunsOnceAndOnlyAfterItsParent) {
    Context project("project");
    Context scene("[MENU CONTEXT]", &project);
    // The parent exists but has not run yet, and that is enough to refuse the child.
    EXPECT_THROW(scene.Run(), std::logic_error);
    project.Run();
    EXPECT_THROW(project.Run(), std::logic_error);
}

TEST(Context, AMissingBindingFailsTheRunNamingTypeAndRequester) {
    Context ctx("[GAME CONTEXT]");
    ctx.AddInstaller([](Container& c) { c.BindInterfacesTo<Service<1>>().AsSingle(); });
    try {
        ctx.Run();
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "expected a composition error";
    } catch (const ResolveError& e) {
        EXPECT_STREQ(e.what(),
                     "[Container] Unable to resolve 'std::vector<std::__cxx11::basic_string<"
                     "char, std::char_traits<char>, std::allocator<char> >, std::allocator<std::"
                     "__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > "
                     "> >' while building 'ctxt::Service<1>' in [GAME CONTEXT]");
    }
}
