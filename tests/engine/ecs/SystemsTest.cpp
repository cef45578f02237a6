/*
 * Checks how a Systems runner takes its list of systems through Init, Run and Destroy. Small
 * systems append lines of text to a Journal owned by the test, so the order of calls can be
 * compared as a list of strings. The first tests build the list with Add or OneFrame, then call
 * Init and after it Run. The last test also calls these methods out of order and expects
 * exceptions.
 */
#include "engine/ecs/Systems.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ecs/TestComponents.h"

namespace engine::ecs {
namespace {

using namespace ecstest;
using ::testing::ElementsAre;

// The systems hold it by reference, so each test declares it before the runner and it outlives
// them.
struct Journal {
    std::vector<std::string> Lines;
};

class Recorder : public IInitSystem, public IRunSystem, public IDestroySystem {
public:
    Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Init() override { _journal.Lines.push_back("init " + _name); }
    void Run() override { _journal.Lines.push_back("run " + _name); }
    void Destroy() override { _journal.Lines.push_back("destroy " + _name); }

private:
    Journal& _journal;
    std::string _name;
};

// Implements neither Init nor Destroy, so those two passes leave no line from it in the journal.
class RunOnly : public IRunSystem {
public:
    RunOnly(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Run() override { _journal.Lines.push_back("run " + _name); }

private:
    Journal& _journal;
    std::string _name;
};

/// Counts the entities that carry Health at the moment it runs.
class HealthCounter : public IRunSystem {
public:
    HealthCounter(World& world, Journal& journal)
        : _filter(world.GetFilter<Inc<Health>>()), _journal(journal) {}
    void Run() override { _journal.Lines.push_back("health " + std::to_string(_filter.Count())); }

private:
    // Taken once at construction, before the test creates its entities; Count() still gives the
    // number at the moment of the call.
    Filter<Inc<Health>> _filter;
    Journal& _journal;
};

TEST(SystemsTest, InitRunAndDestroyFollowTheListAndASystemAddedTwiceActsTwice) {
    World world;
    Journal journal;
    Systems systems(world);
    auto a = std::make_shared<Recorder>(journal, "a");
    auto b = std::make_shared<RunOnly>(journal, "b");
    // The same object stands at the first and third place, so each pass reaches it twice, with b
    // between.
    systems.Add(a).Add(b).Add(a);
    systems.Init();
    EXPECT_THAT(journal.Lines, ElementsAre("init a", "init a"));
    journal.Lines.clear();
    systems.Run();
    EXPECT_THAT(journal.Lines, ElementsAre("run a", "run b", "run a"));
    journal.Lines.clear();
    systems.Destroy();
    EXPECT_THAT(journal.Lines, ElementsAre("destroy a", "destroy a"));
    EXPECT_EQ(a.use_count(), 1);  // the runner let go of its systems
}

TEST(SystemsTest, OneFrameRemovalIsAStepAtTheCurrentEndOfTheList) {
    World world;
    Journal journal;
    Systems systems(world);
    systems.Add(std::make_shared<HealthCounter>(world, journal));
    systems.OneFrame<Health>();
    systems.Add(std::make_shared<HealthCounter>(world, journal));
    systems.Init();
    // The removal step counts as an entry of its own: two counters plus one removal.
    EXPECT_EQ(systems.Size(), 3u);

    std::vector<Entity> onlyEvent;
    for (int i = 0; i < 5; ++i) {
        onlyEvent.push_back(world.NewEntity());
        onlyEvent.back().Get<Health>();
    }
    Entity keeper = world.NewEntity();
    keeper.Get<Health>();
    // A second component keeps this entity alive once Health is removed.
    keeper.Get<Position>().X = 2.0f;
    systems.Run();
    // The first counter sees 5 + 1 = 6 entities; the second stands behind the removal step and
    // sees none.
    EXPECT_THAT(journal.Lines, ElementsAre("health 6", "health 0"));
    // Health was their only component, so its removal destroyed these entities.
    for (Entity e : onlyEvent)
        EXPECT_FALSE(e.IsAlive()) << e;
    ASSERT_TRUE(keeper.IsAlive());
    EXPECT_FALSE(keeper.Has<Health>());
    EXPECT_EQ(keeper.Get<Position>().X, 2.0f);
    EXPECT_EQ(world.EntityCount(), 1);
}

class Thrower : public IRunSystem {
public:
    explicit Thrower(Journal& journal) : _journal(journal) {}
    void Run() override {
        // Written before the throw, so that a failing run shows in the journal too.
        _journal.Lines.push_back("thrower");
        if (Fail)
            throw std::runtime_error("system failed");
    }
    bool Fail = true;

private:
    Journal& _journal;
};

TEST(SystemsTest, AnErrorEndsThePassAndTheNextPassStartsAgain) {
    World world;
    Journal journal;
    Systems systems(world);
    auto thrower = std::make_shared<Thrower>(journal);
    systems.Add(std::make_shared<RunOnly>(journal, "first"));
    systems.Add(thrower);
    systems.Add(std::make_shared<RunOnly>(journal, "last"));
    systems.Init();
    EXPECT_THROW(systems.Run(), std::runtime_error);
    EXPECT_THAT(journal.Lines, ElementsAre("run first", "thrower"));
    journal.Lines.clear();
    // The same runner goes on without a second Init, and starts from the first system, not from
    // where it stopped.
    thrower->Fail = false;
    systems.Run();
    EXPECT_THAT(journal.Lines, ElementsAre("run first", "thrower", "run last"));
}

TEST(SystemsTest, MisuseOfTheRunnerIsReported) {
    World world;
    Journal journal;
    Systems systems(world);
    // The rejected null does not spoil the runner, as the Init below still succeeds.
    EXPECT_THROW(systems.Add(nullptr), std::invalid_argument);
    EXPECT_THROW(systems.Run(), std::logic_error);
    systems.Init();
    EXPECT_THROW(systems.Init(), std::logic_error);
    // The list is closed once Init has run.
    EXPECT_THROW(systems.Add(std::make_shared<RunOnly>(journal, "late")), std::logic_error);
    systems.Destroy();
    EXPECT_THROW(systems.Run(), std::logic_error);
    systems.Destroy();  // a second destroy does nothing
}

}  // namespace
}  // namespace engine::ecs
