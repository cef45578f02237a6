// The six levels as data: each loads with the executable's registration, supplies what the
// systems look up, keeps its points of play on the navigation mesh and in the camera's view
// on a portrait phone, and is reachable from start to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValidateFiles.h"
#include "engine/nav/components/NavMeshSurface.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/LoadedLevel.h"

namespace {

using engine::core::Vector3;
using engine::scene::GameObject;
using namespace game::ecs::views;

using tests::support::Flat;
using tests::support::LoadedLevel;
// The order of this list matters: the difficulty test takes the first entry for the tutorial, the
// second as the base for growth, and compares each level with the one before it.
const std::vector<std::string>& LEVELS = tests::support::Levels();

// Each test gets a freshly loaded level, so a change such as the camera's screen size cannot leak
// into another test.
class EveryLevel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        level = std::make_unique<LoadedLevel>(GetParam());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // variables without checking the pointer again.
        ASSERT_NE(level->vars, nullptr) << "no ScreenVariables in " << GetParam();
    }
    std::unique_ptr<LoadedLevel> level;
};

// The level's name becomes part of the test's name in place of an index. GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique.
std::string LevelName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

TEST(AllLevelFiles, EveryLevelAndTheNewTemplatesValidate) {
    engine::assets::TypeRegistry registry;
    app::RegisterTypes(registry, app::MakeAppModules());
    // The assets are read from the source tree, so the test checks the files as they are edited.
    engine::assets::AssetDatabase assets(std::string(BALLAST_SOURCE_DIR) + "/assets", registry);
    app::AddLoaders(assets, app::MakeAppModules());
    std::vector<std::string> files = {"templates/AidKit.json", "templates/DistanceTrigger.json"};
    for (const std::string& name : LEVELS)
        files.push_back("scenes/" + name + ".json");
    std::ostringstream report;
    EXPECT_EQ(engine::assets::ValidateFiles(assets, files, report), 0) << report.str();
}

TEST_P(EveryLevel, SuppliesEveryScreenVariableAndTheGameContext) {
    // Every key is tried even if an earlier one throws, so one run reports all the missing points.
    for (const char* key : {"PlayerStart", "BallStart", "LevelEnd", "DeathScene"})
        EXPECT_NO_THROW(level->vars->GetTransformPoint(key)) << key;
    EXPECT_GT(level->vars->GetFloatValue("MAGNITUDE_TOLERANCE_ENEMIES"), 0.0f);
    EXPECT_GT(level->vars->GetFloatValue("MAGNITUDE_TOLERANCE_DESTRUCTIBLE"), 0.0f);
    EXPECT_NE(level->scenes.FindContext("[GAME CONTEXT]"), nullptr);
    // The movement mapping turns the model in the body's frame: the start points must not
    // turn the player's or the ball's root.
    for (const char* key : {"PlayerStart", "BallStart"})
        EXPECT_NEAR(level->vars->GetTransformPoint(key).EulerAngles().y, 0.0f, 1e-3f) << key;
    // The ball starts within its spring's reach of the player's feet: no yank at the start.
    auto ball = level->assets.Load<engine::scene::Template>("templates/Ball.json");
    // The spring is read from the ball's template and not from an object in the level. The pointer
    // leads into the template, which the local above keeps loaded.
    auto* spring = ball->Root().GetComponent<engine::physics::components::SpringJoint>();
    ASSERT_NE(spring, nullptr);
    EXPECT_LT(Vector3::Distance(level->Point("PlayerStart"), level->Point("BallStart")),
              spring->MaxDistance());
}

