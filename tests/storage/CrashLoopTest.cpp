// The storage under abrupt ends: a child process saves snapshots continuously and is killed
// with SIGKILL at random moments; after every kill the stored state must load as one whole
// snapshot, at least as new as the last one the child saw durable.
//
// BALLAST_CRASH_KILLS sets the number of kills (the suite runs a short loop).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <random>
#include <sstream>

#include "engine/platform/files/DataDirectory.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/storage/helper/CrashRecord.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/StorageTestSupport.h"

using storagetest::ManualExecutor;

namespace {

struct ChildReport {
    int LastIssued = 0;
    int LastDurable = 0;
};

ChildReport Parse(const std::string& out) {
    ChildReport r;
    std::istringstream lines(out);
    std::string word;
    int value = 0;
    while (lines >> word >> value) {
        if (word == "issued")
            r.LastIssued = value;
        else if (word == "durable")
            r.LastDurable = value;
    }
    return r;
}

}  // namespace

TEST(ThreadedStorageCrashLoop, EveryKillLeavesAWholeRecentSnapshot) {
    int kills = 15;
    if (const char* v = std::getenv("BALLAST_CRASH_KILLS"))
        kills = std::max(1, std::atoi(v));
    tests::support::ScratchDir dir;
    storage::ThreadedLocalStorageDao<crashtest::Snapshot> dao(
        std::make_shared<ManualExecutor<std::string>>(),
        std::make_shared<ManualExecutor<storage::DataPoolPtr>>(),
        std::make_shared<ManualExecutor<void>>(),
        engine::platform::files::DataDirectory(dir.Path()), crashtest::KEY);

    std::mt19937 random(20261222);
    int everDurable = 0;
    int fromBackup = 0;
    int partialTemporaries = 0;
    int newestIssued = 0;  // kills after which the snapshot issued last was the one loaded
    int previous = 0;
    for (int k = 0; k < kills; ++k) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            execl(BALLAST_CRASH_WRITER, BALLAST_CRASH_WRITER, dir.Path().c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Read while the child runs so it never blocks on a full pipe. The random moment is
        // counted from the child's first save, so a slow start (sanitizers) does not eat it.
        std::string out;
        const auto delay = std::chrono::milliseconds(static_cast<int>(random() % 300));
        std::optional<std::chrono::steady_clock::time_point> deadline;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        char buffer[4096];
        while (!deadline || std::chrono::steady_clock::now() < *deadline) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<std::size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The last round waits for a save to have reached the disk, so that the loop
            // holds at least one durable snapshot however slowly a loaded machine writes.
            const char* start = k == kills - 1 ? "durable" : "issued";
            if (!deadline && out.find(start) != std::string::npos)
                deadline = std::chrono::steady_clock::now() + delay;
            if (std::chrono::steady_clock::now() > giveUp)
                break;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        fcntl(pipeFds[0], F_SETFL, 0);
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        ChildReport report = Parse(out);
        if (report.LastDurable > 0)
            everDurable = std::max(everDurable, report.LastDurable);
        if (engine::platform::files::Files::Exists(dao.Paths().New))
            ++partialTemporaries;
        if (!engine::platform::files::Files::Exists(dao.Paths().Main))
            ++fromBackup;

        auto loaded = dao.Load();
        if (everDurable == 0 && !loaded)
            continue;  // killed before anything was ever written
        ASSERT_NE(loaded, nullptr) << "kill " << k << ": nothing loadable";
        EXPECT_EQ(crashtest::Check(*loaded), "") << "kill " << k;
        EXPECT_GE(loaded->Generation, everDurable)
            << "kill " << k << ": older than a durable snapshot";
        EXPECT_EQ(loaded->Count, crashtest::ITEMS) << "kill " << k;
        // Nothing newer than what this child announced (or what was there before it) can exist.
        EXPECT_LE(loaded->Generation, std::max(report.LastIssued, previous)) << "kill " << k;
        if (loaded->Generation == report.LastIssued)
            ++newestIssued;
        previous = loaded->Generation;
        everDurable = std::max(everDurable, loaded->Generation);
    }
    EXPECT_GT(everDurable, 0) << "the writer never completed a save";
    std::printf(
        "crash loop: %d kills, newest generation %d, %d loads gave the snapshot issued last "
        "(the others an earlier whole one), %d times the main file was missing, %d times a "
        "temporary file was left\n",
        kills, everDurable, newestIssued, fromBackup, partialTemporaries);
}
