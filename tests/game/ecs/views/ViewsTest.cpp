// Views, screen variables, level helpers, entity creation and spawning, on the small test level
// loaded from its files (so the registered fields are exercised too).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/core/Mathf.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "game/composition/GameTypes.h"
#include "game/data/catalogues/PrefabsBase.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/GameExtensions.h"
#include "game/ecs/views/LevelUtils.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/ecs/views/SpawnService.h"
#include "utils/uid/UidGenerator.h"

namespace game::ecs::views {
namespace {

using engine::core::Vector3;
using namespace game::ecs::core;

// Loads small scenes from files and checks how views are linked to entities, how entities are
// created and spawned, and how enemies animate and die. The constructor registers the types and
// loaders that scene files need, so a test calls Load first and then fills the world through
// GameExtensions or a spawner. Screen variables are tested on objects built in code inside the
// empty scene, and the level helpers as plain functions with no scene at all.
class Level : public ::testing::Test {
protected:
    Level()
        : assets((std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data").string(), registry),
          scenes(assets, registry) {
        // The database and the scene manager already hold the registry at this point; what matters
        // is that the types are in it before Load reads the first scene.
        engine::assets::RegisterAssetTypes(registry);
        engine::scene::RegisterSceneTypes(registry);
        engine::render::RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        engine::physics::components::RegisterPhysicsTypes(registry);
        engine::nav::components::RegisterNavigationTypes(registry);
        composition::RegisterGameTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::anim::AnimatorController::AddLoader(assets);
        // Ids restart for each test, which is why the camera test can expect its first entity to
        // have uid 0.
        utils::UidGenerator::Clear();
    }
    void Load(const std::string& name = "Level_PlayCore") {
        auto op = scenes.LoadSceneAsync(name);
        // Loading moves on only as frames end, so the loop has to drive it. The cap of 10000 turns
        // a load that never finishes into an end of the loop and not a hang.
        for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
            scenes.EndOfFrame();
        ASSERT_FALSE(op->Failed()) << op->Error();
    }
    std::shared_ptr<SpawnService> Spawner() {
        // The scene manager is a fixture member, so it is passed through the aliasing constructor
        // with an empty owner: the pointer works but never deletes. The spawner must not outlive
        // the fixture.
        return std::make_shared<SpawnService>(
            assets.Load<data::catalogues::PrefabsBase>("catalogues/PlayPrefabs.json"),
            std::shared_ptr<engine::scene::SceneManager>(std::shared_ptr<void>(), &scenes));
    }
    // Returns the first enemy in the wanted state, or null if there is none; the test level has
    // one of each.
    EnemyView* Enemy(bool asleep) {
        for (auto* e : scenes.FindObjectsOfType<EnemyView>(true))
            if (e->IsDisabled() == asleep)
                return e;
        return nullptr;
    }

    // The order matters: assets is constructed with the registry, and scenes with both.
    // Destruction runs the other way, so nothing loses what it refers to.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::ecs::World world;
};

TEST_F(Level, AFreshLevelHasBallPlayerThenOneEntityPerSceneViewLinkedAtOnce) {
    Load();
    GameExtensions::CreateEcsEntities(world, scenes);
    auto uids = world.GetFilter<engine::ecs::Inc<UIdComponent>>();
    ASSERT_EQ(uids.Count(), 7);  // ball, player, 2 enemies, kit, block, trigger
    // The filter gives entities in creation order here, so the ball comes first and the player
    // second, before the entities of the scene views.
    engine::ecs::Entity ballEntity = uids.GetEntity(0);
    engine::ecs::Entity playerEntity = uids.GetEntity(1);
    EXPECT_EQ(ballEntity.Get<PrefabComponent>().Value, "Ball");
    // The ball and the player have no view yet, just a template name and an add event, whereas the
    // entities of scene views are linked during creation.
    EXPECT_TRUE(ballEntity.Has<EventAddComponent<PrefabComponent>>());
    EXPECT_EQ(playerEntity.Get<PrefabComponent>().Value, "Player");
    EXPECT_TRUE(playerEntity.Has<WalkableComponent>());
    EXPECT_TRUE(playerEntity.Has<EventHpUpdateComponent>());
    EXPECT_EQ(playerEntity.Get<HpComponent>().Value, 0);  // until the view is linked

    // Linking filled in data from the views.
    EnemyView* awake = Enemy(false);
    EnemyView* asleep = Enemy(true);
    ASSERT_TRUE(awake && asleep);
    EXPECT_TRUE(awake->Entity.Has<WalkableComponent>());
    EXPECT_FALSE(awake->Entity.Has<EcsDisableComponent>());
    EXPECT_TRUE(asleep->Entity.Has<EcsDisableComponent>());
    EXPECT_EQ(awake->Entity.Get<LinkComponent>().Get<EnemyView>(), awake);
    EXPECT_FALSE(awake->GetRigidbody()->IsKinematic());
    EXPECT_EQ(awake->GetAnimator()->GetFloat("WalkMultiplier"), 1.2f);
    auto* kit = scenes.FindObjectOfType<AidKitView>();
    EXPECT_EQ(kit->Entity.Get<AidKitComponent>().Value, 30);
    EXPECT_TRUE(kit->Entity.Has<PickupableComponent>());
    auto* trigger = scenes.FindObjectOfType<DistanceTriggerView>();
    ASSERT_EQ(trigger->GetViews().size(), 1u);
    // The reference stored in the scene file resolves to the live view object, not to a copy.
    EXPECT_EQ(trigger->GetViews()[0].Get(), asleep);
    EXPECT_EQ(trigger->GetTriggerDistance(), 3.0f);
}

TEST_F(Level, AnEmptySceneGivesOnlyTheBallAndThePlayerAndNoCameraToLink) {
    Load("Empty");
    GameExtensions::CreateEcsEntities(world, scenes);
    // These two do not come from scene views, so they exist even when the scene has none.
    EXPECT_EQ(world.GetFilter<engine::ecs::Inc<UIdComponent>>().Count(), 2);
    EXPECT_THROW(GameExtensions::CreateCamera(world, scenes), std::invalid_argument);
}

TEST_F(Level, TheCameraViewFindsItsCameraWhenLinked) {
    Load();
    engine::ecs::Entity camera = GameExtensions::CreateCamera(world, scenes);
    auto* view = camera.Get<LinkComponent>().Get<CameraView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCamera(), view->GetComponent<engine::render::Camera>());
    EXPECT_EQ(camera.Get<UIdComponent>().Value, utils::Uid(0));
}

TEST_F(Level, APlayerViewLinksItsHitPointsBodyAndACopyOfItsMaterial) {
    Load();
    engine::ecs::Entity e = GameExtensions::CreatePlayer(world);
    auto spawner = Spawner();
    ILinkable* linkable = spawner->Spawn(e);
    auto* view = dynamic_cast<PlayerView*>(linkable);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetRigidbody()->IsKinematic());  // as in the template until linked
    // Spawn creates the object but does not link it. Link is a separate step that stores the
    // entity in the view, copies the 80 hit points to the entity and makes the body dynamic.
    view->Link(e);
    EXPECT_EQ(view->Entity, e);
    EXPECT_EQ(e.Get<HpComponent>().Value, 80);
    EXPECT_FALSE(view->GetRigidbody()->IsKinematic());
    ASSERT_NE(view->GetOriginMaterial(), nullptr);
    // Different objects with the same colour: the view keeps its own copy, so recolouring the
    // rendered material does not alter the stored one.
    EXPECT_NE(view->GetOriginMaterial(), view->GetRenderer()->GetMaterial());
    EXPECT_EQ(view->GetOriginMaterial()->Color, view->GetRenderer()->GetMaterial()->Color);
    // Spawned at the world origin with no rotation and no parent.
    EXPECT_EQ(view->GetTransform().Position(), Vector3::Zero());
    EXPECT_EQ(view->GetTransform().Parent(), nullptr);
}

TEST_F(Level, SpawningNeedsATemplateNameTheCatalogueKnows) {
    Load();
    auto spawner = Spawner();
    engine::ecs::Entity bare = world.NewEntity();
    // Get adds the component when it is absent, so the entity now has a uid but no template name,
    // and the error text can identify it.
    bare.Get<UIdComponent>();
    try {
        spawner->Spawn(bare);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "[SpawnService] Can't instantiate entity with uid: " + bare.ToString());
    }
    bare.Get<PrefabComponent>().Value = "player";  // letter case matters
    EXPECT_THROW(spawner->Spawn(bare), std::runtime_error);
    // This template exists but has no linkable view, which gives null and not an exception, so a
    // caller has to check the result.
    bare.Get<PrefabComponent>().Value = "Plain";
    EXPECT_EQ(spawner->Spawn(bare), nullptr);
}

TEST_F(Level, AViewWithoutAReferenceItNeedsSaysWhichObjectAndField) {
    Load();
    auto& object = scenes.GetActiveScene()->CreateGameObject("Hollow");
    // A view added in code has none of the references a scene file would fill in. Link stops at
    // the first one missing and names the object and the field.
    auto& view = object.AddComponent<PlayerView>();
    engine::ecs::Entity e = world.NewEntity();
    try {
        view.Link(e);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "[PlayerView] object \"Hollow\": _rigidbody is not set");
    }
    // Animation calls check their reference as well, so they raise the same kind of error and do
    // not follow a null pointer.
    EXPECT_THROW(view.SetWalkAnimation(), std::logic_error);
}

