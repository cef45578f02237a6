/*
 * Checks the saved player record and game state, from the price rules through the services that
 * hold the data to the files on disk. Each service keeps its record in memory and hands out a
 * reference, so tests change the data in place and then call Save to pass it to the storage.
 * CountingDao takes the place of the storage where the number of calls matters, while the file
 * tests write into a scratch directory. GameStateService is initialized before its data is
 * touched, and GameDataManager works on top of both services.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/di/Container.h"
#include "engine/platform/files/Files.h"
#include "game/services/state/CommonPlayerDataInstaller.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "game/services/state/GameDataManager.h"
#include "game/services/state/GameStateService.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/support/ScratchDir.h"
#include "utils/storage/DaoEmpty.h"
#include "utils/storage/LocalStorageDao.h"

using engine::platform::files::DataDirectory;
using engine::platform::files::Files;
using game::ecs::save::SaveState;
using namespace game::services::state;
using utils::storage::DaoEmpty;
using utils::storage::IDao;
using utils::storage::LocalStorageDao;

namespace {

// Counts the calls that reach the storage.
template <class T>
class CountingDao : public IDao<T> {
public:
    // Keeps a copy, so later changes to a service's live record show up in Stored only after
    // another Save.
    void Save(const T& entity) override {
        ++Saves;
        Stored = std::make_shared<T>(entity);
    }
    // Counts the request even when nothing is stored; null then means that there is no record.
    // Otherwise the caller gets its own copy and cannot alter the stored one.
    std::shared_ptr<T> Load() override {
        ++Loads;
        return Stored ? std::make_shared<T>(*Stored) : nullptr;
    }
    void Remove() override {
        ++Removes;
        Stored.reset();
    }
    std::shared_ptr<T> Stored;
    int Saves = 0, Loads = 0, Removes = 0;
};

}  // namespace

// The price is StartPrice times a power of two. For tiles the exponent is the progress beyond the
// start of 9, divided by 2 as integers: 13 gives 4 / 2 = 2 and so 4 * 4 = 16, and 14 gives 5 / 2 =
// 2 and the same price. For the fire rate the exponent is the progression itself: 3 gives 4 * 8 =
// 32. Halves go to the even neighbour, 0.5 to 0 and 1.5 to 2, and 4 * 2^40 is held at the largest
// int.
TEST(CommonPlayerData, PricesDoubleWithProgressionAndRoundHalvesToEven) {
    struct Case {
        const char* Name;
        int StartPrice, TilesProgression, FireRateProgression;
        // These last two are the expected prices; the ints before them are the inputs.
        int Tiles, FireRate;
    } cases[] = {
        {"new record", 4, 9, 0, 4, 4},
        {"tiles 13", 4, 13, 0, 16, 4},
        {"tiles 14 (integer division)", 4, 14, 0, 16, 4},
        {"fire rate 3", 4, 9, 3, 4, 32},
        {"below the start: 2^-1 * 4", 4, 7, 0, 2, 4},
        {"half rounds down to even", 1, 7, 0, 0, 1},
        {"half rounds up to even", 3, 7, 0, 2, 3},
        {"huge exponent saturates", 4, 9, 40, 4, 2147483647},
    };
    for (const auto& c : cases) {
        CommonPlayerData d;
        d.StartPrice = c.StartPrice;
        d.TilesProgression = c.TilesProgression;
        d.FireRateProgression = c.FireRateProgression;
        EXPECT_EQ(d.GetNextTilesPrice(), c.Tiles) << c.Name;
        EXPECT_EQ(d.GetNextFireRatePrice(), c.FireRate) << c.Name;
    }
    CommonPlayerData broken;
    // This field is the divisor of the exponent, and integer division by zero is undefined in C++,
    // so a zero has to be caught and thrown as an error.
    broken.TilesForEachProgression = 0;
    EXPECT_THROW(broken.GetNextTilesPrice(), std::domain_error);
}

TEST(CommonPlayerDataService, FirstRunGivesANewRecordWithoutWritingIt) {
    tests::support::ScratchDir dir;
    auto dao = std::make_shared<LocalStorageDao<CommonPlayerData>>(DataDirectory(dir.Path()),
                                                                   COMMON_PLAYER_DATA_KEY);
    CommonPlayerDataService service(dao);
    CommonPlayerData& data = service.GetData();
    EXPECT_EQ(data.Level, EScene::Level_1);
    // The same object comes back every time, which is what lets callers edit the record in place.
    EXPECT_EQ(&service.GetData(), &data);
    EXPECT_FALSE(Files::Exists(dao->GetPath()));

    data.Level = EScene::Level_3;
    service.Save(data);
    // Comparing the whole text fixes the field names, their order and the number format of the
    // save file. Level is stored as the enumerator's number, 6 for Level_3, so renumbering EScene
    // would change the meaning of existing saves.
    EXPECT_EQ(
        Files::ReadAll(dao->GetPath()),
        R"({"Level":6,"Coins":0,"StartPrice":4,"TilesProgression":9,"TilesMaxProgression":42,)"
        R"("TilesForEachProgression":2,"TilesStartCount":9,"FireRate":1.0,"FireRateProgression":0,)"
        R"("FireRateMaxProgression":20,"FireRateForEachProgression":0.1,"FireRateStart":1.0})");
    // A new service has nothing cached, so this value must come from the file.
    EXPECT_EQ(CommonPlayerDataService(dao).GetData().Level, EScene::Level_3);
}

TEST(CommonPlayerDataService, RemoveForgetsAndTheNextGetDataIsNew) {
    auto dao = std::make_shared<CountingDao<CommonPlayerData>>();
    CommonPlayerDataService service(dao);
    CommonPlayerData changed;
    changed.Level = EScene::Level_5;
    changed.Coins = 10;
    service.Save(changed);
    EXPECT_EQ(service.GetData().Coins, 10);
    EXPECT_EQ(dao->Loads, 0);  // the saved record is cached
    service.Remove();
    EXPECT_EQ(dao->Removes, 1);
    EXPECT_EQ(service.GetData().Level, EScene::Level_1);
    EXPECT_EQ(service.GetData().Coins, 0);
    // Two GetData calls follow the Remove, yet there is one Load: the first finds nothing stored
    // and makes a new record, which is then cached like a loaded one.
    EXPECT_EQ(dao->Loads, 1);
}

TEST(GameStateService, InitializeLoadsOrStartsFreshAndRemoveResets) {
    auto dao = std::make_shared<CountingDao<GameState>>();
    GameStateService service(dao);
    service.Initialize();
    // With nothing stored, Initialize leaves the optional list present but empty, so it can be
    // appended to without a check.
    ASSERT_TRUE(service.GetData().SaveState.has_value());
    EXPECT_TRUE(service.GetData().SaveState->empty());

    SaveState record;
    record.Uid = utils::Uid(4);
    service.GetData().SaveState->push_back(record);
    service.Save();
    EXPECT_EQ(dao->Stored->SaveState->size(), 1u);

    // Plays the part of a restart: the storage is all that this service shares with the first one.
    GameStateService restarted(dao);
    restarted.Initialize();
    ASSERT_EQ(restarted.GetData().SaveState->size(), 1u);
    EXPECT_EQ((*restarted.GetData().SaveState)[0].Uid, utils::Uid(4));

    restarted.Remove();
    // Remove resets the data in memory as well as in the storage, and no second Initialize is
    // needed before using it again.
    EXPECT_TRUE(restarted.GetData().SaveState->empty());
    EXPECT_EQ(dao->Stored, nullptr);
}

TEST(GameDataManager, NewGameAndTheResetOperations) {
    auto stateDao = std::make_shared<CountingDao<GameState>>();
    auto playerDao = std::make_shared<CountingDao<CommonPlayerData>>();
    auto state = std::make_shared<GameStateService>(stateDao);
    auto player = std::make_shared<CommonPlayerDataService>(playerDao);
    state->Initialize();
    GameDataManager manager(state, player);
    EXPECT_TRUE(manager.NewGame());
    state->GetData().SaveState->push_back(SaveState{});
    EXPECT_FALSE(manager.NewGame());
    // A missing list counts as a new game just as an empty one does.
    state->GetData().SaveState.reset();
    EXPECT_TRUE(manager.NewGame());

    state->GetData().SaveState = std::vector<SaveState>(2);
    manager.RemoveLiveGameState();
    EXPECT_TRUE(manager.NewGame());
    // The live state is cleared by saving an empty list over the old one, not by removing the
    // stored record; the Removes total below is still 0.
    EXPECT_EQ(stateDao->Saves, 1);
    EXPECT_TRUE(stateDao->Stored->SaveState->empty());

    manager.RemoveCollectableData();
    EXPECT_EQ(stateDao->Removes + playerDao->Removes, 0);

    state->GetData().SaveState->push_back(SaveState{});
    // Unlike the calls before it, this one removes the record from both storages.
    manager.RemoveAllData();
    EXPECT_TRUE(manager.NewGame());
    EXPECT_EQ(stateDao->Removes, 1);
    EXPECT_EQ(playerDao->Removes, 1);
    manager.RemoveNonCollectableData();
    // The counts add up over the test: RemoveNonCollectableData also removes from both storages,
    // which takes each from 1 to 2.
    EXPECT_EQ(stateDao->Removes, 2);
    EXPECT_EQ(playerDao->Removes, 2);
}

TEST(CommonPlayerDataInstaller, BindsTheFileStorageAndOneService) {
    tests::support::ScratchDir dir;
    engine::di::Container container;
    container.Bind<DataDirectory>().FromInstance(std::make_shared<DataDirectory>(dir.Path()));
    CommonPlayerDataInstaller::InstallServices(container);
    auto service = container.Resolve<ICommonPlayerDataService<CommonPlayerData>>();
    ASSERT_NE(service, nullptr);
    // Both requests must give the same service, since it holds the cached record; two services
    // would each edit a copy of their own.
    EXPECT_EQ(service, container.Resolve<ICommonPlayerDataService<CommonPlayerData>>());
    auto dao = container.Resolve<IDao<CommonPlayerData>>();
    EXPECT_NE(dao, container.Resolve<IDao<CommonPlayerData>>());  // a new storage per request
    service->GetData().Coins = 3;
    service->Save(service->GetData());
    EXPECT_TRUE(Files::Exists(DataDirectory(dir.Path()).PersistentDataPath() + "commonPlayerData"));
    // dao was resolved separately from the storage inside the service, so the 3 can only have
    // reached it through the file.
    EXPECT_EQ(dao->Load()->Coins, 3);
}

TEST(GameStateService, ComposedWithTheThreadedStorageThroughTheContainer) {
    tests::support::ScratchDir dir;
    // Declared outside the block so that it outlives the container and the executors in it, which
    // are destroyed at the closing brace.
    auto scheduler = std::make_shared<engine::rx::MainThreadScheduler>();
    {
        engine::di::Container container;
        container.Bind<engine::rx::MainThreadScheduler>().FromInstance(scheduler);
        container.Bind<DataDirectory>().FromInstance(std::make_shared<DataDirectory>(dir.Path()));
        // Each request makes a new storage, with the extra argument as its file name, while the
        // executors below are single and so shared between storages.
        container.BindInterfacesTo<storage::ThreadedLocalStorageDao<GameState>>()
            .AsTransient()
            .WithArguments(std::string("gameState"));
        container.BindInterfacesTo<storage::DefaultSeparateThreadExecutor<std::string>>()
            .AsSingle();
        container.BindInterfacesTo<storage::DefaultSeparateThreadExecutor<>>().AsSingle();
        container.BindInterfacesTo<storage::DefaultSeparateThreadExecutor<storage::DataPoolPtr>>()
            .AsSingle();
        container.BindInterfacesTo<GameStateService>().AsSingle();

        ASSERT_NE(container.Resolve<IDao<GameState>>(), nullptr);
        auto service = container.Resolve<IGameStateService<GameState>>();
        // No context runs this container, so Initialize is called by hand, through the concrete
        // type. It has to come before the push_back below, which needs the list to be present.
        std::dynamic_pointer_cast<GameStateService>(service)->Initialize();
        SaveState record;
        record.Prefab = "Enemy";
        service->GetData().SaveState->push_back(record);
        service->Save();
        std::string main = DataDirectory(dir.Path()).PersistentDataPath() + "/gameState";
        engine::time::FrameTime frame;
        // Save returns before the file is there, so the loop keeps ticking the scheduler for work
        // that must run on the main thread and sleeps to let the other threads write. 20000 rounds
        // of 250 microseconds allow at least 5 s before the assertion below gives up.
        for (int i = 0; i < 20000 && !Files::Exists(main); ++i) {
            // Every tick gets a new frame number, as it would in a running game.
            ++frame.FrameCount;
            scheduler->Tick(frame);
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        ASSERT_TRUE(Files::Exists(main));
        // Only the field that was set is written; the rest of the record is left out. The file is
        // read as soon as it exists, so the test relies on it appearing under this name already
        // complete.
        EXPECT_EQ(Files::ReadAll(main), R"({"SaveState":[{"Prefab":"Enemy"}]})");
    }
}
