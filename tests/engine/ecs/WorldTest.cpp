/*
 * Checks the World, its Entity handles and the components attached to them. A handle pairs an
 * index with a generation, and a recycled index gets a new generation, so old handles can be told
 * from new ones. Get adds a component that is absent, and Del of the last one ends the entity;
 * most tests build on these two rules. After tests of single operations, a long random run is
 * compared with a plain map model, and a final test ends the whole world while a filter is held.
 */
#include "engine/ecs/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "tests/engine/ecs/TestComponents.h"

namespace engine::ecs {
namespace {

using namespace ecstest;
using ::testing::HasSubstr;

TEST(TypeIdTest, NamesAndIdsAreDistinctPerType) {
    // The type's own namespace is dropped, while a template argument keeps its namespace, as in
    // the third check. Const makes no difference to the name or the id.
    EXPECT_EQ(TypeName<Position>(), "Position");
    EXPECT_EQ(TypeName<const Position>(), "Position");
    EXPECT_EQ(TypeName<Added<Position>>(), "Added<ecstest::Position>");
    EXPECT_NE(TypeIdOf<Position>(), TypeIdOf<Velocity>());
    EXPECT_NE(TypeIdOf<Added<Position>>(), TypeIdOf<Added<Velocity>>());
    EXPECT_EQ(TypeIdOf<Position>(), TypeIdOf<const Position>());
    static_assert(IS_TAG<Frozen> && !IS_TAG<Position>);
}

TEST(EntityTest, NullEntityAndTextForms) {
    World world;
    Entity null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(null.IsAlive());
    EXPECT_EQ(null.ToString(), "Entity(null)");
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    // The text is index, colon, generation. Indices start at 0 and generations at 1.
    EXPECT_EQ(a.ToString(), "Entity(0:1)");
    EXPECT_EQ(b.ToString(), "Entity(1:1)");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.GetWorld(), &world);
    EXPECT_TRUE(a.IsAlive());
    EXPECT_EQ(world.EntityCount(), 2);
}

TEST(WorldTest, GetOrAddReturnsZeroInitialisedComponentAndKeepsWrites) {
    World world;
    Entity e = world.NewEntity();
    EXPECT_FALSE(e.Has<Position>());
    // The first Get adds the component with zeroed fields. The later Get finds the same one, so it
    // returns the 3.5 written through this reference and the count stays at 1.
    Position& p = e.Get<Position>();
    EXPECT_EQ(p.X, 0.0f);
    EXPECT_EQ(p.Y, 0.0f);
    p.X = 3.5f;
    EXPECT_TRUE(e.Has<Position>());
    EXPECT_EQ(e.Get<Position>().X, 3.5f);
    EXPECT_EQ(world.ComponentCount(e), 1);
    e.Get<Name>().Value = "ball";
    EXPECT_EQ(e.Get<Name>().Value, "ball");
    EXPECT_EQ(world.ComponentCount(e), 2);
}

TEST(WorldTest, TagsArePresenceOnly) {
    World world;
    Entity e = world.NewEntity();
    // A tag holds no data to refer to, so Get only adds it and returns void.
    static_assert(std::is_void_v<decltype(e.Get<Frozen>())>);
    e.Get<Frozen>();
    // Adding a tag that is already there changes nothing, so the count below is 1.
    e.Get<Frozen>();
    EXPECT_TRUE(e.Has<Frozen>());
    EXPECT_EQ(world.ComponentCount(e), 1);
    // The tag counts as a component: it was the last one, so the entity ends with it.
    e.Del<Frozen>();
    EXPECT_FALSE(e.IsAlive());
}

TEST(WorldTest, RemovingTheLastComponentDestroysTheEntity) {
    World world;
    Entity e = world.NewEntity();
    e.Get<Position>();
    e.Get<Health>();
    e.Del<Position>();
    EXPECT_TRUE(e.IsAlive());
    e.Del<Velocity>();  // absent: nothing happens
    EXPECT_TRUE(e.IsAlive());
    e.Del<Health>();
    EXPECT_FALSE(e.IsAlive());
    EXPECT_EQ(world.EntityCount(), 0);
}

TEST(WorldTest, RemovingKeepsOtherEntitiesValues) {
    World world;
    std::vector<Entity> es;
    for (int i = 0; i < 5; ++i) {
        es.push_back(world.NewEntity());
        es.back().Get<Health>().Value = i * 10;
        // The tag keeps entities 0 and 1 alive when they lose Health.
        es.back().Get<Frozen>();
    }
    // One value is taken from the middle and one from the front. The rest must still be found
    // under their own entities, for example 2 * 10 = 20 for entity 2.
    es[1].Del<Health>();
    es[0].Del<Health>();
    EXPECT_EQ(es[2].Get<Health>().Value, 20);
    EXPECT_EQ(es[3].Get<Health>().Value, 30);
    EXPECT_EQ(es[4].Get<Health>().Value, 40);
}

TEST(WorldTest, DestroyRecyclesTheIndexWithANewGeneration) {
    World world;
    Entity a = world.NewEntity();
    a.Get<Health>().Value = 7;
    a.Destroy();
    EXPECT_FALSE(a.IsAlive());
    Entity b = world.NewEntity();
    EXPECT_EQ(b.Index(), a.Index());
    EXPECT_EQ(b.Generation(), a.Generation() + 1);
    EXPECT_NE(a, b);
    // The index is in use again, but the old handle must not come back to life with it.
    EXPECT_FALSE(a.IsAlive());
    EXPECT_FALSE(b.Has<Health>());
    // The new owner of the index starts from zero and does not inherit the 7.
    EXPECT_EQ(b.Get<Health>().Value, 0);
}

TEST(WorldTest, GenerationWrapsWithoutReusingOldHandlesImmediately) {
    World world;
    Entity first = world.NewEntity();
    Entity e = first;
    // The generation starts at 1 and reaches 65535 after 65534 rounds. The last round wraps it to
    // 1, because 0 is skipped.
    for (int i = 0; i < 65535; ++i) {
        e.Destroy();
        e = world.NewEntity();
        ASSERT_EQ(e.Index(), first.Index());
        ASSERT_NE(e.Generation(), 0);
    }
    // 65535 recycles later the generation has come round to 1 again.
    EXPECT_EQ(e.Generation(), 1);
}

struct MisuseCase {
    const char* Name;
    // Called with an unusable handle, and expected to throw EcsError.
    std::function<void(Entity)> Use;
    const char* Action;
    const char* Type;
};

TEST(WorldTest, UsingNullOrStaleHandlesThrowsNamingEntityAndType) {
    const std::vector<MisuseCase> cases = {
        {"get", [](Entity e) { e.Get<Position>(); }, "get", "Position"},
        {"get tag", [](Entity e) { e.Get<Frozen>(); }, "get", "Frozen"},
        {"has", [](Entity e) { (void)e.Has<Health>(); }, "check", "Health"},
        {"del", [](Entity e) { e.Del<Name>(); }, "remove", "Name"},
        {"destroy", [](Entity e) { e.Destroy(); }, "destroy", ""},
    };
    World world;
    Entity stale = world.NewEntity();
    stale.Get<Position>();
    stale.Destroy();
    World other;
    // Alive in its own world, so the errors at the end come from passing it to a different world.
    Entity foreign = other.NewEntity();
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Runs each case with both kinds of unusable handle, and pairs each handle with the reason
        // its message must contain.
        for (auto [entity, reason] : {std::pair{Entity(), "the entity is null"},
                                      std::pair{stale, "the entity is destroyed"}}) {
            try {
                c.Use(entity);
                // Reached only when the call returned without throwing.
                ADD_FAILURE() << "no error for " << entity;
            } catch (const EcsError& error) {
                EXPECT_THAT(error.what(), HasSubstr(entity.ToString()));
                EXPECT_THAT(error.what(), HasSubstr(c.Action));
                EXPECT_THAT(error.what(), HasSubstr(c.Type));
                EXPECT_THAT(error.what(), HasSubstr(reason));
            }
        }
    }
    EXPECT_THROW(world.Get<Position>(foreign), EcsError);
    EXPECT_THROW(world.DestroyEntity(foreign), EcsError);
}