TEST_F(Level, IdleAndWalkReplaceOtherStagesWhileTheOthersAlwaysWrite) {
    Load();
    GameExtensions::CreateEcsEntities(world, scenes);
    EnemyView* enemy = Enemy(false);
    engine::anim::Animator& animator = *enemy->GetAnimator();
    struct Step {
        void (EnemyView::*set)();
        int stage;
    };
    // The order is part of the test: Walk must replace Attack (3 to 1), a repeated Walk must leave
    // 1 in place, and Idle must replace the hit stage (4 to 0).
    const Step steps[] = {
        {&EnemyView::SetAttackAnimation, 3}, {&EnemyView::SetWalkAnimation, 1},
        {&EnemyView::SetWalkAnimation, 1},   {&EnemyView::SetTakeHitAnimation, 4},
        {&EnemyView::SetIdleAnimation, 0},   {&EnemyView::SetJumpToBallAnimation, 2},
        {&EnemyView::SetDeathAnimation, 5},
    };
    for (const Step& s : steps) {
        (enemy->*s.set)();
        EXPECT_EQ(animator.GetInteger("Stage"), s.stage);
    }
    // A "once" stage written again starts over; Walk written again keeps playing.
    enemy->SetAttackAnimation();
    animator.Advance(0.1f);
    enemy->SetAttackAnimation();
    // A step of zero lets the animator act on the written stage without adding time. Had Attack
    // not restarted, the state time would still be about 0.1.
    animator.Advance(0.0f);
    EXPECT_LT(animator.StateTime(), 0.05f);
    enemy->SetWalkAnimation();
    animator.Advance(0.3f);
    animator.Advance(0.1f);
    const float walked = animator.StateTime();
    enemy->SetWalkAnimation();
    // Again no time is added, so the two readings can be compared exactly; a restarted Walk would
    // have fallen back towards zero.
    animator.Advance(0.0f);
    EXPECT_EQ(animator.StateTime(), walked);
}