TEST_P(EveryLevel, StartPointsEnemiesAndTriggersStandOnTheMesh) {
    const auto* mesh = level->Mesh();
    ASSERT_NE(mesh, nullptr) << "no navigation mesh was baked";
    ASSERT_GT(mesh->PolygonCount(), 0);
    // Each point is paired with a name so that a failure in the shared loop below says which
    // object is off the mesh.
    std::vector<std::pair<std::string, Vector3>> standing = {
        {"PlayerStart", level->Point("PlayerStart")},
        {"BallStart", level->Point("BallStart")},
        {"LevelEnd", level->Point("LevelEnd")}};
    for (auto* v : level->All<EnemyView>())
        standing.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
    for (auto* v : level->All<DistanceTriggerView>())
        standing.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
    for (auto* v : level->All<AidKitView>())
        standing.emplace_back(v->GetGameObject().Name(), v->GetTransform().Position());
    for (const auto& [name, at] : standing) {
        Vector3 onMesh;
        // The search allows more in height (1.0) than sideways (0.3), so a point a little above or
        // below the floor still counts. The check after it is stricter sideways: a corner 0.3 off
        // on both axes is about 0.42 away and fails.
        ASSERT_TRUE(mesh->SamplePosition(at, {0.3f, 1.0f, 0.3f}, &onMesh)) << name;
        EXPECT_LT(Flat(onMesh, at), 0.3f) << name;
    }
}

// The crates shut the way: with all of them standing a walk finds no way to the end, with
// any one of them left standing none either (each one is on the way), and with all of them
// broken the end is reachable and no enemy is shut in a pocket of the level.
TEST_P(EveryLevel, TheEndIsShutForAWalkerUntilEveryCrateOnTheWayIsBroken) {
    const Vector3 start = level->Point("PlayerStart");
    const Vector3 end = level->Point("LevelEnd");
    // The fixture loads the level without a filter, so all crates stand. A walk must end more than
    // 1.0 short here and less than 0.5 short once the way is open; the gap between the limits
    // keeps a borderline result from passing as either.
    EXPECT_GT(level->ShortBy(start, end), 1.0f) << "the end is reachable past the crates";

    // The filter returns true for a crate that is to be broken, so this copy of the level has none
    // standing.
    LoadedLevel open(GetParam(), [](const DestructibleBlockView&) { return true; });
    EXPECT_LT(open.ShortBy(start, end), 0.5f) << "the end is not reachable with the crates gone";
    for (auto* v : open.All<EnemyView>())
        EXPECT_LT(open.ShortBy(v->GetTransform().Position(), start), 0.5f)
            << v->GetGameObject().Name() << " cannot walk to the start";

    // Crates are remembered by name because each LoadedLevel builds its own objects, and a pointer
    // from one copy would match nothing in another.
    std::vector<std::string> crates;
    for (auto* crate : level->All<DestructibleBlockView>())
        crates.push_back(crate->GetGameObject().Name());
    for (const std::string& standing : crates) {
        // The level is loaded again for each crate, with every crate broken but the one named.
        // Names must be unique within a level: two crates sharing one would both stand, and
        // neither would be tested alone.
        LoadedLevel one(GetParam(), [&](const DestructibleBlockView& crate) {
            return crate.GetGameObject().Name() != standing;
        });
        EXPECT_GT(one.ShortBy(start, end), 1.0f) << standing << " alone does not shut the way";
    }
}

