/*
 * Checks the life cycle that EcsMainBootstrap gives a world: Initialize runs the init systems,
 * Tick runs the update systems in list order and then removes the one-frame events, and Dispose
 * ends the entities and releases the systems. Small helper systems write to a shared Journal, and
 * the tests compare its lines to prove the order of calls. Stage changes travel as a
 * ChangeStageComponent, which one system only reads and a later one applies and removes.
 * Initialize has to come before the first Tick.
 */
#include "game/ecs/core/EcsMainBootstrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/ecs/core/Components.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/ReactiveSystem.h"

namespace game::ecs::core {
namespace {

using engine::ecs::Entity;
using engine::ecs::Inc;
using engine::ecs::World;
using ::testing::ElementsAre;

struct Journal {
    std::vector<std::string> Lines;
};

/// Creates the stage entity, like the world's initialisation does.
class StageInit final : public engine::ecs::IInitSystem {
public:
    StageInit(World& world, Journal& journal) : _world(world), _journal(journal) {}
    void Init() override {
        _journal.Lines.push_back("init stage");
        _world.NewEntity().Get<GameStageComponent>().Value = EGameStage::Start;
    }

private:
    World& _world;
    Journal& _journal;
};

/// Both an init system and a per-frame system, like the level timer.
class Twice final : public engine::ecs::IInitSystem, public IEcsUpdateSystem {
public:
    explicit Twice(Journal& journal) : _journal(journal) {}
    void Init() override { _journal.Lines.push_back("init twice"); }
    void Run() override { _journal.Lines.push_back("run twice"); }

private:
    Journal& _journal;
};

class Named final : public IEcsUpdateSystem {
public:
    Named(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Run() override {
        // The line is written before the action runs, so a system whose action throws still
        // appears in the journal.
        _journal.Lines.push_back("run " + _name);
        // Calling an empty std::function would throw std::bad_function_call, so systems without an
        // action skip the call.
        if (Action)
            Action();
    }
    std::function<void()> Action;

private:
    Journal& _journal;
    std::string _name;
};

/// Counts the pointer events it sees, like player movement.
class PointerReader final : public IEcsUpdateSystem {
public:
    // The filters are taken once and stay current, so entities created after construction are
    // counted as well.
    PointerReader(World& world, Journal& journal)
        : _downs(world.GetFilter<Inc<PointerDownComponent>>()),
          _ups(world.GetFilter<Inc<PointerUpComponent>>()),
          _journal(journal) {}
    void Run() override {
        _journal.Lines.push_back("pointers " + std::to_string(_downs.Count()) + "/" +
                                 std::to_string(_ups.Count()));
    }

private:
    engine::ecs::Filter<Inc<PointerDownComponent>> _downs;
    engine::ecs::Filter<Inc<PointerUpComponent>> _ups;
    Journal& _journal;
};

/// Applies the requested stage, like the stage system.
class ApplyStage final : public ReactiveSystem<ChangeStageComponent> {
public:
    using ReactiveSystem::ReactiveSystem;
    std::vector<EGameStage> Applied;

protected:
    void Execute(Entity entity) override {
        // The request is still on the entity while Execute runs, because the base class removes it
        // afterwards.
        EGameStage next = entity.Get<ChangeStageComponent>().Value;
        Applied.push_back(next);
        entity.Get<GameStageComponent>().Value = next;
    }
};

/// Reads the stage request without removing it, like the level-end system.
class PeekStage final : public ReactiveSystem<ChangeStageComponent> {
public:
    using ReactiveSystem::ReactiveSystem;
    std::vector<EGameStage> Seen;

protected:
    // Keeps the request on the entity, so that a system later in the same pass can still find and
    // apply it.
    bool DeleteEvent() const override { return false; }
    void Execute(Entity entity) override {
        Seen.push_back(entity.Get<ChangeStageComponent>().Value);
    }
};

class BootstrapTest : public ::testing::Test {
protected:
    std::shared_ptr<World> world = std::make_shared<World>();
    // The systems below keep references to the journal and the world. Members are destroyed in
    // reverse order, so both outlive the fixture's systems.
    Journal journal;
    std::shared_ptr<StageInit> stageInit = std::make_shared<StageInit>(*world, journal);
    std::shared_ptr<Twice> twice = std::make_shared<Twice>(journal);

