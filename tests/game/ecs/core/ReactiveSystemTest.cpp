/*
 * Defines what a pass of ReactiveSystem does: Run walks the entities that carry the event, hands
 * those accepted by EntityFilter to Execute, and removes the event unless DeleteEvent returns
 * false. The tests add, clear and destroy entities from inside Execute, or throw there, to fix
 * which events belong to the current pass and which wait for the next. Several expected orders
 * follow from the set moving its last member into a freed place. The form with two events walks
 * one set after the other.
 */
#include "game/ecs/core/ReactiveSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/ecs/Systems.h"
#include "game/ecs/core/Components.h"

namespace game::ecs::core {
namespace {

using engine::ecs::Entity;
using engine::ecs::World;
using ::testing::ElementsAre;

struct Hit {
    int Damage;
};

/// Records every entity it handles and runs an optional action inside Execute.
class HitSystem final : public ReactiveSystem<Hit> {
public:
    using ReactiveSystem::ReactiveSystem;

    std::vector<std::pair<Entity, int>> Handled;
    std::function<void(Entity)> Action;
    // When empty, EntityFilter accepts everything.
    std::function<bool(Entity)> Accept;
    bool Keep = false;

protected:
    void Execute(Entity entity) override {
        // The damage is copied before Action runs, so the record keeps the value found on entry
        // even if the action changes it.
        Handled.emplace_back(entity, entity.Get<Hit>().Damage);
        if (Action)
            Action(entity);
    }
    bool EntityFilter(Entity entity) override { return Accept ? Accept(entity) : true; }
    bool DeleteEvent() const override { return !Keep; }
};

Entity WithHit(World& world, int damage) {
    Entity e = world.NewEntity();
    // Gives the entity something besides the event, so it survives the event's removal and can
    // still be queried.
    e.Get<HpComponent>().Value = 100;
    e.Get<Hit>().Damage = damage;
    return e;
}

TEST(ReactiveSystemTest, HandlesEachEventOnceAndRemovesIt) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity b = WithHit(world, 2);
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{a, 1}, std::pair{b, 2}));
    EXPECT_FALSE(a.Has<Hit>());
    EXPECT_FALSE(b.Has<Hit>());
    EXPECT_TRUE(a.Has<HpComponent>());
    system.Handled.clear();
    system.Run();
    EXPECT_TRUE(system.Handled.empty());
}

TEST(ReactiveSystemTest, KeptEventsStayAndAreHandledEveryPass) {
    World world;
    HitSystem system(world);
    system.Keep = true;
    Entity a = WithHit(world, 3);
    system.Run();
    system.Run();
    EXPECT_EQ(system.Handled.size(), 2u);
    EXPECT_TRUE(a.Has<Hit>());
}

TEST(ReactiveSystemTest, RejectedEntitiesAreNotHandledButLoseTheEvent) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity b = WithHit(world, 2);
    // Rejection skips Execute but not the removal, so a rejected event is lost and does not come
    // back in a later pass.
    system.Accept = [&](Entity e) { return e != a; };
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{b, 2}));
    EXPECT_FALSE(a.Has<Hit>());
}

TEST(ReactiveSystemTest, EventsAddedDuringTheWalkAreHandledInTheNextPass) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity later = world.NewEntity();
    later.Get<HpComponent>();
    Entity fresh;
    system.Action = [&](Entity e) {
        // Limits the changes to the handling of a, so the second pass does not create further
        // events.
        if (e != a)
            return;
        later.Get<Hit>().Damage = 10;  // an existing entity receives the event
        fresh = WithHit(world, 20);    // and a new one is born with it
        e.Get<Hit>().Damage = 5;       // the handled entity gets it again: still removed
    };
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{a, 1}));
    EXPECT_FALSE(a.Has<Hit>());
    // The event is on the entity at once, although the running pass did not handle it.
    ASSERT_TRUE(later.Has<Hit>());
    system.Handled.clear();
    system.Run();
    // a's leave moved the last joiner into its place.
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{fresh, 20}, std::pair{later, 10}));
}

