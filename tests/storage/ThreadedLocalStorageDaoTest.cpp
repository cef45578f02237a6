#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/storage/helper/CrashRecord.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StorageTestSupport.h"

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::core::Quaternion;
using engine::core::Vector3;
using engine::platform::files::DataDirectory;
using engine::platform::files::Files;
using storage::DataPoolPtr;
using storage::ThreadedLocalStorageDao;
using storagetest::ManualExecutor;
using storagetest::TickUntil;
namespace fs = std::filesystem;

namespace {

struct Record {
    int Level = 3;  // a constructor value: missing from the file, it must stay 3
    int Score = 0;
    bool Flag = false;
    std::optional<Vector3> Position;
    std::optional<Quaternion> Rotation;
    std::optional<std::string> Name;
    std::string Blob;
    static auto JsonFields() {
        using utils::storage::JsonField;
        return std::tuple{
            JsonField("Level", &Record::Level),       JsonField("Score", &Record::Score),
            JsonField("Flag", &Record::Flag),         JsonField("Position", &Record::Position),
            JsonField("Rotation", &Record::Rotation), JsonField("Name", &Record::Name),
            JsonField("Blob", &Record::Blob)};
    }
};

// Level 0 is the type's default, so the file holds only Score (and the always-present Blob).
Record WithScore(int score) {
    Record r;
    r.Level = 0;
    r.Score = score;
    return r;
}

// A storage whose three stages the test runs by hand.
struct ManualStorage {
    explicit ManualStorage(
        const std::string& dir,
        std::shared_ptr<const utils::storage::JsonSerializerSettings> settings =
            storage::MakeStorageJsonSettings(utils::storage::NumberFormat::Invariant()))
        : Dao(Strings, Pools, Files, DataDirectory(dir), "gameState", std::move(settings)) {}
    std::shared_ptr<ManualExecutor<std::string>> Strings =
        std::make_shared<ManualExecutor<std::string>>();
    std::shared_ptr<ManualExecutor<DataPoolPtr>> Pools =
        std::make_shared<ManualExecutor<DataPoolPtr>>();
    std::shared_ptr<ManualExecutor<void>> Files = std::make_shared<ManualExecutor<void>>();
    ThreadedLocalStorageDao<Record> Dao;

    /// Serialises and encodes everything pending, leaving file tasks queued.
    void Encode() {
        Strings->RunAll();
        Pools->RunAll();
    }
    void SaveFully(const Record& r) {
        Dao.Save(r);
        while (!Strings->Tasks.empty() || !Pools->Tasks.empty() || !Files->Tasks.empty()) {
            Encode();
            Files->RunAll();
        }
    }
};

// A storage on the real threads.
struct ThreadedStorage {
    explicit ThreadedStorage(const std::string& dir)
        : Dao(std::make_shared<storage::DefaultSeparateThreadExecutor<std::string>>(Scheduler),
              std::make_shared<storage::DefaultSeparateThreadExecutor<DataPoolPtr>>(Scheduler),
              std::make_shared<storage::DefaultSeparateThreadExecutor<>>(Scheduler),
              DataDirectory(dir), "gameState",
              storage::MakeStorageJsonSettings(utils::storage::NumberFormat::Invariant())) {}
    engine::rx::MainThreadScheduler Scheduler;
    ThreadedLocalStorageDao<Record> Dao;
    bool Settle() {
        return TickUntil(Scheduler, [this] { return Dao.IsIdle(); });
    }
};

std::string Read(const std::string& path) {
    return Files::ReadAll(path);
}

}  // namespace

TEST(ThreadedLocalStorageDao, PathsJoinTheKeyAndAppendTheSuffixes) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    std::string data = DataDirectory(dir.Path()).PersistentDataPath();
    EXPECT_EQ(s.Dao.Paths().Main, data + "/gameState");
    EXPECT_EQ(s.Dao.Paths().New, data + "/gameState.new");
    EXPECT_EQ(s.Dao.Paths().Old, data + "/gameState.old");
    EXPECT_EQ(s.Dao.FreePoolCount(), 2u);
}