TEST_F(Level, AKilledEnemyHidesShowsItsEffectAndWaitsFiveSecondsForCleanUp) {
    Load();
    GameExtensions::CreateEcsEntities(world, scenes);
    EnemyView* enemy = Enemy(false);
    enemy->OnBallHit();
    EXPECT_TRUE(enemy->IsKilled());
    // The root part is hidden while the death effect is switched on, so the effect can be seen
    // after the body has gone.
    EXPECT_FALSE(enemy->GetRoot()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(enemy->GetDeathParticle()->ActiveSelf());
    EXPECT_TRUE(enemy->Entity.Has<EcsDisableComponent>());
    EXPECT_EQ(enemy->Entity.Get<IsDelayCleanUpComponent>().Delay, 5.0f);
    // Kill can be called on an enemy that is already dead; the delay is set to five seconds again
    // and does not add up to ten.
    enemy->Kill();  // a second hit repeats the same steps
    EXPECT_EQ(enemy->Entity.Get<IsDelayCleanUpComponent>().Delay, 5.0f);
}

// ---- ScreenVariables ---------------------------------------------------------------------

class Variables : public Level {
protected:
    // Runs after the base constructor has registered the types, so the scene can be loaded here
    // and the component filled by hand.
    void SetUp() override {
        Load("Empty");
        auto& scene = *scenes.GetActiveScene();
        vars = &scene.CreateGameObject("Vars").AddComponent<ScreenVariables>();
        a = &scene.CreateGameObject("A").GetTransform();
        b = &scene.CreateGameObject("B").GetTransform();
        // Start and Speed each appear twice with different values, so a lookup that took the last
        // pair would be noticed.
        vars->Points() = {{"Start", a->SelfRef<engine::scene::Transform>()},
                          {"Start", b->SelfRef<engine::scene::Transform>()}};
        vars->Floats() = {{"Speed", 1.5f}, {"Speed", 9.0f}};
        vars->Ints() = {{"Lives", 3}};
        // The material reference is left empty, as the tests look up only a key that this list
        // does not have.
        vars->Materials() = {{"Red", {}}};
    }
    ScreenVariables* vars = nullptr;
    engine::scene::Transform* a = nullptr;
    engine::scene::Transform* b = nullptr;
};

TEST_F(Variables, TheFirstPairWithTheExactKeyWins) {
    EXPECT_EQ(&vars->GetTransformPoint("Start"), a);
    EXPECT_EQ(vars->GetFloatValue("Speed"), 1.5f);
    EXPECT_EQ(vars->GetIntValue("Lives"), 3);
}

TEST_F(Variables, AMissingKeyGivesTheSameTextForEveryKind) {
    // The lower-case key also shows that letter case counts, since Start exists among the points.
    const std::function<void()> lookups[] = {
        [&] { vars->GetTransformPoint("start"); }, [&] { vars->GetFloatValue("start"); },
        [&] { vars->GetIntValue("start"); }, [&] { vars->GetMaterialValue("start"); }};
    for (const auto& lookup : lookups) {
        try {
            lookup();
            // Unlike FAIL, this does not leave the test, so the remaining kinds of lookup are
            // still checked.
            ADD_FAILURE() << "no error";
        } catch (const ScreenVariablesError& e) {
            // The text speaks of a position for numbers and materials too; it is compared as a
            // whole, so changing it for one kind breaks this test.
            EXPECT_EQ(std::string(e.what()), "No position on scene with key start was found!");
        }
    }
}

// ---- LevelUtils --------------------------------------------------------------------------

TEST(LevelUtils, ValidatePointIsStrictOnAllFourSides) {
    // The top left corner has the smaller x and the larger z, so inside means 0 < x < 10 and 0 < z
    // < 10. Height is ignored: the point with y = 7 counts as inside, while points on an edge do
    // not.
    const Vector3 topLeft{0, 0, 10}, bottomRight{10, 0, 0};
    struct Case {
        Vector3 p;
        bool inside;
    };
    const Case cases[] = {{{5, 7, 5}, true},  {{0, 0, 5}, false},  {{10, 0, 5}, false},
                          {{5, 0, 0}, false}, {{5, 0, 10}, false}, {{-1, 0, 5}, false},
                          {{5, 0, 11}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelUtils::ValidatePoint(c.p, topLeft, bottomRight), c.inside)
            << c.p.x << ", " << c.p.z;
}

TEST(LevelUtils, RandomPositionsStayOnTheGroundWithinTheBoundsEitherWayRound) {
    // A fixed seed repeats the same draws in every run, so the range checks cannot fail by chance
    // on one run and pass on the next.
    std::mt19937 random(7);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        // The first corner has the larger x and the smaller z, so both orders are covered in one
        // call. The heights 5 and 9 must not reach the result, which stays at y = 0.
        Vector3 p = LevelUtils::CalculateRandomPosition({2, 5, -1}, {-3, 9, 4}, random);
        ASSERT_EQ(p.y, 0.0f);
        ASSERT_GE(p.x, -3.0f);
        ASSERT_LE(p.x, 2.0f);
        ASSERT_GE(p.z, -1.0f);
        ASSERT_LE(p.z, 4.0f);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // The x range is 5 units wide, so the last 0.1 at each end is 2% of it; evenly spread, 2000
    // draws would put about 40 points there.
    EXPECT_LT(minX, -2.9f);  // the whole range is used
    EXPECT_GT(maxX, 1.9f);
    // Equal corners leave a range of zero width, which must give that very point.
    EXPECT_EQ(LevelUtils::CalculateRandomPosition({1, 0, 2}, {1, 0, 2}, random), Vector3(1, 0, 2));
}

TEST(LevelUtils, ACircleAreaPointIsAtTheAngleAndRadiusKeepingTheHeight) {
    const float half = engine::core::Mathf::PI / 2.0f;
    // The point is x = 1 + 2 * cos(angle), z = 3 + 2 * sin(angle). A quarter turn gives (1, 2, 5),
    // compared with a tolerance because the cosine of a rounded half pi is not exactly zero.
    Vector3 p = LevelUtils::RandomPositionFromCircleArea({1, 2, 3}, 2.0f, half);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_NEAR(p.z, 5.0f, 1e-6f);
    // At angle zero the cosine is 1 and the sine 0, so the result is exactly (3, 2, 3) and needs
    // no tolerance.
    p = LevelUtils::RandomPositionFromCircleArea({1, 2, 3}, 2.0f, 0.0f);
    EXPECT_EQ(p, Vector3(3, 2, 3));
}

}  // namespace
}  // namespace game::ecs::views
