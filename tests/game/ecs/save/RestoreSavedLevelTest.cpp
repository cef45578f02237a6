// A level saved through the real services and threaded storage is read back by a later run;
// a snapshot that cannot be used is kept aside. (Restoring it into a level is tested in the
// composed game scene, tests/game/composition/LiveSaveTest.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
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
#include "game/services/state/GameStateService.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StorageTestSupport.h"

using engine::core::Vector3;
using engine::ecs::Entity;
using engine::ecs::World;
using namespace game::ecs::core;
using game::ecs::save::GameState;
using game::services::state::GameStateService;
using storagetest::ManualExecutor;

namespace {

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

TEST(RestoreSavedLevel, ASaveWritesEveryRecordThroughTheThreadedStorageAndTheNextRunReadsIt) {
    tests::support::ScratchDir dir;
    {
        GameRun first(dir.Path());
        World world;
        game::ecs::save::SaveGameSystem save(world, *first.Service, "Level_3");
        Entity enemy = world.NewEntity();
        enemy.Get<UIdComponent>().Value = utils::Uid(4);
        enemy.Get<PrefabComponent>().Value = "Enemy";
        enemy.Get<PositionComponent>().Value = Vector3(3, 0, -1.5f);
        world.NewEntity().Get<UIdComponent>().Value = utils::Uid(7);  // a uid and nothing else
        world.NewEntity().Get<SaveGameEventComponent>();
        save.Run();
        first.Flush();
    }
    std::ifstream file(dir.Path() + "/persistent/gameState");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              R"({"SaveState":[{"Prefab":"Enemy","Uid":{"_value":4},"Position":"3|0|-1.5"},)"
              R"({"Uid":{"_value":7}}],"Level":"Level_3"})");

    GameRun second(dir.Path());
    const GameState& state = second.Service->GetData();
    ASSERT_TRUE(state.SaveState);
    ASSERT_EQ(state.SaveState->size(), 2u);
    EXPECT_EQ(state.Level, "Level_3");
    EXPECT_EQ(state.SaveState->at(0).Prefab, "Enemy");
    EXPECT_EQ(state.SaveState->at(1).Uid, utils::Uid(7));
}

// A stored snapshot the level cannot use is moved aside byte for byte, the backup goes, and
// the service holds a fresh state; nothing is written in its place.
TEST(RestoreSavedLevel, ASnapshotSetAsideIsKeptByteForByteAndForgotten) {
    tests::support::ScratchDir dir;
    const std::string main = dir.Path() + "/persistent/gameState";
    const std::string bytes = R"({"SaveState":[{"Prefab":"Player","Uid":{"_value":1}}]})";
    std::filesystem::create_directories(dir.Path() + "/persistent");
    std::ofstream(main) << bytes;
    std::ofstream(main + ".old") << R"({"SaveState":[]})";
    GameRun run(dir.Path());
    ASSERT_EQ(run.Service->GetData().SaveState->size(), 1u);
    engine::core::LogCapture log;
    run.Service->SetAside("[Test] cannot use it");
    EXPECT_TRUE(
        log.Contains(engine::core::LogLevel::Error,
                     "[Test] cannot use it; the file is kept as " + main + ".unrestorable"));
    std::ifstream kept(main + ".unrestorable");
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), bytes);
    EXPECT_FALSE(std::filesystem::exists(main));
    EXPECT_FALSE(std::filesystem::exists(main + ".old"));
    EXPECT_TRUE(run.Service->GetData().SaveState->empty());
    EXPECT_FALSE(run.Service->IsSaving());
}