TEST(ReactiveSystemTest, AnErrorReleasesTheLockKeepsTheEventAndIsRetriedNextPass) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity b = WithHit(world, 2);
    Entity c = WithHit(world, 3);
    bool fail = true;
    system.Action = [&](Entity e) {
        if (e == b && fail)
            throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(system.Run(), std::runtime_error);
    auto hits = world.GetFilter<engine::ecs::Inc<Hit>>();
    // A set left locked after an exception would disturb the passes that follow, so the lock has
    // to be released on the error path too.
    EXPECT_FALSE(hits.Set().IsLocked());
    EXPECT_FALSE(a.Has<Hit>());  // handled before the error: removed when the lock was released
    EXPECT_TRUE(b.Has<Hit>());   // the failing one keeps its event
    EXPECT_TRUE(c.Has<Hit>());   // never reached
    system.Handled.clear();
    fail = false;
    system.Run();
    // Removing a from a, b, c moved c to the front, so the retry handles c before b.
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{c, 3}, std::pair{b, 2}));
    EXPECT_EQ(hits.Count(), 0);
}

TEST(ReactiveSystemTest, EntriesDestroyedOrClearedEarlierInTheWalkAreSkipped) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity b = WithHit(world, 2);
    Entity c = WithHit(world, 3);
    system.Action = [&](Entity e) {
        if (e == a) {
            // Two ways to drop out of a running walk: b dies, while c lives on without its event.
            // Entries therefore have to be checked again just before they are handled.
            b.Destroy();
            c.Del<Hit>();
        }
    };
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{a, 1}));
    EXPECT_TRUE(c.IsAlive());
    EXPECT_EQ(world.GetFilter<engine::ecs::Inc<Hit>>().Count(), 0);
}

TEST(ReactiveSystemTest, AnEntityBornDuringTheWalkInADestroyedOnesPlaceWaitsForTheNextPass) {
    World world;
    HitSystem system(world);
    Entity a = WithHit(world, 1);
    Entity b = WithHit(world, 2);
    Entity born;
    system.Action = [&](Entity e) {
        if (e == a) {
            b.Destroy();
            // The index freed by b can go straight to the new entity. The pass must not take it
            // for b and handle it early.
            born = WithHit(world, 3);
        }
    };
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{a, 1}));
    ASSERT_TRUE(born.Has<Hit>());
    system.Handled.clear();
    system.Run();
    EXPECT_THAT(system.Handled, ElementsAre(std::pair{born, 3}));
}

TEST(ReactiveSystemTest, ATagEventOnlyEntityIsDestroyedWithItsEvent) {
    World world;
    struct Handler final : ReactiveSystem<IsDestroyedComponent> {
        using ReactiveSystem::ReactiveSystem;
        int Count = 0;
        void Execute(Entity) override { ++Count; }
    } system(world);
    // No HpComponent this time: the tag is all the entity has, so removing it destroys the entity
    // after Execute has counted it.
    Entity e = world.NewEntity();
    e.Get<IsDestroyedComponent>();
    system.Run();
    EXPECT_EQ(system.Count, 1);
    EXPECT_FALSE(e.IsAlive());
}

struct Shown : engine::ecs::Tag {};

class PairSystem final
    : public ReactiveSystem<EventAddComponent<Shown>, EventRemoveComponent<Shown>> {
public:
    using ReactiveSystem::ReactiveSystem;
    std::vector<std::pair<Entity, bool>> Calls;

protected:
    // The flag tells which event led to the call: true for the add event, false for the remove
    // event.
    void Execute(Entity entity, bool added) override { Calls.emplace_back(entity, added); }
};

TEST(ReactiveSystemTest, PairWalksTheAddedSetThenTheRemovedSetAndRemovesBoth) {
    World world;
    PairSystem system(world);
    Entity a = world.NewEntity();
    a.Get<HpComponent>();
    a.Get<EventRemoveComponent<Shown>>();
    Entity b = world.NewEntity();
    b.Get<HpComponent>();
    b.Get<EventAddComponent<Shown>>();
    b.Get<EventRemoveComponent<Shown>>();
    system.Run();
    // The added set holds only b. The removed set holds a and then b, in the order they joined.
    // With both events on it, b is reported twice.
    EXPECT_THAT(system.Calls,
                ElementsAre(std::pair{b, true}, std::pair{a, false}, std::pair{b, false}));
    EXPECT_FALSE(b.Has<EventAddComponent<Shown>>());
    EXPECT_FALSE(b.Has<EventRemoveComponent<Shown>>());
    EXPECT_FALSE(a.Has<EventRemoveComponent<Shown>>());
}

}  // namespace
}  // namespace game::ecs::core
