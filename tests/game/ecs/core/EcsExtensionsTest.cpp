/*
 * Exercises the static helpers through which systems find the stage entity, request a stage, look
 * entities up by component or uid, reach linked views and declare one-frame events, plus some
 * number helpers. Entity lookups return the first match in the order of the world's component
 * sets, so the tests create several candidates and also change that order. Worlds are built per
 * test and share nothing.
 */
#include "game/ecs/core/EcsExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ecs/core/CommonExtensions.h"
#include "game/ecs/core/Components.h"
#include "tests/support/TestView.h"

namespace game::ecs::core {
namespace {

using engine::ecs::Entity;
using engine::ecs::World;
using test::OtherView;
using test::TestView;
using ::testing::HasSubstr;

TEST(EcsExtensionsTest, SetStageWritesTheRequestOnTheStageEntityAndTheLaterWins) {
    World world;
    Entity stage = world.NewEntity();
    stage.Get<GameStageComponent>().Value = EGameStage::Start;
    Entity other = world.NewEntity();
    other.Get<GameStageComponent>();  // a second stage-bearing entity is never the stage
    EXPECT_EQ(EcsExtensions::GetGameStage(world), stage);
    // SetStage leaves GameStageComponent alone and only stores a request. An entity holds one
    // component of a type, so the second call overwrites the first and Play followed by Lose
    // leaves Lose.
    EcsExtensions::SetStage(world, EGameStage::Play);
    EcsExtensions::SetStage(world, EGameStage::Lose);
    // Has must come before Get, because Get would add an absent component and hide the failure.
    ASSERT_TRUE(stage.Has<ChangeStageComponent>());
    EXPECT_EQ(stage.Get<ChangeStageComponent>().Value, EGameStage::Lose);
    EXPECT_FALSE(other.Has<ChangeStageComponent>());
    EXPECT_EQ(stage.Get<GameStageComponent>().Value, EGameStage::Start);
}

TEST(EcsExtensionsTest, AWorldWithoutStageEntityIsAClearError) {
    World world;
    // The world is not empty, so the error comes from the lookup of the stage and not from a lack
    // of entities.
    world.NewEntity().Get<PlayerComponent>();
    try {
        EcsExtensions::SetStage(world, EGameStage::Play);
        FAIL() << "no error";
    } catch (const engine::ecs::EcsError& e) {
        EXPECT_THAT(e.what(), HasSubstr("GameStageComponent"));
    }
}

TEST(EcsExtensionsTest, GetAndFireAddsTheComponentAndItsAddEvent) {
    World world;
    Entity e = world.NewEntity();
    // The returned reference is the component itself, so the value is written after the add event
    // has already been put on the entity.
    EcsExtensions::GetAndFire<PrefabComponent>(e).Value = "Ball";
    EXPECT_EQ(e.Get<PrefabComponent>().Value, "Ball");
    EXPECT_TRUE(e.Has<EventAddComponent<PrefabComponent>>());
    EXPECT_EQ(world.ComponentCount(e), 2);
}

TEST(EcsExtensionsTest, GetEntityReturnsTheFirstOfTheSetOrNull) {
    World world;
    // Finding nothing is a normal result here, unlike the stage lookup, which throws.
    EXPECT_TRUE(EcsExtensions::GetEntity<PlayerComponent>(world).IsNull());
    Entity first = world.NewEntity();
    first.Get<PlayerComponent>();
    world.NewEntity().Get<PlayerComponent>();
    EXPECT_EQ(EcsExtensions::GetEntity<PlayerComponent>(world), first);
    // Adding a component to the null entity is an error, as level start relies on.
    EXPECT_THROW(Entity().Get<LevelStartEventComponent>(), engine::ecs::EcsError);
}

TEST(EcsExtensionsTest, GetEntityWithUidFollowsSetOrderAndReturnsNullWhenAbsent) {
    World world;
    auto withUid = [&](int value) {
        Entity e = world.NewEntity();
        e.Get<UIdComponent>().Value = utils::Uid(value);
        // A second component keeps the entity alive when its uid is deleted further down, since an
        // entity that loses its last component is destroyed.
        e.Get<HpComponent>();
        return e;
    };
    Entity a = withUid(5);
    Entity b = withUid(7);
    Entity c = withUid(5);
    EXPECT_EQ(EcsExtensions::GetEntityWithUid(world, utils::Uid(5)), a);
    EXPECT_EQ(EcsExtensions::GetEntityWithUid(world, utils::Uid(7)), b);
    EXPECT_TRUE(EcsExtensions::GetEntityWithUid(world, utils::Uid(6)).IsNull());
    EXPECT_TRUE(EcsExtensions::GetEntityWithUid(world, utils::Uid::Empty).IsNull());
    // a leaves and joins again: c now comes first in the set although it was created later.
    a.Del<UIdComponent>();
    a.Get<UIdComponent>().Value = utils::Uid(5);
    EXPECT_EQ(EcsExtensions::GetEntityWithUid(world, utils::Uid(5)), c);
}

TEST(EcsExtensionsTest, ViewsAreReachedThroughTheLinkComponent) {
    World world;
    Entity e = world.NewEntity();
    EXPECT_EQ(EcsExtensions::GetView<TestView>(e), nullptr);  // adds an empty link
    EXPECT_TRUE(e.Has<LinkComponent>());

    TestView view;
    e.Get<LinkComponent>().View = view.AsRef();
    EXPECT_EQ(EcsExtensions::GetView<TestView>(e), &view);
    EXPECT_EQ(EcsExtensions::GetView<ILinkable>(e), &view);
    try {
        // A view of the wrong type raises an error instead of giving null, so callers can tell it
        // from an empty link.
        EcsExtensions::GetView<OtherView>(e);
        FAIL() << "no error for a view of another type";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("OtherView"));
    }
    // The link component stays on the entity, but its reference no longer leads to the destroyed
    // view, so the result is null and not a stale pointer.
    view.DestroyObject();
    EXPECT_EQ(EcsExtensions::GetView<TestView>(e), nullptr);
}

TEST(EcsExtensionsTest, LinkViewLinksTheViewToTheEntity) {
    World world;
    Entity e = world.NewEntity();
    TestView view;
    EcsExtensions::LinkView(e, &view);
    EXPECT_THAT(view.Linked, ::testing::ElementsAre(e));
    try {
        EcsExtensions::LinkView(e, nullptr);
        FAIL() << "no error for a missing view";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr(e.ToString()));
    }
}