TEST(ThreadedLocalStorageDao, FreshInstallThenFirstAndSecondSave) {
    tests::support::ScratchDir dir;
    ThreadedStorage s(dir.Path());
    EXPECT_EQ(s.Dao.Load(), nullptr);
    s.Dao.Save(WithScore(1));
    ASSERT_TRUE(s.Settle());
    const auto& p = s.Dao.Paths();
    EXPECT_TRUE(Files::Exists(p.Main));
    EXPECT_FALSE(Files::Exists(p.Old));
    EXPECT_FALSE(Files::Exists(p.New));
    s.Dao.Save(WithScore(2));
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(Read(p.Old), R"({"Score":1,"Blob":""})");
    EXPECT_EQ(Read(p.Main), R"({"Score":2,"Blob":""})");
    EXPECT_FALSE(Files::Exists(p.New));
    auto loaded = s.Dao.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Score, 2);
}

TEST(ThreadedLocalStorageDao, DefaultsAreLeftOutAndReadBackAsConstructorValues) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    Record r;
    r.Level = 0;  // equal to the type's default: not written, so it reads back as 3
    r.Flag = true;
    r.Position = Vector3(1.5f, 0, -2);
    r.Rotation = Quaternion(0, 0, 0, 1);
    r.Name = "Enemy";
    s.SaveFully(r);
    EXPECT_EQ(
        Read(s.Dao.Paths().Main),
        R"({"Flag":true,"Position":"1.5|0|-2","Rotation":"0|0|0|1","Name":"Enemy","Blob":""})");
    auto loaded = s.Dao.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Level, 3);
    EXPECT_EQ(loaded->Score, 0);
    EXPECT_TRUE(loaded->Flag);
    EXPECT_EQ(loaded->Position, Vector3(1.5f, 0, -2));
    EXPECT_EQ(loaded->Name, "Enemy");
}

TEST(ThreadedLocalStorageDao, UnknownMembersAreIgnoredOnLoad) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    Files::CreateDirectories(Files::DirectoryOf(s.Dao.Paths().Main));
    Files::WriteAtomic(s.Dao.Paths().Main, R"({"Score":5,"$type":"X","Extra":[1,{"a":null}]})");
    auto loaded = s.Dao.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Score, 5);
}

TEST(ThreadedLocalStorageDao, CommaLocaleWritesCommasAndLoadsThem) {
    tests::support::ScratchDir dir;
    utils::storage::NumberFormat comma;
    comma.DecimalSeparator = ",";
    ManualStorage s(dir.Path(), storage::MakeStorageJsonSettings(comma));
    Record r;
    r.Position = Vector3(1.5f, 0, -2);
    s.SaveFully(r);
    EXPECT_NE(Read(s.Dao.Paths().Main).find(R"("Position":"1,5|0|-2")"), std::string::npos);
    EXPECT_EQ(s.Dao.Load()->Position, Vector3(1.5f, 0, -2));
}

TEST(ThreadedLocalStorageDao, WhileOneFileTaskRunsOnlyTheNewestEncodedSnapshotWaits) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    s.Dao.Save(WithScore(1));
    s.Encode();
    ASSERT_EQ(s.Files->Tasks.size(), 1u);  // the first file task "runs" (not completed yet)
    EXPECT_TRUE(s.Dao.SaveInProgress());

    s.Dao.Save(WithScore(2));
    s.Encode();
    EXPECT_EQ(s.Dao.WaitingSnapshotCount(), 1u);
    std::size_t freeWithOneWaiting = s.Dao.FreePoolCount();

    s.Dao.Save(WithScore(3));
    s.Encode();
    EXPECT_EQ(s.Dao.WaitingSnapshotCount(), 1u);
    // Snapshot 3 needed a new pool (none was free); the displaced pool of 2 came back.
    EXPECT_EQ(freeWithOneWaiting, 0u);
    EXPECT_EQ(s.Dao.FreePoolCount(), 1u);
    EXPECT_EQ(s.Files->Tasks.size(), 1u);  // no second file task started

    s.Files->Run();  // the first task completes; the waiting snapshot (3) starts
    EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":1,"Blob":""})");
    ASSERT_EQ(s.Files->Tasks.size(), 1u);
    s.Files->Run();
    EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":3,"Blob":""})");
    EXPECT_EQ(Read(s.Dao.Paths().Old), R"({"Score":1,"Blob":""})");  // 2 was never written
    EXPECT_TRUE(s.Dao.IsIdle());
    EXPECT_TRUE(s.Files->Tasks.empty());
}