TEST_P(EveryLevel, TheCameraTurned51DegreesFramesTheWholeFloorOnAPortraitPhone) {
    auto cameras = level->scenes.FindObjectsOfType<engine::render::Camera>();
    ASSERT_EQ(cameras.size(), 1u);
    engine::render::Camera& camera = *cameras.front();
    EXPECT_TRUE(camera.Orthographic());
    ASSERT_NE(camera.GetComponent<CameraView>(), nullptr);
    const Vector3 angles = camera.GetTransform().EulerAngles();
    EXPECT_NEAR(angles.y, 51.0f, 1e-3f);
    EXPECT_GT(angles.x, 30.0f);
    EXPECT_LT(angles.x, 90.0f);
    // The screen size sets the aspect the projection uses, so it must be set before any point is
    // turned into viewport coordinates.
    camera.SetScreenSize({540, 960});

    auto points = level->PointsOfPlay();
    // The corners of the walkable floor: the mesh points nearest the ground box's corners.
    const auto* mesh = level->Mesh();
    ASSERT_NE(mesh, nullptr);
    auto surfaces = level->All<engine::nav::components::NavMeshSurface>();
    ASSERT_EQ(surfaces.size(), 1u);
    // The floor's extent is taken from the box collider on the same object as the mesh surface, so
    // a level must keep the two together.
    auto* ground = surfaces.front()->GetComponent<engine::physics::components::BoxCollider>();
    ASSERT_NE(ground, nullptr);
    const auto& frame = ground->GetTransform();
    // Half the size is in the collider's own space; TransformPoint below applies the object's
    // position, rotation and scale to reach the world.
    const Vector3 half = ground->Size() * 0.5f;
    // The two signs give the four corners: with a half size of 10 by 6 they are (-10, -6), (-10,
    // 6), (10, -6) and (10, 6).
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            Vector3 corner;
            // The search is far wider than the one for standing points, because the walkable mesh
            // may end some way inside the edge of the ground.
            ASSERT_TRUE(mesh->SamplePosition(frame.TransformPoint({sx * half.x, 0, sz * half.z}),
                                             {2.5f, 1.0f, 2.5f}, &corner));
            points.emplace_back("floor corner", corner);
        }
    for (const auto& [name, world] : points) {
        // Viewport coordinates run from 0 to 1 across the screen, so a margin of 0.05 is 27 pixels
        // of the 540 across and 48 of the 960 up. The depth is checked as well, since a point in
        // front of the near plane would be clipped even with x and y in range.
        const Vector3 v = camera.WorldToViewportPoint(world);
        EXPECT_GT(v.x, 0.05f) << name;
        EXPECT_LT(v.x, 0.95f) << name;
        EXPECT_GT(v.y, 0.05f) << name;
        EXPECT_LT(v.y, 0.95f) << name;
        EXPECT_GT(v.z, camera.NearClipPlane()) << name;
    }
    // Dragging up walks toward yaw 51, so the end lies up the screen from the start.
    const Vector3 start = camera.WorldToViewportPoint(level->Point("PlayerStart"));
    const Vector3 end = camera.WorldToViewportPoint(level->Point("LevelEnd"));
    // The end must lie at least 0.4 of the screen height above the start, 384 of the 960 pixels.
    EXPECT_GT(end.y - start.y, 0.4f);
}

TEST_P(EveryLevel, EnemiesAndBlocksAreTaggedAndCarryTheViewsTheBallHitLooksFor) {
    auto enemies = level->All<EnemyView>();
    auto blocks = level->All<DestructibleBlockView>();
    // An empty list would let the loops below pass without checking anything, so each level must
    // have at least one enemy and one block.
    EXPECT_FALSE(enemies.empty());
    EXPECT_FALSE(blocks.empty());
    for (auto* enemy : enemies) {
        const GameObject& o = enemy->GetGameObject();
        EXPECT_TRUE(o.CompareTag("Enemy")) << o.Name();
        EXPECT_NE(o.GetComponent<engine::physics::components::Collider>(), nullptr) << o.Name();
        EXPECT_NE(enemy->GetAnimator(), nullptr) << o.Name();
        EXPECT_NE(enemy->GetRigidbody(), nullptr) << o.Name();
        EXPECT_NE(enemy->GetNavMeshAgent(), nullptr) << o.Name();
        // This one is fatal because the next line uses the pointer; the checks above it only
        // report and go on.
        ASSERT_NE(enemy->GetDeathParticle(), nullptr) << o.Name();
        EXPECT_FALSE(enemy->GetDeathParticle()->ActiveSelf()) << o.Name();
    }
    // Every collider the ball can meet under a block is tagged and hides with the block's
    // mesh, and every block has one.
    std::set<const DestructibleBlockView*> hit;
    for (auto* collider : level->All<engine::physics::components::Collider>()) {
        const GameObject& o = collider->GetGameObject();
        // The search goes up from the collider, so the collider may sit on a child of the object
        // that carries the block's view.
        auto* block = o.GetComponentInParent<DestructibleBlockView>();
        if (o.CompareTag("Enemy")) {
            EXPECT_NE(o.GetComponent<EnemyView>(), nullptr) << o.Name();
        }
        if (!block)
            continue;
        EXPECT_TRUE(o.CompareTag("DestrictableObstacle")) << o.Name();
        ASSERT_NE(block->GetMesh(), nullptr) << o.Name();
        // This climbs from the collider to the block's mesh. If the mesh is not among the parents,
        // the climb ends in null and the fatal check leaves the test before the next step could
        // use it.
        for (const auto* at = &o.GetTransform(); at != &block->GetMesh()->GetTransform();
             at = at->Parent())
            ASSERT_NE(at, nullptr) << o.Name() << " is not under the block's mesh";
        hit.insert(block);
    }
    // The loop above starts from colliders and so never meets a block without one; this pass from
    // the blocks' side finds those.
    for (auto* block : blocks) {
        EXPECT_TRUE(hit.count(block)) << block->GetGameObject().Name() << " has no collider";
        ASSERT_NE(block->GetParticle(), nullptr);
        EXPECT_FALSE(block->GetParticle()->ActiveSelf());
    }
}