TEST(EcsExtensionsTest, OneFrameEventsAreRemovedInTheirDeclaredOrder) {
    World world;
    engine::ecs::Systems systems(world);
    EcsExtensions::DeclareOneFrameEvents(systems);
    systems.Init();
    // One entity per event, created in the reverse of the declared order.
    Entity down = world.NewEntity();
    down.Get<PointerDownComponent>();
    Entity drag = world.NewEntity();
    drag.Get<PointerDragComponent>();
    Entity up = world.NewEntity();
    up.Get<PointerUpComponent>();
    Entity tick = world.NewEntity();
    tick.Get<TimerTickEventComponent>();
    systems.Run();
    // These entities hold nothing but their event, so removing the event destroys them too.
    EXPECT_EQ(world.EntityCount(), 0);
    // Freed indices are reused last-freed first, which reveals the order of destruction.
    std::vector<std::int32_t> reuse;
    for (int i = 0; i < 4; ++i)
        reuse.push_back(world.NewEntity().Index());
    // Removal runs tick, up, drag, down. The index of down is freed last and is therefore handed
    // out first. Changing the declared order changes this list.
    EXPECT_THAT(reuse,
                ::testing::ElementsAre(down.Index(), drag.Index(), up.Index(), tick.Index()));
}

TEST(CommonExtensionsTest, RemapsAndDirections) {
    EXPECT_FLOAT_EQ(CommonExtensions::Remap01(50, 100), 0.5f);
    // Whole-number arguments must not lead to integer division, which would give 0 here.
    EXPECT_FLOAT_EQ(CommonExtensions::Remap01(1, 3), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(CommonExtensions::Remap01(2.5f, 10.0f), 0.25f);
    struct RemapCase {
        float Value, From1, To1, From2, To2, Expected;
    };
    // The mapping is linear and does not clamp: 2 on the range 0 to 1 becomes 20 on 0 to 10. The
    // target range may also fall: 3 lies halfway between 2 and 4, and halfway from 1 to -1 is 0.
    for (const RemapCase& c : std::vector<RemapCase>{{5, 0, 10, 0, 100, 50},
                                                     {0, -1, 1, 10, 20, 15},
                                                     {2, 0, 1, 0, 10, 20},
                                                     {3, 2, 4, 1, -1, 0}}) {
        EXPECT_FLOAT_EQ(CommonExtensions::Remap(c.Value, c.From1, c.To1, c.From2, c.To2),
                        c.Expected);
    }
    using engine::core::Vector2;
    // The result is the sign of each axis, not a normalised vector: -0.1 counts as a full -1, and
    // 0 stays 0.
    EXPECT_EQ(CommonExtensions::GetDirection(Vector2(3.5f, -0.1f)), Vector2(1, -1));
    EXPECT_EQ(CommonExtensions::GetDirection(Vector2(0, 2)), Vector2(0, 1));
    EXPECT_EQ(CommonExtensions::GetDirection(Vector2(-7, 0)), Vector2(-1, 0));
}

}  // namespace
}  // namespace game::ecs::core