TEST(ThreadedLocalStorageDao, AnOlderSnapshotFinishingLastNeverReplacesANewerOne) {
    {
        // Older serialisation done last: it is dropped before its encoding starts.
        tests::support::ScratchDir dir;
        ManualStorage s(dir.Path());
        s.Dao.Save(WithScore(1));
        s.Dao.Save(WithScore(2));
        s.Strings->Run(1);  // the second save's serialisation finishes first
        s.Pools->Run(0);    // encodes 2: starts the file task
        s.Strings->Run(0);  // 1 arrives after 2 went to the disk
        EXPECT_TRUE(s.Pools->Tasks.empty());
        s.Files->RunAll();
        EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":2,"Blob":""})");
        EXPECT_TRUE(s.Dao.IsIdle());
    }
    {
        // Both serialised, older encoding done last while the newer one is being written.
        tests::support::ScratchDir dir;
        ManualStorage s(dir.Path());
        s.Dao.Save(WithScore(1));
        s.Dao.Save(WithScore(2));
        s.Strings->Run(1);
        s.Strings->Run(0);
        s.Pools->Run(0);  // encodes 2: starts the file task
        s.Pools->Run(0);  // encodes 1: out of date, its pool goes back
        EXPECT_EQ(s.Dao.WaitingSnapshotCount(), 0u);
        s.Files->RunAll();
        s.Files->RunAll();
        EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":2,"Blob":""})");
        EXPECT_FALSE(Files::Exists(s.Dao.Paths().Old));
        EXPECT_TRUE(s.Dao.IsIdle());
        EXPECT_EQ(s.Dao.FreePoolCount(), 2u);
    }
    {
        // The newest save's serialisation fails: the newest one that succeeded stays.
        tests::support::ScratchDir dir;
        ManualStorage s(dir.Path());
        s.SaveFully(WithScore(1));
        s.Dao.Save(WithScore(2));
        s.Dao.Save(WithScore(3));
        s.Strings->Tasks.at(1).Func = []() -> std::string { throw std::runtime_error("disk"); };
        LogCapture log;
        s.Strings->Run(1);
        s.Strings->Run(0);
        s.Pools->RunAll();
        s.Files->RunAll();
        EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":2,"Blob":""})");
        EXPECT_TRUE(s.Dao.IsIdle());
    }
}

TEST(ThreadedLocalStorageDao, PoolsGrowToTheSnapshotsInFlight) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    for (int i = 0; i < 4; ++i)
        s.Dao.Save(WithScore(i));
    s.Strings->RunAll();  // four pools taken: two from the queue, two new
    EXPECT_EQ(s.Dao.FreePoolCount(), 0u);
    s.Pools->RunAll();
    s.Files->RunAll();
    s.Files->RunAll();
    EXPECT_EQ(s.Dao.FreePoolCount(), 4u);
}

TEST(ThreadedLocalStorageDao, StaleLongerTemporaryFileLeavesNoTrailingBytes) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    Files::CreateDirectories(Files::DirectoryOf(p.New));
    Files::WriteAtomic(p.New, std::string(10000, '}'));
    EXPECT_EQ(s.Dao.Load(), nullptr);  // the temporary file is never read
    s.SaveFully(WithScore(7));
    EXPECT_EQ(Read(p.Main), R"({"Score":7,"Blob":""})");
}

TEST(ThreadedLocalStorageDao, SnapshotLargerThanAPoolIsWrittenWhole) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    Record r = WithScore(0);
    r.Blob = std::string(utils::storage::DataPool::SIZE + 12345, 'x');
    s.SaveFully(r);
    std::string content = Read(s.Dao.Paths().Main);
    EXPECT_EQ(content.size(), r.Blob.size() + std::string(R"({"Blob":""})").size());
    EXPECT_EQ(s.Dao.Load()->Blob, r.Blob);
    // The grown pool is reused; a small snapshot after it is still exact.
    s.SaveFully(WithScore(1));
    EXPECT_EQ(Read(s.Dao.Paths().Main), R"({"Score":1,"Blob":""})");
}