    // Needs the stage entity, which StageInit creates, so it throws when Initialize has not run
    // with stageInit in the list.
    EGameStage Stage() {
        return EcsExtensions::GetGameStage(*world).Get<GameStageComponent>().Value;
    }
};

TEST_F(BootstrapTest, InitSystemsComeFirstAndASystemInBothListsActsTwice) {
    auto a = std::make_shared<Named>(journal, "a");
    auto b = std::make_shared<Named>(journal, "b");
    // The init list is run first, followed by the Init of update systems that are init systems
    // too, which gives "init twice" two times. In a Tick, twice acts once ahead of the update list
    // and once more at its own place between a and b.
    EcsMainBootstrap bootstrap(world, {a, twice, b}, {stageInit, twice});
    bootstrap.Initialize();
    EXPECT_THAT(journal.Lines, ElementsAre("init stage", "init twice", "init twice"));
    EXPECT_EQ(Stage(), EGameStage::Start);
    journal.Lines.clear();
    bootstrap.Tick();
    EXPECT_THAT(journal.Lines, ElementsAre("run twice", "run a", "run twice", "run b"));
}

TEST_F(BootstrapTest, EmptyListsGiveAPassOfOnlyTheOneFrameRemovals) {
    EcsMainBootstrap bootstrap(world, {}, {});
    bootstrap.Initialize();
    Entity tick = world->NewEntity();
    // The event is the entity's sole component, so its removal at the end of the pass ends the
    // entity, even with no systems to run.
    tick.Get<TimerTickEventComponent>().Second = 3;
    bootstrap.Tick();
    EXPECT_FALSE(tick.IsAlive());
}

TEST_F(BootstrapTest, PointerEventsAreSeenInTheNextPassAndTheirEntitiesEndWithIt) {
    auto reader = std::make_shared<PointerReader>(*world, journal);
    EcsMainBootstrap bootstrap(world, {reader}, {stageInit});
    bootstrap.Initialize();
    journal.Lines.clear();
    // A touch-down and a touch-up arrive between two passes.
    Entity down = world->NewEntity();
    down.Get<PointerDownComponent>().Position = {10, 20};
    Entity up = world->NewEntity();
    up.Get<PointerUpComponent>().Position = {11, 21};
    Entity player = world->NewEntity();
    player.Get<PlayerComponent>();
    player.Get<PointerUpComponent>();  // an entity with more than the event keeps living
    bootstrap.Tick();
    bootstrap.Tick();
    // The first pass sees one touch-down and two touch-ups, because the player carries one as
    // well. The removals after it leave nothing for the second pass.
    EXPECT_THAT(journal.Lines, ElementsAre("pointers 1/2", "pointers 0/0"));
    EXPECT_FALSE(down.IsAlive());
    EXPECT_FALSE(up.IsAlive());
    ASSERT_TRUE(player.IsAlive());
    EXPECT_FALSE(player.Has<PointerUpComponent>());
}

TEST_F(BootstrapTest, StageRequestsDuringAPassAreAppliedInItAndTheLaterOfTwoWins) {
    auto requester = std::make_shared<Named>(journal, "requester");
    auto peek = std::make_shared<PeekStage>(*world);
    auto apply = std::make_shared<ApplyStage>(*world);
    // The order matters. The requester runs first so that its request is handled in the same pass,
    // and peek stands before apply because apply removes the request.
    EcsMainBootstrap bootstrap(world, {requester, peek, apply}, {stageInit});
    bootstrap.Initialize();

    requester->Action = [&] {
        EcsExtensions::SetStage(*world, EGameStage::Play);
        EcsExtensions::SetStage(*world, EGameStage::Complete);
    };
    bootstrap.Tick();
    EXPECT_THAT(peek->Seen, ElementsAre(EGameStage::Complete));
    EXPECT_THAT(apply->Applied, ElementsAre(EGameStage::Complete));
    EXPECT_EQ(Stage(), EGameStage::Complete);
    EXPECT_FALSE(EcsExtensions::GetGameStage(*world).Has<ChangeStageComponent>());

    // A request made between passes (by the interface) is handled in the next pass.
    requester->Action = nullptr;
    // Outside a pass the request is merely stored, so the stage stays Complete until the next
    // Tick.
    EcsExtensions::SetStage(*world, EGameStage::Pause);
    EXPECT_EQ(Stage(), EGameStage::Complete);
    bootstrap.Tick();
    EXPECT_EQ(Stage(), EGameStage::Pause);
    EXPECT_THAT(peek->Seen, ElementsAre(EGameStage::Complete, EGameStage::Pause));
}

TEST_F(BootstrapTest, AnErrorEndsThePassAndTheNextTickRunsAgain) {
    auto first = std::make_shared<Named>(journal, "first");
    auto failing = std::make_shared<Named>(journal, "failing");
    auto last = std::make_shared<Named>(journal, "last");
    // Captured by reference, so the test can switch the failure off later without building new
    // systems.
    bool fail = true;
    failing->Action = [&] {
        if (fail)
            throw std::runtime_error("pass failed");
    };
    EcsMainBootstrap bootstrap(world, {first, failing, last}, {});
    bootstrap.Initialize();
    Entity tick = world->NewEntity();
    tick.Get<TimerTickEventComponent>();
    EXPECT_THROW(bootstrap.Tick(), std::runtime_error);
    EXPECT_THAT(journal.Lines, ElementsAre("run first", "run failing"));
    EXPECT_TRUE(tick.IsAlive());  // the rest of the pass, removals included, was skipped
    journal.Lines.clear();
    fail = false;
    // The same bootstrap stays usable after the error. The event left over from the broken pass is
    // removed now, one pass late.
    bootstrap.Tick();
    EXPECT_THAT(journal.Lines, ElementsAre("run first", "run failing", "run last"));
    EXPECT_FALSE(tick.IsAlive());
}

TEST_F(BootstrapTest, DisposeEndsEveryEntityAndReleasesTheSystems) {
    auto a = std::make_shared<Named>(journal, "a");
    {
        EcsMainBootstrap bootstrap(world, {a}, {stageInit});
        // Using the bootstrap out of order is a std::logic_error: Tick before Initialize, a second
        // Initialize, and Tick after Dispose.
        EXPECT_THROW(bootstrap.Tick(), std::logic_error);
        bootstrap.Initialize();
        EXPECT_THROW(bootstrap.Initialize(), std::logic_error);
        // The handle is taken now because the stage can no longer be looked up once Dispose has
        // emptied the world.
        Entity stage = EcsExtensions::GetGameStage(*world);
        bootstrap.Tick();
        bootstrap.Dispose();
        EXPECT_FALSE(stage.IsAlive());
        EXPECT_EQ(world->EntityCount(), 0);
        // The test holds the last reference while the bootstrap is still in scope, so it was
        // Dispose that let go of the system and not the destructor.
        EXPECT_EQ(a.use_count(), 1);
        EXPECT_THROW(bootstrap.Tick(), std::logic_error);
        // A repeated Dispose is allowed and must not throw.
        bootstrap.Dispose();
    }
    EXPECT_THROW(EcsMainBootstrap(nullptr, {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace game::ecs::core