TEST(WorldTest, RandomOperationsMatchAReferenceModel) {
    World world;
    // The fixed seed repeats the same sequence of operations on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(1234);
    std::vector<Entity> handles;
    std::map<std::int32_t, std::map<int, int>> model;  // entity index -> component kind -> value
    // Tells only whether the index is in use. An old handle may share it with a newer entity, so
    // the loop compares generations as well.
    auto alive = [&](Entity e) { return model.count(e.Index()) > 0; };
    for (int step = 0; step < 20000; ++step) {
        int op = static_cast<int>(rng() % 10);
        // An empty list forces a creation, which also keeps the modulo below from dividing by
        // zero.
        if (op == 0 || handles.empty()) {
            Entity e = world.NewEntity();
            handles.push_back(e);
            // Indexing the map creates an empty entry, so an entity without components counts as
            // living.
            model[e.Index()];
            continue;
        }
        Entity e = handles[rng() % handles.size()];
        // A handle is dead if its index is free or if a newer entity has taken it. The index is
        // looked up in the world only when the model knows it.
        if (!alive(e) || e.Generation() != world.HandleOf(e.Index()).Generation()) {
            ASSERT_FALSE(e.IsAlive());
            continue;
        }
        ASSERT_TRUE(e.IsAlive());
        auto& comps = model[e.Index()];
        int value = static_cast<int>(rng() % 1000);
        switch (op) {
            case 1:
            case 2:
                e.Get<Health>().Value = value;
                comps[0] = value;
                break;
            case 3:
            case 4:
                e.Get<Position>().X = static_cast<float>(value);
                comps[1] = value;
                break;
            case 5:
                e.Del<Health>();
                // The erase returns 0 if the component was absent. An entity that never had one
                // therefore stays in the model, while one that just lost its last is dropped.
                if (comps.erase(0) && comps.empty())
                    model.erase(e.Index());
                break;
            case 6:
                e.Del<Position>();
                if (comps.erase(1) && comps.empty())
                    model.erase(e.Index());
                break;
            case 7:
                e.Destroy();
                // This invalidates comps, which is not used again in this step.
                model.erase(e.Index());
                break;
            default:
                e.Get<Frozen>();
                // Only the presence of the key matters for a tag, so the value is a filler.
                comps[2] = 0;
                break;
        }
    }
    std::int32_t living = 0;
    // Dead handles were never taken out of the list, so they are skipped here.
    for (Entity e : handles) {
        if (!e.IsAlive())
            continue;
        ++living;
        auto& comps = model.at(e.Index());
        EXPECT_EQ(e.Has<Health>(), comps.count(0) > 0);
        EXPECT_EQ(e.Has<Position>(), comps.count(1) > 0);
        EXPECT_EQ(e.Has<Frozen>(), comps.count(2) > 0);
        if (comps.count(0)) {
            EXPECT_EQ(e.Get<Health>().Value, comps[0]);
        }
        if (comps.count(1)) {
            EXPECT_EQ(e.Get<Position>().X, static_cast<float>(comps[1]));
        }
        EXPECT_EQ(world.ComponentCount(e), static_cast<std::int32_t>(comps.size()));
    }
    // Entities created but never given a component stay alive, as do the others in the model.
    EXPECT_EQ(living, static_cast<std::int32_t>(model.size()));
    EXPECT_EQ(world.EntityCount(), living);
}

TEST(WorldTest, DestroyEndsEveryEntityAndKeepsFiltersUsable) {
    World world;
    // Created before the world is destroyed and not fetched again, so the last checks show that it
    // stays attached to the world.
    auto filter = world.GetFilter<Inc<Health>>();
    Entity a = world.NewEntity();
    a.Get<Health>();
    Entity b = world.NewEntity();
    b.Get<Position>();
    world.Destroy();
    EXPECT_FALSE(a.IsAlive());
    EXPECT_FALSE(b.IsAlive());
    EXPECT_EQ(world.EntityCount(), 0);
    EXPECT_EQ(filter.Count(), 0);
    Entity c = world.NewEntity();
    c.Get<Health>().Value = 4;
    EXPECT_EQ(filter.Count(), 1);
    EXPECT_EQ(filter.Get<Health>(0).Value, 4);
}

}  // namespace
}  // namespace engine::ecs