TEST_P(EveryLevel, SleepersWakeByATriggerAndNothingFiresOrIsCollectedAtTheStart) {
    auto player = level->assets.Load<engine::scene::Template>("templates/Player.json");
    auto ball = level->assets.Load<engine::scene::Template>("templates/Ball.json");
    const float playerReach = player->Root().GetComponent<PlayerView>()->GetInteractionDistance();
    const float ballReach = ball->Root().GetComponent<BallView>()->GetInteractionDistance();
    const Vector3 p = level->Point("PlayerStart");
    const Vector3 b = level->Point("BallStart");
    // A point is in reach when the player at its start or the ball at its own start is close
    // enough, and a distance equal to the radius counts. Triggers use one radius for both, while
    // kits and the level's end use the reach of each view.
    auto inReach = [&](Vector3 at, float playerRadius, float ballRadius) {
        return Vector3::Distance(p, at) <= playerRadius || Vector3::Distance(b, at) <= ballRadius;
    };

    std::set<const EnemyView*> woken;
    for (auto* trigger : level->All<DistanceTriggerView>()) {
        const std::string name = trigger->GetGameObject().Name();
        const float r = trigger->GetTriggerDistance();
        EXPECT_GT(r, 0.0f) << name;
        EXPECT_FALSE(inReach(trigger->GetTransform().Position(), r, r)) << name << " fires at once";
        EXPECT_FALSE(trigger->GetViews().empty()) << name << " wakes nobody";
        for (const auto& view : trigger->GetViews()) {
            // The cast gives null both for an empty reference and for a view of another kind, so
            // one check covers the two.
            auto* enemy = dynamic_cast<const EnemyView*>(view.Get());
            ASSERT_NE(enemy, nullptr) << name << " lists something that is not an enemy";
            EXPECT_TRUE(enemy->IsDisabled()) << name << " wakes an enemy that is awake";
            // A set is used because several triggers may list the same enemy; only whether it is
            // listed at all matters below.
            woken.insert(enemy);
        }
        // Both lists may be empty, but an entry that is present must refer to a real object.
        for (const auto& list : {trigger->GetLockable(), trigger->GetUnlockable()})
            for (const auto& object : list)
                EXPECT_NE(object.Get(), nullptr) << name;
    }
    // This is the other half of the pairing: triggers may list only sleeping enemies, and each
    // sleeping enemy must be listed by some trigger.
    for (auto* enemy : level->All<EnemyView>()) {
        if (enemy->IsDisabled()) {
            EXPECT_TRUE(woken.count(enemy)) << enemy->GetGameObject().Name() << " sleeps forever";
        }
    }

    for (auto* kit : level->All<AidKitView>()) {
        const std::string name = kit->GetGameObject().Name();
        EXPECT_GT(kit->HealthToRestore, 0) << name;
        ASSERT_NE(kit->GetMesh(), nullptr) << name;
        ASSERT_NE(kit->GetGreenMesh(), nullptr) << name;
        ASSERT_NE(kit->GetParticle(), nullptr) << name;
        EXPECT_FALSE(kit->GetParticle()->ActiveSelf()) << name;
        EXPECT_FALSE(inReach(kit->GetTransform().Position(), playerReach, ballReach))
            << name << " is collected at the start";
    }
    EXPECT_FALSE(inReach(level->Point("LevelEnd"), playerReach, ballReach))
        << "the level is complete at its start";
}

// This runs each TEST_P above once for every level, so a new name in the list is covered with no
// further change here.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(LEVELS), LevelName);