TEST(ThreadedLocalStorageDao, LoadFallsBackToTheBackup) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    s.SaveFully(WithScore(1));
    s.SaveFully(WithScore(2));

    struct Case {
        const char* Name;
        std::optional<std::string> Main;  // nullopt: no main file
        std::optional<int> Expected;
        bool Logged;
    } cases[] = {
        {"only the backup", std::nullopt, 1, false},
        {"main not JSON", std::string("{\"Score\":"), 1, true},
        {"main wrong type", std::string(R"({"Score":"x"})"), 1, true},
        {"main truncated", std::string(R"({"Score":2,"Bl)"), 1, true},
        {"main fine", std::string(R"({"Score":2})"), 2, false},
    };
    for (const auto& c : cases) {
        Files::WriteAtomic(p.Old, R"({"Score":1})");
        if (c.Main)
            Files::WriteAtomic(p.Main, *c.Main);
        else
            Files::Delete(p.Main);
        LogCapture log;
        auto loaded = s.Dao.Load();
        ASSERT_NE(loaded, nullptr) << c.Name;
        EXPECT_EQ(loaded->Score, *c.Expected) << c.Name;
        EXPECT_EQ(!log.Texts(LogLevel::Error).empty(), c.Logged) << c.Name;
        if (c.Logged) {
            EXPECT_NE(log.Texts(LogLevel::Error)[0].find(p.Main), std::string::npos);
        }
        if (c.Main) {
            EXPECT_EQ(Read(p.Main), *c.Main) << c.Name << ": the damaged file is left as it is";
        }
        if (c.Logged) {
            EXPECT_EQ(Read(p.Main + ".damaged"), *c.Main) << c.Name << ": and a copy kept aside";
            Files::Delete(p.Main + ".damaged");
        }
    }
    // Neither file readable: nothing, and the error is logged.
    Files::WriteAtomic(p.Main, "garbage");
    Files::WriteAtomic(p.Old, "garbage");
    LogCapture log;
    EXPECT_EQ(s.Dao.Load(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(Read(p.Main + ".damaged"), "garbage");
    EXPECT_EQ(Read(p.Old + ".damaged"), "garbage");
}

// A main file past the read limit (a sparse one here: its size is what counts) is not read:
// it moves aside unread and byte-exact, and the backup is loaded as for any damaged main file.
TEST(ThreadedLocalStorageDao, AMainFileOverTheReadLimitMovesAsideAndTheBackupLoads) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    s.SaveFully(WithScore(1));
    s.SaveFully(WithScore(2));
    const auto size = static_cast<std::uintmax_t>(Files::MAX_READ_BYTES) + 1;
    std::filesystem::resize_file(p.Main, size);
    LogCapture log;
    auto loaded = s.Dao.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Score, 1);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("more than the limit"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find(p.Main + ".damaged"), std::string::npos);
    EXPECT_FALSE(Files::Exists(p.Main));
    EXPECT_EQ(std::filesystem::file_size(p.Main + ".damaged"), size);

    // Without a backup: nothing, and the next save writes a fresh main file.
    Files::Move(p.Main + ".damaged", p.Main);
    Files::Delete(p.Old);
    EXPECT_EQ(s.Dao.Load(), nullptr);
    s.SaveFully(WithScore(3));
    EXPECT_EQ(s.Dao.Load()->Score, 3);
    EXPECT_EQ(std::filesystem::file_size(p.Main + ".damaged"), size);
}

