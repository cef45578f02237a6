// A level saved through the real services and storage comes back in a later run: the world's
// initialisation restores every record, and the instantiation system spawns and links the
// records that name a template, in its first pass after the initialisation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ecs/World.h"
#include "engine/platform/files/DataDirectory.h"
#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PositionComponent.h"
#include "game/ecs/core/PrefabComponent.h"
#include "game/ecs/core/SaveGameEventComponent.h"
#include "game/ecs/core/UIdComponent.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "game/ecs/systems/GameInitializeSystem.h"
#include "game/ecs/systems/InstantiateSystem.h"
#include "game/services/state/GameStateService.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/support/StorageTestSupport.h"
#include "tests/support/TestView.h"

using engine::core::Vector3;
using engine::ecs::Entity;
using engine::ecs::World;
using namespace game::ecs::core;
using game::ecs::save::GameState;
using game::services::state::GameStateService;
using storagetest::ManualExecutor;

namespace {

// Stands in for the template catalogue and the scene: records which templates were asked for.
class RecordingSpawner : public game::ecs::systems::InstantiateSystem::Spawner {
public:
    ILinkable* Spawn(Entity entity) override {
        Requested.push_back(entity.Get<PrefabComponent>().Value);
        Views.push_back(std::make_unique<test::TestView>());
        return Views.back().get();
    }
    std::vector<std::string> Requested;
    std::vector<std::unique_ptr<test::TestView>> Views;
};

// One run of the game: a state service over the threaded storage in `dir`, its background
// tasks run by hand.
struct GameRun {
    explicit GameRun(const std::string& dir)
        : Strings(std::make_shared<ManualExecutor<std::string>>()),
          Pools(std::make_shared<ManualExecutor<storage::DataPoolPtr>>()),
          Files(std::make_shared<ManualExecutor<void>>()),
          Service(std::make_shared<GameStateService>(
              std::make_shared<storage::ThreadedLocalStorageDao<GameState>>(
                  Strings, Pools, Files, engine::platform::files::DataDirectory(dir),
                  "gameState"))) {
        Service->Initialize();
    }
    void Flush() {
        Strings->RunAll();
        Pools->RunAll();
        Files->RunAll();
    }
    std::shared_ptr<ManualExecutor<std::string>> Strings;
    std::shared_ptr<ManualExecutor<storage::DataPoolPtr>> Pools;
    std::shared_ptr<ManualExecutor<void>> Files;
    std::shared_ptr<GameStateService> Service;
};

}  // namespace

TEST(RestoreSavedLevel, TemplatesAreSpawnedAndUidOnlyRecordsStayWithoutAView) {
    storagetest::TempDir dir;
    {
        GameRun first(dir.Path);
        World world;
        game::ecs::save::SaveGameSystem save(world, *first.Service);
        Entity enemy = world.NewEntity();
        enemy.Get<UIdComponent>().Value = utils::Uid(4);
        enemy.Get<PrefabComponent>().Value = "Enemy";
        enemy.Get<PositionComponent>().Value = Vector3(3, 0, -1.5f);
        world.NewEntity().Get<UIdComponent>().Value = utils::Uid(7);  // a uid and nothing else
        world.NewEntity().Get<SaveGameEventComponent>();
        save.Run();
        first.Flush();
    }
    std::ifstream file(dir.Path + "/persistent/gameState");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              R"({"SaveState":[{"Prefab":"Enemy","Uid":{"_value":4},"Position":"3|0|-1.5"},)"
              R"({"Uid":{"_value":7}}]})");

    GameRun second(dir.Path);
    auto world = std::make_shared<World>();
    auto spawner = std::make_shared<RecordingSpawner>();
    game::ecs::systems::GameInitializeSystem init(second.Service, world, nullptr);
    game::ecs::systems::InstantiateSystem instantiate(world, spawner);
    init.Init();
    EXPECT_TRUE(spawner->Requested.empty()) << "spawning waits for the first pass";
    instantiate.Run();

    ASSERT_EQ(spawner->Requested, std::vector<std::string>{"Enemy"});
    auto uids = world->GetFilter<engine::ecs::Inc<UIdComponent>>();
    ASSERT_EQ(uids.Count(), 2);
    int withView = 0;
    for (int i = 0; i < uids.Count(); ++i) {
        Entity e = uids.GetEntity(i);
        if (e.Get<UIdComponent>().Value == utils::Uid(4)) {
            ++withView;
            EXPECT_EQ(e.Get<PositionComponent>().Value, Vector3(3, 0, -1.5f));
            EXPECT_TRUE(e.Has<LinkComponent>());
            EXPECT_FALSE(e.Has<EventAddComponent<PrefabComponent>>());
            ASSERT_EQ(spawner->Views.at(0)->Linked.size(), 1u);
            EXPECT_EQ(spawner->Views[0]->Linked[0], e);
        } else {
            EXPECT_EQ(e.Get<UIdComponent>().Value, utils::Uid(7));
            EXPECT_EQ(world->ComponentCount(e), 1) << "a uid-only record restores the uid alone";
        }
    }
    EXPECT_EQ(withView, 1);
    auto stages = world->GetFilter<engine::ecs::Inc<GameStageComponent>>();
    EXPECT_EQ(stages.Count(), 1) << "the stage entity comes first, as for a fresh level";
}
