/*
 * Fixes the basic properties of the entity model's components: which are tags, which carry data,
 * the numbers behind the game stages and the values that data components start with. Kinds and
 * numbers are checked by the compiler, start values by adding the components to one entity of a
 * fresh world.
 */
#include "game/ecs/core/Components.h"

#include <gtest/gtest.h>

#include "engine/ecs/World.h"

namespace game::ecs::core {
namespace {

using engine::ecs::Entity;
using engine::ecs::IS_TAG;

// The kinds the entity model relies on: tags give no value access, data components do.
static_assert(IS_TAG<PlayerComponent> && IS_TAG<EnemyComponent> && IS_TAG<CameraComponent> &&
              IS_TAG<IsDestroyedComponent> && IS_TAG<LevelStartEventComponent> &&
              IS_TAG<EventAddComponent<PrefabComponent>> &&
              IS_TAG<EventRemoveComponent<IsAvailableComponent>> && IS_TAG<ShowGameOverComponent>);
static_assert(!IS_TAG<EventHpUpdateComponent> && !IS_TAG<InTweenComponent> && !IS_TAG<HpComponent>);
static_assert(std::is_base_of_v<IListener, IsAvailableListenerComponent>);
// Inserting or reordering stages changes these numbers and stops the build here.
static_assert(static_cast<int>(EGameStage::Start) == 0 && static_cast<int>(EGameStage::Play) == 1 &&
              static_cast<int>(EGameStage::Pause) == 2 &&
              static_cast<int>(EGameStage::Complete) == 3 &&
              static_cast<int>(EGameStage::Lose) == 4);

TEST(ComponentsTest, DataComponentsAreAddedZeroInitialised) {
    engine::ecs::World world;
    Entity e = world.NewEntity();
    // Get adds a component that the entity lacks and returns it, so these lines both create the
    // component and read its start value.
    EXPECT_EQ(e.Get<UIdComponent>().Value, utils::Uid(0));
    EXPECT_EQ(e.Get<PrefabComponent>().Value, "");
    EXPECT_FALSE(e.Get<LinkComponent>().View);
    EXPECT_EQ(e.Get<PositionComponent>().Value, engine::core::Vector3::Zero());
    EXPECT_EQ(e.Get<GameStageComponent>().Value, EGameStage::Start);
    EXPECT_EQ(e.Get<ChangeStageComponent>().Value, EGameStage::Start);
    EXPECT_EQ(e.Get<BallComponent>().Direction, engine::core::Vector3::Zero());
    EXPECT_EQ(e.Get<HpComponent>().Value, 0);
    EXPECT_EQ(e.Get<EventAddPlayerHit>().Damage, 0);
    EXPECT_EQ(e.Get<EventAddPlayerHit>().Knockback, engine::core::Vector3::Zero());
    EXPECT_EQ(e.Get<AidKitComponent>().Value, 0);
    EXPECT_EQ(e.Get<ElapsedTimeComponent>().Value, 0.0f);
    // The condition is a component type of its own, separate from the ElapsedTimeComponent it is
    // parameterised with, so one entity can hold both.
    EXPECT_FALSE(e.Get<ConditionComponent<ElapsedTimeComponent>>().Value);
    EXPECT_EQ(e.Get<IsDelayCleanUpComponent>().Delay, 0.0f);
    EXPECT_TRUE(e.Get<TimerComponent>().Value.Equals(Timer::Zero));
    // Timer equality ignores the hours, so the comparison with Zero above would pass with any hour
    // value and they need their own check.
    EXPECT_EQ(e.Get<TimerComponent>().Value.Hours, 0);
    EXPECT_EQ(e.Get<MultiplierComponent>().Value, 0);
    EXPECT_FALSE(e.Get<ListenerComponent<Timer>>().Action);
    EXPECT_FALSE(e.Get<IsAvailableListenerComponent>().Value);
    EXPECT_EQ(e.Get<TimerTickEventComponent>().Second, 0);
    EXPECT_EQ(e.Get<PointerDownComponent>().Position, engine::core::Vector2::Zero());
    // The drag position is a Vector3, while the down and up events hold a Vector2.
    EXPECT_EQ(e.Get<PointerDragComponent>().Position, engine::core::Vector3::Zero());
    EXPECT_EQ(e.Get<PointerUpComponent>().Position, engine::core::Vector2::Zero());
    EXPECT_EQ(e.Get<RemapPointComponent>().ModelPos, engine::core::Vector3::Zero());
    EXPECT_EQ(e.Get<UidLinkComponent>().Link, utils::Uid(0));
    // A rotation starts as the identity rather than the degenerate all-zero quaternion.
    EXPECT_EQ(e.Get<RotationComponent>().Value, engine::core::Quaternion::Identity());
}

TEST(ComponentsTest, UidComponentTextIsTheUidText) {
    // The component adds nothing of its own to the text: number 12 gives "Uid #12".
    UIdComponent c{utils::Uid(12)};
    EXPECT_EQ(c.ToString(), "Uid #12");
}

}  // namespace
}  // namespace game::ecs::core