// What an interrupted file task leaves behind, and what Load() makes of it.
TEST(ThreadedLocalStorageDao, InterruptedFileTaskAlwaysLeavesALoadableSnapshot) {
    struct Case {
        const char* StoppedAfter;
        int LastStep;    // 0 = during step 1 (a partial temporary file)
        bool Main;       // does the main file exist afterwards
        int MainScore;   // its snapshot
        int OldScore;    // the backup's snapshot (0 = none)
        bool Temporary;  // does the temporary file exist
        int Loaded;      // what Load() returns
    } cases[] = {
        {"during step 1", 0, true, 2, 1, true, 2}, {"step 1", 1, true, 2, 1, true, 2},
        {"step 2", 2, true, 2, 0, true, 2},        {"step 3", 3, false, 0, 2, true, 2},
        {"step 4", 4, true, 3, 2, false, 3},
    };
    for (const auto& c : cases) {
        tests::support::ScratchDir dir;
        ManualStorage s(dir.Path());
        const auto& p = s.Dao.Paths();
        s.SaveFully(WithScore(1));
        s.SaveFully(WithScore(2));  // main = 2, backup = 1

        std::string next = utils::storage::JsonSerializer::Serialize(
            WithScore(3), *storage::StorageJsonSettings());
        utils::storage::DataPool pool;
        pool.Position = static_cast<std::int32_t>(c.LastStep == 0 ? next.size() / 2 : next.size());
        std::memcpy(pool.Buffer.data(), next.data(), next.size());
        storage::FileSwap::Run(p, pool, c.LastStep == 0 ? 1 : c.LastStep);

        EXPECT_EQ(Files::Exists(p.Main), c.Main) << c.StoppedAfter;
        if (c.Main) {
            EXPECT_EQ(Read(p.Main), R"({"Score":)" + std::to_string(c.MainScore) + R"(,"Blob":""})")
                << c.StoppedAfter;
        }
        EXPECT_EQ(Files::Exists(p.Old), c.OldScore != 0) << c.StoppedAfter;
        if (c.OldScore != 0) {
            EXPECT_EQ(Read(p.Old), R"({"Score":)" + std::to_string(c.OldScore) + R"(,"Blob":""})")
                << c.StoppedAfter;
        }
        EXPECT_EQ(Files::Exists(p.New), c.Temporary) << c.StoppedAfter;
        auto loaded = s.Dao.Load();
        ASSERT_NE(loaded, nullptr) << c.StoppedAfter;
        EXPECT_EQ(loaded->Score, c.Loaded) << c.StoppedAfter;

        // The next save recovers from whatever was left.
        s.SaveFully(WithScore(4));
        EXPECT_EQ(s.Dao.Load()->Score, 4) << c.StoppedAfter;
        EXPECT_FALSE(Files::Exists(p.New)) << c.StoppedAfter;
    }
}

TEST(ThreadedLocalStorageDao, FailedTemporaryWriteKeepsMainAndBackupUntouched) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    s.SaveFully(WithScore(1));
    s.SaveFully(WithScore(2));
    fs::create_directories(p.New + "/blocker");  // the temporary path cannot be opened as a file
    LogCapture log;
    s.SaveFully(WithScore(3));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(Read(p.Main), R"({"Score":2,"Blob":""})");
    EXPECT_EQ(Read(p.Old), R"({"Score":1,"Blob":""})");
    EXPECT_TRUE(s.Dao.IsIdle());
    fs::remove_all(p.New);
    s.SaveFully(WithScore(4));
    EXPECT_EQ(s.Dao.Load()->Score, 4);
}

TEST(ThreadedLocalStorageDao, FailingTasksAreLoggedAndLaterSavesGoOn) {
    tests::support::ScratchDir dir;
    ThreadedStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    // The final move fails: the main path is a directory with content.
    fs::create_directories(p.Main + "/occupied");
    LogCapture log;
    s.Dao.Save(WithScore(1));
    ASSERT_TRUE(s.Settle());
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    EXPECT_EQ(s.Dao.FreePoolCount(), 2u);
    fs::remove_all(p.Main);
    s.Dao.Save(WithScore(2));
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Dao.Load()->Score, 2);
}

TEST(ThreadedLocalStorageDao, RemoveDeletesMainAndBackupButNotAnInFlightSave) {
    tests::support::ScratchDir dir;
    ManualStorage s(dir.Path());
    const auto& p = s.Dao.Paths();
    s.SaveFully(WithScore(1));
    s.SaveFully(WithScore(2));
    Files::WriteAtomic(p.New, "stale");
    s.Dao.Remove();
    EXPECT_FALSE(Files::Exists(p.Main));
    EXPECT_FALSE(Files::Exists(p.Old));
    EXPECT_TRUE(Files::Exists(p.New));
    EXPECT_EQ(s.Dao.Load(), nullptr);

    s.Dao.Save(WithScore(3));
    s.Encode();
    s.Dao.Remove();  // while the file task is in flight
    s.Files->RunAll();
    EXPECT_EQ(s.Dao.Load()->Score, 3);
}