struct LevelCounts {
    std::string Name;
    std::size_t Enemies = 0, Sleepers = 0, Kits = 0, Triggers = 0, Blocks = 0;
    float Speed = 0, Damage = 0, Cooldown = 0;  // averages over the level's enemies
    float Route = 0;                            // metres of the open way from start to end
};

// The lengths of the steps between neighbouring corners are summed, so steps of 3 and 4 give 7. A
// path with no corners or just one gives 0, because the loop starts at the second corner.
float PathLength(const std::vector<Vector3>& path) {
    float length = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        length += Flat(path[i - 1], path[i]);
    return length;
}

TEST(AllLevels, DifficultyGrowsFromTheTutorialToTheLastLevel) {
    std::vector<LevelCounts> counts;
    for (const std::string& name : LEVELS) {
        // The crates are broken here so that the path found below runs all the way to the end; the
        // blocks are still counted through their views.
        LoadedLevel level(name, [](const DestructibleBlockView&) { return true; });
        LevelCounts c{name};
        for (auto* e : level.All<EnemyView>()) {
            ++c.Enemies;
            c.Sleepers += e->IsDisabled() ? 1 : 0;
            ASSERT_NE(e->GetNavMeshAgent(), nullptr) << name;
            c.Speed += e->GetNavMeshAgent()->Speed();
            c.Damage += float(e->GetAttackDamage());
            c.Cooldown += e->GetAttackCooldown();
        }
        // The sums are divided by this count next, so a level without enemies must stop the test
        // first.
        ASSERT_GT(c.Enemies, 0u) << name;
        c.Speed /= float(c.Enemies);
        c.Damage /= float(c.Enemies);
        c.Cooldown /= float(c.Enemies);
        c.Kits = level.All<AidKitView>().size();
        c.Triggers = level.All<DistanceTriggerView>().size();
        c.Blocks = level.All<DestructibleBlockView>().size();
        c.Route =
            PathLength(level.Mesh()->FindPath(level.Point("PlayerStart"), level.Point("LevelEnd")));
        counts.push_back(c);
    }
    // The tutorial is the smallest fight; from Level_1 on the enemies never become fewer,
    // slower, weaker or more patient, the crates and the way to the end never fewer or shorter.
    EXPECT_LT(counts[0].Enemies, counts[1].Enemies);
    EXPECT_EQ(counts[0].Sleepers, 0u) << "the tutorial has no traps";
    // Only neighbours are compared, starting with Level_1 against the tutorial. Speed, damage and
    // cooldown are averages, so adding a weak enemy can fail a level: speeds of 2 and 2 followed
    // by 2, 2 and 1.7 drop the average from 2 to 1.9.
    for (std::size_t i = 1; i < counts.size(); ++i) {
        const LevelCounts& c = counts[i];
        const LevelCounts& before = counts[i - 1];
        EXPECT_GE(c.Enemies, before.Enemies) << c.Name;
        EXPECT_GE(c.Speed, before.Speed) << c.Name;
        EXPECT_GE(c.Damage, before.Damage) << c.Name;
        // The cooldown is compared the other way round, since a shorter wait between attacks makes
        // an enemy harder.
        EXPECT_LE(c.Cooldown, before.Cooldown) << c.Name;
        EXPECT_GE(c.Blocks, before.Blocks) << c.Name;
        EXPECT_GE(c.Route, before.Route) << c.Name;
        // Index 2 is the level after Level_1, so traps and aid kits are required from there on and
        // optional in Level_1.
        if (i >= 2) {
            EXPECT_GE(c.Sleepers, 1u) << c.Name;
            EXPECT_GE(c.Triggers, 1u) << c.Name;
            EXPECT_GE(c.Kits, 1u) << c.Name;
        }
    }
    // The steps above accept equal neighbours, so six identical levels could pass them. These
    // three checks demand real growth between Level_1 and the last level.
    EXPECT_GT(counts.back().Enemies, counts[1].Enemies);
    EXPECT_GT(counts.back().Speed, counts[1].Speed);
    EXPECT_GT(counts.back().Route, counts[1].Route);
}

}  // namespace
