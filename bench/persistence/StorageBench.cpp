// The threaded storage with a live level of 1,000 saved entities: the main thread's cost of
// one Save() call, whole snapshots per second through serialise -> encode -> file swap (real
// threads and real disk, fsync included), and the synchronous Load() of the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/rx/MainThreadScheduler.h"
#include "game/ecs/save/GameState.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"

using game::ecs::save::GameState;
using game::ecs::save::SaveState;

namespace {

constexpr int ENTITIES = 1000;

GameState MakeLevel() {
    GameState state;
    // The list has to be assigned before the loop, which appends through it with `->`.
    state.SaveState = std::vector<SaveState>();
    for (int i = 0; i < ENTITIES; ++i) {
        SaveState s;
        // Every third entity is an Enemy: i = 0, 3, ... 999 gives 334 of them, and 666 blocks.
        s.Prefab = i % 3 == 0 ? "Enemy" : "DestructibleBlock";
        s.Timer = game::ecs::core::Timer(i % 60, i % 60, 0);
        s.Position = engine::core::Vector3(i * 0.37f, 1.25f, -i * 0.91f);
        // A 45 degree turn about Y: sin and cos of 22.5 degrees.
        s.Rotation = engine::core::Quaternion(0, 0.3826834f, 0, 0.9238795f);
        s.Uid = utils::Uid(i);
        state.SaveState->push_back(s);
    }
    return state;
}

// Each benchmark gets its own storage in a fresh temporary directory, so no run reads or
// overwrites another's file.
struct Rig {
    Rig() {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ballast-bench-XXXXXX";
        Dir = mkdtemp(pattern);
        Dao = std::make_unique<storage::ThreadedLocalStorageDao<GameState>>(
            std::make_shared<storage::DefaultSeparateThreadExecutor<std::string>>(Scheduler),
            std::make_shared<storage::DefaultSeparateThreadExecutor<storage::DataPoolPtr>>(
                Scheduler),
            std::make_shared<storage::DefaultSeparateThreadExecutor<>>(Scheduler),
            engine::platform::files::DataDirectory(Dir), "gameState");
    }
    ~Rig() {
        // The storage goes first, while its directory still exists; only then are the files
        // removed.
        Dao.reset();
        std::filesystem::remove_all(Dir);
    }
    // Stands in for the game's frame loop: ticks the scheduler the executors were given, on the
    // calling thread, until the storage reports idle.
    void Settle() {
        while (!Dao->IsIdle()) {
            ++Frame.FrameCount;
            Scheduler.Tick(Frame);
            // Gives the workers the CPU between ticks; a wait can overrun the real finish by about
            // one sleep.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    std::string Dir;
    engine::rx::MainThreadScheduler Scheduler;
    engine::time::FrameTime Frame;
    std::unique_ptr<storage::ThreadedLocalStorageDao<GameState>> Dao;
};

void BM_SaveCallOnMainThread(benchmark::State& state) {
    Rig rig;
    GameState level = MakeLevel();
    for (auto _ : state) {
        rig.Dao->Save(level);
        // Only the Save() call is timed. Settling off the clock lets the next call start from idle
        // storage.
        state.PauseTiming();
        rig.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveCallOnMainThread)->Unit(benchmark::kMicrosecond);

void BM_SnapshotsPerSecond(benchmark::State& state) {
    Rig rig;
    GameState level = MakeLevel();
    for (auto _ : state) {
        rig.Dao->Save(level);
        rig.Settle();
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the main thread mostly sleeps here and its CPU time would miss the workers
// and the disk.
BENCHMARK(BM_SnapshotsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadOfTheSameFile(benchmark::State& state) {
    Rig rig;
    rig.Dao->Save(MakeLevel());
    // The file must be complete before its size is read and the loads begin.
    rig.Settle();
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(rig.Dao->Paths().Main));
    for (auto _ : state) {
        auto loaded = rig.Dao->Load();
        if (!loaded || loaded->SaveState->size() != ENTITIES)
            state.SkipWithError("the file did not load whole");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadOfTheSameFile)->Unit(benchmark::kMillisecond);

void BM_SerialiseOnly(benchmark::State& state) {
    GameState level = MakeLevel();
    // Built once, outside the loop, so its cost stays out of the figure.
    auto settings = storage::StorageJsonSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::storage::JsonSerializer::Serialize(level, *settings));
}
BENCHMARK(BM_SerialiseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