TEST(ThreadedLocalStorageDao, SaveWorksOnACopyTakenWhenCalled) {
    tests::support::ScratchDir dir;
    ThreadedStorage s(dir.Path());
    Record r = WithScore(1);
    s.Dao.Save(r);
    for (int i = 0; i < 1000; ++i) {  // the game goes on changing its record meanwhile
        r.Score = 100 + i;
        r.Name = std::string(static_cast<std::size_t>(i % 50), 'n');
    }
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Dao.Load()->Score, 1);
}

TEST(ThreadedLocalStorageDao, ManySavesOnRealThreadsEndWithTheNewestWhole) {
    tests::support::ScratchDir dir;
    ThreadedStorage s(dir.Path());
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i <= 20; ++i) {
            s.Dao.Save(WithScore(round * 100 + i));
            TickUntil(
                s.Scheduler, [] { return false; }, 1);
        }
        ASSERT_TRUE(s.Settle());
        auto loaded = s.Dao.Load();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Score, round * 100 + 20);
        EXPECT_FALSE(Files::Exists(s.Dao.Paths().New));
    }
}

TEST(ThreadedLocalStorageDao, CallbacksAfterTheStorageIsGoneAreIgnored) {
    tests::support::ScratchDir dir;
    engine::rx::MainThreadScheduler scheduler;
    auto strings = std::make_shared<storage::DefaultSeparateThreadExecutor<std::string>>(scheduler);
    auto pools = std::make_shared<storage::DefaultSeparateThreadExecutor<DataPoolPtr>>(scheduler);
    auto files = std::make_shared<storage::DefaultSeparateThreadExecutor<>>(scheduler);
    {
        ThreadedLocalStorageDao<Record> dao(strings, pools, files, DataDirectory(dir.Path()),
                                            "gameState");
        dao.Save(WithScore(1));
    }
    TickUntil(scheduler, [&] { return scheduler.ActiveCount() == 0; });
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

// Bursts of saves a frame apart, as a game saving at every checkpoint would make them: once the
// storage is idle the main file must hold the last snapshot saved, whatever order the parallel
// serialisations finished in. Bursts of equal snapshots and of shrinking ones (the later, the
// sooner serialised) at a small, a middling and a pool-sized snapshot. Real threads, so this
// is also the case ThreadSanitizer sees.
TEST(ThreadedLocalStorageDao, AfterABurstOfSavesTheFileHoldsTheLastOne) {
    struct Case {
        std::size_t Bytes;
        bool Shrinking;
        int Rounds;
    };
    const Case cases[] = {{1024, false, 30},      {1024, true, 30},        {128 * 1024, false, 12},
                          {128 * 1024, true, 12}, {1024 * 1024, false, 4}, {1024 * 1024, true, 4}};
    constexpr int SAVES_PER_BURST = 5;
    for (const Case& c : cases) {
        tests::support::ScratchDir dir;
        ThreadedStorage s(dir.Path());
        int stale = 0;
        for (int round = 0; round < c.Rounds; ++round) {
            int last = 0;
            for (int i = 1; i <= SAVES_PER_BURST; ++i) {
                last = round * 100 + i;
                Record r = WithScore(last);
                r.Blob.assign(c.Shrinking ? c.Bytes / static_cast<std::size_t>(i) : c.Bytes, 'b');
                s.Dao.Save(r);
                TickUntil(
                    s.Scheduler, [] { return false; }, 1);
            }
            // The tasks run at the lowest priority: on a busy machine they wait their turn.
            ASSERT_TRUE(TickUntil(
                s.Scheduler, [&] { return s.Dao.IsIdle(); }, 480000));
            auto loaded = s.Dao.Load();
            ASSERT_NE(loaded, nullptr);
            if (loaded->Score != last)
                ++stale;
        }
        EXPECT_EQ(stale, 0) << "stale in " << stale << " of " << c.Rounds << " rounds at "
                            << c.Bytes << " bytes" << (c.Shrinking ? ", shrinking" : "");
    }
}
