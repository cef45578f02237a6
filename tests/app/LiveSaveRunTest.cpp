// The live save of the real executable, headless: a stored snapshot that cannot be restored
// (damaged, or well-formed but not of this level) never stops the level from starting and is
// kept aside byte for byte; a level closed mid-play (SIGTERM, as a window's close) is saved
// and the next run of the level starts from that snapshot; the background signal (SIGUSR1)
// saves a level that goes on running.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/files/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the executable headless in `data`; the log goes to `log`.
int RunBallast(const std::string& data, const std::string& args, const std::string& log) {
    const std::string command = std::string(BALLAST_EXE) + " --headless --data-dir " + data + " " +
                                args + " > " + log + " 2>&1";
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The last "stage" of a trace file (empty while none is written).
std::string LastStage(const std::string& trace) {
    std::ifstream in(trace);
    std::string stage;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.contains("stage") && j["stage"].is_string())
            stage = j["stage"];
    }
    return stage;
}

// A run of the level started in the background, for signals.
class Running {
public:
    Running(const std::string& data, const std::string& trace, const std::string& log) {
        _pid = fork();
        if (_pid == 0) {
            const std::string out = log;
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(out.c_str(), "a", stderr);
            // The tutorial: an idle player lives on there, so the level is still being played
            // whenever the signals arrive, however fast the frames run.
            execl(BALLAST_EXE, BALLAST_EXE, "--headless", "--scene", "Level_0", "--frames",
                  "1000000", "--data-dir", data.c_str(), "--trace", trace.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Running() {
        if (_pid > 0 && !_done) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    void Signal(int signal) const { kill(_pid, signal); }
    /// The exit status, waiting at most `seconds`; -1 when it did not end in time.
    int Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t _pid = -1;
    bool _done = false;
};

// Waits (bounded) until `done` holds.
template <class F>
bool WaitFor(F done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

struct UnusableCase {
    const char* name;
    std::string bytes;
    const char* keptAs;  // the file's copy beside the main file
    const char* logSays;
};

class UnusableSnapshot : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableSnapshot, TheLevelStillStartsAndTheFileIsKeptAsideByteForByte) {
    const UnusableCase& c = GetParam();
    tests::support::ScratchDir dir;
    const std::string data = dir.Path() + "/data";
    fs::create_directories(data + "/persistent");
    const std::string main = data + "/persistent/gameState";
    std::ofstream(main, std::ios::binary) << c.bytes;
    const std::string trace = dir.Path() + "/trace.jsonl";
    const std::string log = dir.Path() + "/log.txt";
    ASSERT_EQ(RunBallast(data, "--scene Level_1 --frames 20 --trace " + trace, log), 0)
        << Slurp(log);
    EXPECT_EQ(LastStage(trace), "Play") << Slurp(log);
    EXPECT_EQ(Slurp(main + c.keptAs), c.bytes);
    EXPECT_NE(Slurp(log).find(c.logSays), std::string::npos) << Slurp(log);
    // A second start is just as good.
    ASSERT_EQ(RunBallast(data, "--scene Level_1 --frames 20 --trace " + trace, log), 0)
        << Slurp(log);
    EXPECT_EQ(LastStage(trace), "Play");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableSnapshot,
    ::testing::Values(
        UnusableCase{"Damaged", "{\"SaveState\":[{\"Prefab\":\"Pla", ".damaged", "Could not read"},
        UnusableCase{"WithoutItsLevel", R"({"SaveState":[{"Prefab":"Player","Uid":{"_value":1}}]})",
                     ".unrestorable", "does not say which level"},
        UnusableCase{
            "OfAnotherLevel",
            R"({"SaveState":[{"Prefab":"Ball","Uid":{}},{"Prefab":"Player","Uid":{"_value":1}}],"Level":"Level_4"})",
            ".unrestorable", "the snapshot is of Level_4, not of Level_1"},
        UnusableCase{
            "NotFittingTheLevel",
            R"({"SaveState":[{"Prefab":"Ball","Uid":{}},{"Prefab":"Player","Uid":{"_value":1}},{"Uid":{"_value":999}}],"Level":"Level_1"})",
            ".unrestorable", "Uid #999 is not an entity of Level_1"},
        // The document type copies nested values recursively: this crashed the game at start.
        UnusableCase{"NestedTooDeep",
                     "{\"SaveState\":" + std::string(200000, '[') + std::string(200000, ']') +
                         ",\"Level\":\"Level_1\"}",
                     ".damaged", "nested more than 100 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file past the read limit used to end the start with exit 1 ("module 'Game' failed to
// start"). It is moved aside unread (a sparse file here: its size is what counts).
TEST(LiveSaveRun, ASnapshotOverTheReadLimitIsMovedAsideAndTheLevelStarts) {
    tests::support::ScratchDir dir;
    const std::string data = dir.Path() + "/data";
    fs::create_directories(data + "/persistent");
    const std::string main = data + "/persistent/gameState";
    const std::uintmax_t size = engine::platform::files::Files::MAX_READ_BYTES + 1;
    std::ofstream(main, std::ios::binary) << "{";
    fs::resize_file(main, size);
    const std::string trace = dir.Path() + "/trace.jsonl";
    const std::string log = dir.Path() + "/log.txt";
    ASSERT_EQ(RunBallast(data, "--scene Level_1 --frames 20 --trace " + trace, log), 0)
        << Slurp(log);
    EXPECT_EQ(LastStage(trace), "Play") << Slurp(log);
    EXPECT_NE(Slurp(log).find("more than the limit"), std::string::npos) << Slurp(log);
    EXPECT_FALSE(fs::exists(main));
    EXPECT_EQ(fs::file_size(main + ".damaged"), size);
}

TEST(LiveSaveRun, ALevelClosedMidPlayIsSavedAndTheNextRunStartsFromIt) {
    tests::support::ScratchDir dir;
    const std::string data = dir.Path() + "/data";
    const std::string trace = dir.Path() + "/trace.jsonl";
    const std::string main = data + "/persistent/gameState";
    {
        Running run(data, trace, dir.Path() + "/first.txt");
        ASSERT_TRUE(WaitFor([&] { return LastStage(trace) == "Play"; }, 60.0))
            << Slurp(dir.Path() + "/first.txt");
        run.Signal(SIGUSR1);  // to the background: saved, and the level goes on
        ASSERT_TRUE(WaitFor([&] { return fs::exists(main); }, 30.0))
            << Slurp(dir.Path() + "/first.txt");
        run.Signal(SIGTERM);  // closed: saved again, then the run ends normally
        ASSERT_EQ(run.Wait(60.0), 0) << Slurp(dir.Path() + "/first.txt");
    }
    const auto saved = nlohmann::json::parse(Slurp(main));
    EXPECT_EQ(saved["Level"], "Level_0");
    ASSERT_GE(saved["SaveState"].size(), 2u);
    EXPECT_EQ(saved["SaveState"][1]["Prefab"], "Player");
    EXPECT_TRUE(saved["SaveState"][1].contains("Position"));

    const std::string log = dir.Path() + "/second.txt";
    ASSERT_EQ(RunBallast(data, "--scene Level_0 --frames 20 --trace " + trace, log), 0)
        << Slurp(log);
    EXPECT_NE(Slurp(log).find("Level_0 restored from its snapshot"), std::string::npos)
        << Slurp(log);
    EXPECT_EQ(LastStage(trace), "Play");
    EXPECT_FALSE(fs::exists(main)) << "a snapshot is used once";
}

}  // namespace
