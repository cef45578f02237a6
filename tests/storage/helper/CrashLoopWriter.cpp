// Saves snapshots through the threaded storage until killed. Usage: storage_crash_writer <dir>
//
// It runs in cycles: a burst of one to three saves over consecutive frames, frames until the
// storage is idle, then a Load of what is on disk, reported on stdout as "durable <generation>".
// Every save is announced before it is issued as "issued <generation>". Generations continue
// from whatever the previous (killed) run left on disk.
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/platform/files/DataDirectory.h"
#include "engine/rx/MainThreadScheduler.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/storage/helper/CrashRecord.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: storage_crash_writer <data dir>\n");
        return 2;
    }
    engine::rx::MainThreadScheduler scheduler;
    auto strings = std::make_shared<storage::DefaultSeparateThreadExecutor<std::string>>(scheduler);
    auto pools =
        std::make_shared<storage::DefaultSeparateThreadExecutor<storage::DataPoolPtr>>(scheduler);
    auto files = std::make_shared<storage::DefaultSeparateThreadExecutor<>>(scheduler);
    storage::ThreadedLocalStorageDao<crashtest::Snapshot> dao(
        strings, pools, files, engine::platform::files::DataDirectory(argv[1]), crashtest::KEY);

    auto existing = dao.Load();
    int generation = existing ? existing->Generation : 0;
    std::mt19937 random(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::time::FrameTime frame;
    auto tick = [&] {
        ++frame.FrameCount;
        scheduler.Tick(frame);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    for (;;) {
        int burst = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < burst; ++i) {
            ++generation;
            std::printf("issued %d\n", generation);
            std::fflush(stdout);
            dao.Save(crashtest::MakeSnapshot(generation, crashtest::ITEMS));
            tick();
        }
        while (!dao.IsIdle())
            tick();
        auto onDisk = dao.Load();
        std::printf("durable %d\n", onDisk ? onDisk->Generation : -1);
        std::fflush(stdout);
    }
}
