/*
 * Checks entity sets, the lists a World keeps of entities that have all included components and no
 * excluded one. Adding or removing a component makes an entity join or leave: a join appends, and
 * a leave moves the last member into the hole. While a set is locked, by a lock object or a walk,
 * its entries stay as they were, and the changes are applied in order at the last unlock. Some
 * tests spell out the resulting order, while the random ones compare with a recomputed membership
 * or with ModelSet. Literal indices in expectations rely on a fresh world numbering its entities
 * from 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

namespace engine::ecs {
namespace {

using namespace ecstest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Reads a filter slot by slot, so the result shows the order of the members as well as who they
// are. Under a lock it gives the frozen entries, including those of destroyed entities.
template <class F>
std::vector<std::int32_t> Members(const F& filter) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < filter.Count(); ++i)
        out.push_back(filter.GetEntity(i).Index());
    return out;
}

TEST(EntitySetTest, ASetCreatedLateHoldsTheEntitiesThatAlreadyMatch) {
    World world;
    std::vector<Entity> es;
    for (int i = 0; i < 6; ++i)
        es.push_back(world.NewEntity());
    for (int i = 0; i < 6; ++i) {
        // Get adds the component when the entity lacks it, which is how these tests make entities
        // join sets.
        es[i].Get<Position>();
        if (i % 2 == 0)
            es[i].Get<Velocity>();
        if (i == 4)
            es[i].Get<Frozen>();
    }
    auto moving = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    // Entities 0, 2 and 4 have both components, but 4 is also Frozen, which leaves 0 and 2.
    EXPECT_THAT(Members(moving), ElementsAre(0, 2));
    auto positions = world.GetFilter<Inc<Position>>();
    EXPECT_EQ(positions.Count(), 6);
}

TEST(EntitySetTest, MembershipFollowsIncludedAndExcludedComponents) {
    World world;
    auto set = world.GetFilter<Inc<Position, Health>, Exc<Frozen, Marked>>();
    Entity e = world.NewEntity();
    e.Get<Position>();
    EXPECT_EQ(set.Count(), 0);
    e.Get<Health>().Value = 5;
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.GetEntity(0), e);
    EXPECT_EQ(set.Get<Health>(0).Value, 5);
    e.Get<Frozen>();
    EXPECT_EQ(set.Count(), 0);
    // Marked is added before Frozen is removed, so the entity is never free of exclusions in
    // between and must not rejoin until both are gone.
    e.Get<Marked>();
    e.Del<Frozen>();
    EXPECT_EQ(set.Count(), 0);  // still excluded by Marked
    e.Del<Marked>();
    EXPECT_EQ(set.Count(), 1);
    e.Del<Position>();
    EXPECT_EQ(set.Count(), 0);
    e.Get<Position>();
    EXPECT_EQ(set.Count(), 1);
    e.Destroy();
    EXPECT_EQ(set.Count(), 0);
}

TEST(EntitySetTest, TheSameCombinationInAnyOrderIsOneSet) {
    World world;
    auto ab = world.GetFilter<Inc<Position, Velocity>>();
    auto ba = world.GetFilter<Inc<Velocity, Position>>();
    // Filters are separate objects over a shared set, so the addresses of the sets are compared.
    // The exclusions belong to the combination too, which is why the filter below gets another
    // set.
    EXPECT_EQ(&ab.Set(), &ba.Set());
    auto withExc = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    EXPECT_NE(&ab.Set(), &withExc.Set());
}

TEST(EntitySetTest, FourIncludedAndTwoExcludedTypes) {
    World world;
    auto set = world.GetFilter<Inc<Position, Velocity, Health, Name>, Exc<Frozen, Marked>>();
    Entity e = world.NewEntity();
    e.Get<Position>();
    e.Get<Velocity>();
    e.Get<Health>();
    EXPECT_EQ(set.Count(), 0);
    // The last missing included type is what makes the entity join, and further down a single
    // excluded type is enough to make it leave.
    e.Get<Name>().Value = "x";
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Get<Name>(0).Value, "x");
    e.Get<Marked>();
    EXPECT_EQ(set.Count(), 0);
}

TEST(EntitySetTest, JoinsAppendAndLeavesMoveTheLastIntoTheHole) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    std::vector<Entity> es;
    for (int i = 0; i < 4; ++i) {
        es.push_back(world.NewEntity());
        es.back().Get<Health>().Value = i;
    }
    EXPECT_THAT(Members(set), ElementsAre(0, 1, 2, 3));
    es[1].Del<Health>();
    // Entity 1 leaves slot 1 and the last member, 3, moves there, giving 0, 3, 2. Reading Health
    // at slot 1 must then follow the move and give 3.
    EXPECT_THAT(Members(set), ElementsAre(0, 3, 2));
    EXPECT_EQ(set.Get<Health>(1).Value, 3);
    // Health was the entity's only component, so losing it ended the entity and freed index 1. The
    // new entity takes that index but joins at the end, not in its old slot.
    es[1] = world.NewEntity();
    es[1].Get<Health>();
    EXPECT_THAT(Members(set), ElementsAre(0, 3, 2, 1));
}

TEST(EntitySetTest, ChangesWhileLockedAreAppliedInOrderAtTheLastUnlock) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    Entity a = world.NewEntity();
    a.Get<Health>();
    // An entity that loses its last component ends, so Marked keeps these three alive while Health
    // comes and goes.
    a.Get<Marked>();
    Entity b = world.NewEntity();
    b.Get<Marked>();
    Entity c = world.NewEntity();
    c.Get<Marked>();
    {
        SetLock outer(set.Set());
        {
            SetLock inner(set.Set());
            b.Get<Health>();  // join
            a.Del<Health>();  // leave
            a.Get<Health>();  // join again: ends up after b
            c.Get<Health>();  // join
            c.Del<Health>();  // and leave: never a member
            EXPECT_THAT(Members(set), ElementsAre(0));
        }
        EXPECT_TRUE(set.Set().IsLocked());
        // Locks are counted: releasing the inner one applies nothing while the outer one is held.
        EXPECT_THAT(Members(set), ElementsAre(0));
    }
    EXPECT_FALSE(set.Set().IsLocked());
    // Replayed from [a], the changes give [a b], [b], [b a], [b a c] and finally [b a].
    EXPECT_THAT(Members(set), ElementsAre(b.Index(), a.Index()));
}

TEST(EntitySetTest, WalkingLocksAndEntitiesJoiningDuringTheWalkAreNotVisited) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    for (int i = 0; i < 3; ++i)
        world.NewEntity().Get<Health>().Value = i;
    std::vector<int> seen;
    for (std::int32_t i : set.Walk()) {
        EXPECT_TRUE(set.Set().IsLocked());
        seen.push_back(set.Get<Health>(i).Value);
        Entity e = set.GetEntity(i);
        e.Del<Health>();  // leaves only after the walk
        // If newcomers were visited, each step would add another one and the walk would not end
        // after the three original members.
        world.NewEntity().Get<Health>().Value = 100 + i;
    }
    EXPECT_THAT(seen, ElementsAre(0, 1, 2));
    EXPECT_FALSE(set.Set().IsLocked());
    ASSERT_EQ(set.Count(), 3);
    std::vector<int> after;
    for (std::int32_t i = 0; i < set.Count(); ++i)
        after.push_back(set.Get<Health>(i).Value);
    // Each queued leave moves another member into its hole, so this test checks the values and
    // leaves their order open.
    EXPECT_THAT(after, ::testing::UnorderedElementsAre(100, 101, 102));
}

TEST(EntitySetTest, AWalkEndedByAnErrorStillReleasesTheLock) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    world.NewEntity().Get<Health>();
    Entity joining = world.NewEntity();
    joining.Get<Marked>();
    EXPECT_THROW(
        {
            for (std::int32_t i : set.Walk()) {
                (void)i;
                // Queued before the exception, so the final count of 2 shows that unwinding both
                // released the lock and applied the pending join.
                joining.Get<Health>();
                throw std::runtime_error("boom");
            }
        },
        std::runtime_error);
    EXPECT_FALSE(set.Set().IsLocked());
    EXPECT_EQ(set.Count(), 2);
}

TEST(EntitySetTest, EntriesOfEntitiesChangedDuringAWalkReportItClearly) {
    World world;
    auto set = world.GetFilter<Inc<Health, Position>>();
    Entity a = world.NewEntity();
    a.Get<Health>();
    a.Get<Position>();
    Entity b = world.NewEntity();
    b.Get<Health>();
    b.Get<Position>();
    {
        auto lock = set.Lock();
        a.Destroy();
        b.Del<Position>();
        // The set still shows both entries while locked, although one entity is destroyed and the
        // other no longer matches.
        EXPECT_EQ(set.Count(), 2);
        EXPECT_FALSE(set.GetEntity(0).IsAlive());
        EXPECT_THROW(set.Get<Health>(0), std::logic_error);
        EXPECT_TRUE(set.GetEntity(1).IsAlive());
        // The entity is alive but its Position is gone, so reading it throws, while its Health at
        // the same slot can still be read below.
        EXPECT_THROW(set.Get<Position>(1), std::logic_error);
        EXPECT_EQ(set.Get<Health>(1).Value, 0);
    }
    EXPECT_EQ(set.Count(), 0);
    // With the lock released both entities have left, so slot 0 is beyond the end. That is
    // out_of_range, a narrower type than the logic_error expected for stale entries above.
    EXPECT_THROW(set.GetEntity(0), std::out_of_range);
    EXPECT_THROW(set.Get<Health>(0), std::out_of_range);
}

TEST(EntitySetTest, IndicesFreedDuringAWalkAreReusedOnlyAfterIt) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    Entity a = world.NewEntity();
    a.Get<Health>().Value = 1;
    Entity replacement;
    for (std::int32_t i : set.Walk()) {
        set.GetEntity(i).Destroy();
        replacement = world.NewEntity();
        replacement.Get<Health>().Value = 2;
        // The freed index must not return while a locked set still lists it, or the old entry
        // could be taken for the newcomer.
        EXPECT_NE(replacement.Index(), a.Index());
        EXPECT_FALSE(set.GetEntity(i).IsAlive());  // the entry still names the destroyed entity
    }
    EXPECT_THAT(Members(set), ElementsAre(replacement.Index()));
    EXPECT_EQ(world.NewEntity().Index(), a.Index());
}

TEST(EntitySetTest, RandomChangesUnderRandomLocksEndInTheTrueMembership) {
    World world;
    auto set = world.GetFilter<Inc<Position, Health>, Exc<Frozen>>();
    // A fixed seed with a generator defined by the standard repeats the same sequence on every
    // run, so a failing step number can be reproduced.
    std::mt19937 rng(99);
    std::vector<Entity> es;
    for (int i = 0; i < 64; ++i) {
        es.push_back(world.NewEntity());
        es.back().Get<Marked>();  // keeps every entity alive through the changes
    }
    int locks = 0;
    for (int step = 0; step < 5000; ++step) {
        std::size_t k = rng() % es.size();
        Entity e = es[k];
        // Values 0 to 5 add or remove one component, 6 locks, 7 reaches the default branch and
        // unlocks, and 8 replaces an entity.
        switch (rng() % 9) {
            case 8:
                e.Destroy();  // and a newcomer takes its place in the list
                es[k] = world.NewEntity();
                es[k].Get<Marked>();
                break;
            case 0:
                e.Get<Position>();
                break;
            case 1:
                e.Get<Health>();
                break;
            case 2:
                e.Get<Frozen>();
                break;
            case 3:
                e.Del<Position>();
                break;
            case 4:
                e.Del<Health>();
                break;
            case 5:
                e.Del<Frozen>();
                break;
            case 6:
                set.Set().Lock();
                ++locks;
                break;
            default:
                if (locks > 0) {
                    set.Set().Unlock();
                    --locks;
                }
                break;
        }
        // A locked set still shows its old members, so the comparison waits until no lock is held.
        // Order is ignored here; only membership is checked.
        if (locks == 0) {
            std::vector<std::int32_t> expected;
            for (Entity x : es)
                if (x.Has<Position>() && x.Has<Health>() && !x.Has<Frozen>())
                    expected.push_back(x.Index());
            ASSERT_THAT(Members(set), UnorderedElementsAreArray(expected)) << "step " << step;
        }
    }
    // Releases whatever the random run left locked: with two locks held the loop unlocks twice.
    // The extra Unlock at the end must then throw, as none remain.
    while (locks-- > 0)
        set.Set().Unlock();
    std::vector<std::int32_t> expected;
    for (Entity x : es)
        if (x.Has<Position>() && x.Has<Health>() && !x.Has<Frozen>())
            expected.push_back(x.Index());
    EXPECT_THAT(Members(set), UnorderedElementsAreArray(expected));
    EXPECT_THROW(set.Set().Unlock(), std::logic_error);
}

// A plain model of the sets: members in order, joins append, a leave moves the last member into
// the hole, and while a set is locked its changes wait in a queue applied at the last unlock.
// Its members are compared in order, locked or not, with the world's after every step.
struct ModelSet {
    ModelSet(unsigned include, unsigned exclude) : Include(include), Exclude(exclude) {}

    unsigned Include;
    unsigned Exclude;
    std::vector<std::int32_t> Members;
    int Locks = 0;
    std::vector<std::pair<std::int32_t, bool>> Queued;

    // Masks hold one bit per component kind. With Include 3 and Exclude 4, kinds 3 match, 1 lacks
    // an included bit, and 7 has the excluded one.
    bool Matches(unsigned kinds) const {
        return (kinds & Include) == Include && (kinds & Exclude) == 0;
    }
    // A leaving entity must be in Members, because the result of the search is used unchecked;
    // callers therefore report only real changes of membership. When the last member leaves, it is
    // copied onto itself and then removed.
    void Apply(std::int32_t entity, bool join) {
        if (join) {
            Members.push_back(entity);
            return;
        }
        auto at = std::find(Members.begin(), Members.end(), entity);
        *at = Members.back();
        Members.pop_back();
    }
    void Change(std::int32_t entity, bool join) {
        if (Locks > 0)
            Queued.emplace_back(entity, join);
        else
            Apply(entity, join);
    }
    // Call only while Locks is above zero. Queued changes are replayed in the order they came,
    // since each leave depends on which member is last at that moment.
    void Unlock() {
        if (--Locks > 0)
            return;
        for (auto [entity, join] : Queued)
            Apply(entity, join);
        Queued.clear();
    }
};

TEST(EntitySetTest, LockedAndUnlockedSetsKeepTheExactOrderOfAPlainModel) {
    // Each kind is a single bit, so sets of kinds combine with | and the random code can pick one
    // by shifting 1 by 0 to 3.
    enum : unsigned { POSITION = 1, HEALTH = 2, FROZEN = 4, MARKED = 8 };
    World world;
    // One set per shape the world treats differently: a single data type, a single tag, two
    // included types with an exclusion, an included tag with an exclusion.
    auto health = world.GetFilter<Inc<Health>>();
    auto frozen = world.GetFilter<Inc<Frozen>>();
    auto moving = world.GetFilter<Inc<Position, Health>, Exc<Frozen>>();
    auto marked = world.GetFilter<Inc<Marked, Position>, Exc<Health>>();
    // Position k here and in the model list below must describe the same filter, because the loop
    // pairs them by index.
    std::vector<EntitySet*> sets{&health.Set(), &frozen.Set(), &moving.Set(), &marked.Set()};
    std::vector<ModelSet> model{
        {HEALTH, 0}, {FROZEN, 0}, {POSITION | HEALTH, FROZEN}, {MARKED | POSITION, HEALTH}};
    std::map<std::int32_t, unsigned> kinds;  // living entity index -> its component kinds
    std::vector<Entity> es;
    std::mt19937 rng(2024);

    // Passes a change to a set only when the entity's match flips, which keeps joins and leaves
    // alternating for each entity. An entity left with no kinds is erased, because it has ended
    // and its index may be given to a new one.
    auto changeKinds = [&](std::int32_t index, unsigned before, unsigned after) {
        for (ModelSet& set : model)
            if (set.Matches(before) != set.Matches(after))
                set.Change(index, set.Matches(after));
        if (after == 0)
            kinds.erase(index);
        else
            kinds[index] = after;
    };
    // Flips one kind in the world and in the model. With kinds 3, toggling HEALTH removes bit 2
    // and leaves 1; toggling FROZEN instead adds 4 and gives 7.
    auto toggle = [&](Entity e, unsigned kind) {
        unsigned before = kinds.count(e.Index()) ? kinds[e.Index()] : 0;
        bool add = (before & kind) == 0;
        switch (kind) {
            case POSITION:
                // Both branches of the conditional must have type void. Get on a data component
                // returns a value and needs the cast, while the tag versions below need none.
                add ? (void)e.Get<Position>() : e.Del<Position>();
                break;
            case HEALTH:
                add ? (void)e.Get<Health>() : e.Del<Health>();
                break;
            case FROZEN:
                add ? e.Get<Frozen>() : e.Del<Frozen>();
                break;
            default:
                add ? e.Get<Marked>() : e.Del<Marked>();
                break;
        }
        changeKinds(e.Index(), before, add ? before | kind : before & ~kind);
    };

    for (int step = 0; step < 20000; ++step) {
        // Of 16 values, 0 creates an entity, 1 to 9 toggle a component, 10 destroys, 11 and 12
        // lock, and 13 to 15 try to unlock. With fewer than 8 handles an entity is created
        // whatever the value.
        unsigned op = rng() % 16;
        if (op == 0 || es.size() < 8) {
            Entity e = world.NewEntity();
            es.push_back(e);
            toggle(e, 1u << (rng() % 4));
        } else if (op < 10) {
            Entity e = es[rng() % es.size()];
            // The list keeps handles of entities that ended, either destroyed or stripped of their
            // last component, so each pick is checked first.
            if (e.IsAlive())
                toggle(e, 1u << (rng() % 4));
        } else if (op == 10) {
            Entity e = es[rng() % es.size()];
            if (e.IsAlive()) {
                // A living entity has at least one kind recorded, because it was given one as soon
                // as it was created. Going to 0 makes it leave each model set it matched.
                changeKinds(e.Index(), kinds[e.Index()], 0);
                e.Destroy();
            }
        } else if (op < 13) {
            std::size_t k = rng() % sets.size();
            sets[k]->Lock();
            ++model[k].Locks;
        } else {
            std::size_t k = rng() % sets.size();
            if (model[k].Locks > 0) {
                sets[k]->Unlock();
                model[k].Unlock();
            }
        }
        // Compared after every step, even under a lock, so entries that change too early are
        // caught as well as a wrong replay.
        for (std::size_t k = 0; k < sets.size(); ++k) {
            std::vector<std::int32_t> members;
            for (std::int32_t i = 0; i < sets[k]->Count(); ++i)
                members.push_back(sets[k]->GetEntity(i).Index());
            ASSERT_EQ(members, model[k].Members) << "set " << k << " at step " << step;
            ASSERT_EQ(sets[k]->IsLocked(), model[k].Locks > 0);
        }
        // Forgets the oldest 100 handles once there are more than 200. Their entities stay in the
        // world and in the sets; they are just no longer picked.
        if (es.size() > 200)
            es.erase(es.begin(), es.begin() + 100);
    }
}

TEST(EntitySetTest, ChangesUndoneWithinOneLockLeaveTheOrderAsReplayingThemWould) {
    // An entity joins and leaves again inside one lock; the members around it end up where
    // replaying every change in order puts them, not where they would be had the undone pair
    // been dropped.
    World world;
    auto set = world.GetFilter<Inc<Health>, Exc<Frozen>>();
    std::vector<Entity> es;
    for (int i = 0; i < 5; ++i) {
        es.push_back(world.NewEntity());
        es.back().Get<Marked>();
    }
    es[0].Get<Health>();
    es[1].Get<Health>();
    {
        auto lock = set.Lock();
        es[2].Get<Health>();  // joins: [0 1 2]
        es[0].Get<Frozen>();  // leaves, the last fills its place: [2 1]
        es[3].Get<Health>();  // joins: [2 1 3]
        es[2].Get<Frozen>();  // leaves again: [3 1] (dropping its join and leave gives [1 3])
        // Four changes are pending, yet the entries are still the two members from before the
        // lock.
        EXPECT_THAT(Members(set), ElementsAre(0, 1));
    }
    EXPECT_THAT(Members(set), ElementsAre(3, 1));
}

TEST(EntitySetTest, LeavesInAndOutOfSlotOrderWithinOneLockEndAsReplayingThemWould) {
    // Leaves that come in slot order from the first member (a walk taking from each member in
    // turn what made it match) are kept apart from other leaves; a leave out of that order or a
    // join within the lock must still give the order of replaying every change as it came.
    enum : unsigned { HEALTH = 1 };
    // Steps are slot numbers from 0 to 5, so a negative value cannot be mistaken for one.
    constexpr int JOIN = -1;  // a new entity joins; any other step: the walk's entry there leaves
    struct Case {
        const char* Name;
        std::vector<int> Steps;
    };
    // In the first case [0 1 2 3 4 5] becomes [5 1 2 3 4], [5 4 2 3], then [5 4 3]. In the one
    // with moved members, the newcomer 6 joins [5 4 2 3], then 5 and 4 leave from slots 0 and 1,
    // giving [6 4 2 3] and [6 3 2].
    const std::vector<Case> cases{
        {"a run from the first member", {0, 1, 2}},
        {"every member in slot order", {0, 1, 2, 3, 4, 5}},
        {"every member, the run broken", {0, 1, 3, 2, 4, 5}},
        {"a run then a leave out of it", {0, 1, 4, 2}},
        {"a run broken, then its next slot", {0, 2, 1}},
        {"no run", {2, 0, 1}},
        {"a run, a join, leaves out of order", {0, 1, JOIN, 2, 3}},
        {"a run, a join, a new run from the moved members", {0, 1, JOIN, 5, 4}},
        {"a join, then a run", {JOIN, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        World world;
        auto set = world.GetFilter<Inc<Health>, Exc<Frozen>>();
        std::vector<Entity> es;
        for (int i = 0; i < 6; ++i) {
            es.push_back(world.NewEntity());
            es.back().Get<Health>();
        }
        // The exclusion mask stays 0 because this test reports joins and leaves to the model
        // directly and never asks it to match kinds.
        ModelSet model(HEALTH, 0);
        model.Members = Members(set);
        std::vector<Entity> left;
        {
            auto lock = set.Lock();
            ++model.Locks;
            for (int step : c.Steps) {
                if (step == JOIN) {
                    es.push_back(world.NewEntity());
                    es.back().Get<Health>();
                    model.Change(es.back().Index(), true);
                } else {
                    // The locked set still shows its starting entries, so a step names the same
                    // entity however many have already left.
                    Entity e = set.GetEntity(step);
                    e.Get<Frozen>();
                    model.Change(e.Index(), false);
                    left.push_back(e);
                }
                // Contains already counts pending leaves, unlike GetEntity, which still lists the
                // entity. Before anything has left, -1 is asked for, and no entity has that index.
                EXPECT_FALSE(set.Set().Contains(left.empty() ? -1 : left.back().Index()));
            }
        }
        model.Unlock();
        ASSERT_EQ(Members(set), model.Members);
        // The members that left come back as any entity would, at the end, in the order they
        // return.
        for (Entity e : left) {
            // Health was never removed, so dropping Frozen is enough to match again, and with no
            // lock held the entity joins at once.
            e.Del<Frozen>();
            model.Change(e.Index(), true);
        }
        EXPECT_EQ(Members(set), model.Members);
    }
}

TEST(EntitySetTest, ASetCreatedWhileAnotherIsWalkedStartsWithTheCurrentMembers) {
    World world;
    auto health = world.GetFilter<Inc<Health>>();
    std::vector<Entity> es;
    for (int i = 0; i < 4; ++i) {
        es.push_back(world.NewEntity());
        es.back().Get<Health>().Value = i;
    }
    for (std::int32_t i : health.Walk()) {
        if (i == 1) {
            es[0].Get<Position>();
            es[3].Get<Position>();
            es[2].Del<Health>();  // still walked: the walk's view is the one of its start
            auto late = world.GetFilter<Inc<Health, Position>>();
            // Built from the components as they are now and not from the walked set's frozen view:
            // 0 and 3 have both types, while 2 has already lost Health.
            EXPECT_THAT(Members(late), ::testing::UnorderedElementsAre(0, 3));
            EXPECT_FALSE(late.Set().IsLocked());
            es[1].Get<Position>();  // a set that is not walked takes changes at once
            EXPECT_EQ(late.Count(), 3);
        }
        EXPECT_EQ(health.Count(), 4);
    }
    // After the walk entity 2 leaves slot 2 and the last member, 3, takes its place.
    EXPECT_THAT(Members(health), ElementsAre(0, 1, 3));
    EXPECT_THAT(Members(world.GetFilter<Inc<Position, Health>>()),
                ::testing::UnorderedElementsAre(0, 1, 3));
}

TEST(EntitySetTest, DestroyingEntitiesDuringNestedWalksShowsThemOnlyAsDeadEntries) {
    World world;
    auto outer = world.GetFilter<Inc<Health>>();
    auto inner = world.GetFilter<Inc<Health, Position>>();
    for (int i = 0; i < 6; ++i) {
        Entity e = world.NewEntity();
        e.Get<Health>().Value = i;
        if (i % 2 == 0)
            e.Get<Position>();
    }
    int visitedInner = 0;
    // The inner walk's lock ends with each pass, so destroyed entities leave the inner set before
    // the next one. The outer set stays locked throughout and keeps all six entries.
    for (std::int32_t i : outer.Walk()) {
        for (std::int32_t j : inner.Walk()) {
            Entity e = inner.GetEntity(j);
            if (!e.IsAlive())
                continue;
            ++visitedInner;
            // Outer slots 0, 1 and 2 pick values 0, 2 and 4, one inner member per pass; later
            // slots find the inner set empty.
            if (inner.Get<Health>(j).Value == 2 * i)
                e.Destroy();
        }
        // Ending this nested walk must not release the outer one's lock, or the queued leaves
        // would reorder the entries and slot j would no longer hold entity j.
        for (std::int32_t j : outer.Walk())  // the same set walked inside its own walk
            EXPECT_EQ(outer.GetEntity(j).Index(), j);
        EXPECT_EQ(outer.Count(), 6);
    }
    // The first pass visits 0, 2 and 4, the second the two that are left, and the third only the
    // last.
    EXPECT_EQ(visitedInner, 3 + 2 + 1);
    EXPECT_EQ(inner.Count(), 0);
    EXPECT_THAT(Members(outer), ::testing::UnorderedElementsAre(1, 3, 5));
}

}  // namespace
}  // namespace engine::ecs
