// The binding extensions: factory interfaces, a value rebound through a factory with the old
// binding as its fallback, and decorator bindings added to a running container in their order.
#include "game/composition/DiUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/Context.h"

namespace game::testing {
namespace {

using namespace composition::DiUtil;

struct Greeting {
    std::string Text;
};

// Returns whatever it was built with, so a null argument gives a factory that makes nothing, the
// case in which the rebind has to fall back.
class MaybeGreeting final : public IFactory<Greeting> {
public:
    explicit MaybeGreeting(std::shared_ptr<Greeting> next) : _next(std::move(next)) {}
    std::shared_ptr<Greeting> Create() override { return _next; }

private:
    std::shared_ptr<Greeting> _next;
};

class Shout final : public IFactory<Greeting, std::string> {
public:
    std::shared_ptr<Greeting> Create(std::string text) override {
        return std::make_shared<Greeting>(Greeting{text + "!"});
    }
};

TEST(DiUtil, AReboundValueIsWhatTheFactoryMakesOrTheOldOneWhenItMakesNothing) {
    for (bool makes : {true, false}) {
        SCOPED_TRACE(makes ? "the factory makes one" : "the factory makes nothing");
        engine::di::Context context("scene");
        auto old = std::make_shared<Greeting>(Greeting{"old"});
        context.AddInstaller([&](engine::di::Container& c) {
            // Bound before the rebind so that there is an earlier value to replace. With makes
            // true the factory returns "new" and that is resolved; with makes false it returns
            // null and "old" comes back.
            c.Bind<Greeting>().FromInstance(old);
            RebindValue<Greeting>(
                c, std::make_shared<MaybeGreeting>(
                       makes ? std::make_shared<Greeting>(Greeting{"new"}) : nullptr));
        });
        context.Run();
        EXPECT_EQ(context.GetContainer().Resolve<Greeting>()->Text, makes ? "new" : "old");
    }
    engine::di::Context empty("scene");
    empty.AddInstaller([](engine::di::Container& c) {
        RebindValue<Greeting>(c, std::make_shared<MaybeGreeting>(nullptr));
    });
    // With no earlier Greeting and a factory that returns null, the error comes out of Run itself,
    // before anything is resolved by hand.
    EXPECT_THROW(empty.Run(), engine::di::ResolveError) << "nothing to fall back on";
}

TEST(DiUtil, AFactoryInterfaceIsBoundToItsFactoryOncePerContainer) {
    engine::di::Context context("scene");
    context.AddInstaller(
        [](engine::di::Container& c) { BindFactoryInterface<Greeting, Shout, std::string>(c); });
    context.Run();
    auto factory = context.GetContainer().Resolve<IFactory<Greeting, std::string>>();
    EXPECT_EQ(factory->Create("hello")->Text, "hello!");
    // Equal pointers show that both resolves share one factory; Shout has no state, so its results
    // could not tell two apart. The extra parentheses keep the comma in the template arguments
    // from splitting the macro's arguments.
    EXPECT_EQ(factory, (context.GetContainer().Resolve<IFactory<Greeting, std::string>>()));
}

TEST(DiUtil, ADecoratorInstallsSceneBindingsThenInstallersThenLateInstallers) {
    // Holds the log by reference, so the log is declared before the decorator and outlives the
    // installers it keeps.
    struct Recording final : engine::di::Installer {
        Recording(std::vector<std::string>& log, std::string name) : Log(log), Name(name) {}
        void InstallBindings(engine::di::Container&) override { Log.push_back(Name); }
        std::vector<std::string>& Log;
        std::string Name;
    };
    std::vector<std::string> log;
    DecoratorContext decorator;
    // Added in the reverse of the expected order, so the final log proves that the kind of binding
    // decides when it runs, not the order of the calls.
    decorator.AddLateInstaller(std::make_shared<Recording>(log, "late"));
    decorator.AddInstaller(std::make_shared<Recording>(log, "installer"));
    decorator.AddSceneBindings([&](engine::di::Container& c) {
        log.push_back("scene bindings");
        c.Bind<Greeting>().FromInstance(std::make_shared<Greeting>(Greeting{"decorated"}));
    });
    // The refused call must also run nothing: an installer run here would add an entry and break
    // the comparison of the log below.
    EXPECT_THROW(decorator.InstallDecoratorInstallers(), std::logic_error) << "no container yet";

    engine::di::Context scene("scene");
    scene.Run();
    // Qualified because the test body is a member of a class derived from testing::Test, whose own
    // Run would hide the namespace's function.
    composition::DiUtil::Run(decorator, scene.GetContainer());
    EXPECT_EQ(log, (std::vector<std::string>{"scene bindings", "installer", "late"}));
    EXPECT_EQ(scene.GetContainer().Resolve<Greeting>()->Text, "decorated");
}

}  // namespace
}  // namespace game::testing
