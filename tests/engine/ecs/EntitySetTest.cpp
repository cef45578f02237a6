#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

namespace engine::ecs {
namespace {

using namespace ecstest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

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
        es[i].Get<Position>();
        if (i % 2 == 0)
            es[i].Get<Velocity>();
        if (i == 4)
            es[i].Get<Frozen>();
    }
    auto moving = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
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
    EXPECT_THAT(Members(set), ElementsAre(0, 3, 2));
    EXPECT_EQ(set.Get<Health>(1).Value, 3);
    es[1] = world.NewEntity();
    es[1].Get<Health>();
    EXPECT_THAT(Members(set), ElementsAre(0, 3, 2, 1));
}

TEST(EntitySetTest, ChangesWhileLockedAreAppliedInOrderAtTheLastUnlock) {
    World world;
    auto set = world.GetFilter<Inc<Health>>();
    Entity a = world.NewEntity();
    a.Get<Health>();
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
        EXPECT_THAT(Members(set), ElementsAre(0));
    }
    EXPECT_FALSE(set.Set().IsLocked());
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
        world.NewEntity().Get<Health>().Value = 100 + i;
    }
    EXPECT_THAT(seen, ElementsAre(0, 1, 2));
    EXPECT_FALSE(set.Set().IsLocked());
    ASSERT_EQ(set.Count(), 3);
    std::vector<int> after;
    for (std::int32_t i = 0; i < set.Count(); ++i)
        after.push_back(set.Get<Health>(i).Value);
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
        EXPECT_EQ(set.Count(), 2);
        EXPECT_FALSE(set.GetEntity(0).IsAlive());
        EXPECT_THROW(set.Get<Health>(0), std::logic_error);
        EXPECT_TRUE(set.GetEntity(1).IsAlive());
        EXPECT_THROW(set.Get<Position>(1), std::logic_error);
        EXPECT_EQ(set.Get<Health>(1).Value, 0);
    }
    EXPECT_EQ(set.Count(), 0);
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
        EXPECT_NE(replacement.Index(), a.Index());
        EXPECT_FALSE(set.GetEntity(i).IsAlive());  // the entry still names the destroyed entity
    }
    EXPECT_THAT(Members(set), ElementsAre(replacement.Index()));
    EXPECT_EQ(world.NewEntity().Index(), a.Index());
}

TEST(EntitySetTest, RandomChangesUnderRandomLocksEndInTheTrueMembership) {
    World world;
    auto set = world.GetFilter<Inc<Position, Health>, Exc<Frozen>>();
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
        if (locks == 0) {
            std::vector<std::int32_t> expected;
            for (Entity x : es)
                if (x.Has<Position>() && x.Has<Health>() && !x.Has<Frozen>())
                    expected.push_back(x.Index());
            ASSERT_THAT(Members(set), UnorderedElementsAreArray(expected)) << "step " << step;
        }
    }
    while (locks-- > 0)
        set.Set().Unlock();
    std::vector<std::int32_t> expected;
    for (Entity x : es)
        if (x.Has<Position>() && x.Has<Health>() && !x.Has<Frozen>())
            expected.push_back(x.Index());
    EXPECT_THAT(Members(set), UnorderedElementsAreArray(expected));
    EXPECT_THROW(set.Set().Unlock(), std::logic_error);
}

}  // namespace
}  // namespace engine::ecs
