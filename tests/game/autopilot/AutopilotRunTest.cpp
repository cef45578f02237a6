// The executable's headless runs with the bot at the controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"

namespace {

namespace fs = std::filesystem;

// A folder of this test's own, emptied first.
std::string OwnFolder(const std::string& name) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("autopilot_" + name + "_" + std::to_string(::getpid()));
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. An id can come round again, so what an earlier run left under the same name is
    // removed.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string ReadAll(const std::string& path) {
    // A file that can't be opened reads as an empty string and raises no error, so the caller has
    // to check for that.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int RunGame(std::vector<std::string> args) {
    return app::RunApp(app::ParseOptions(args), BALLAST_SOURCE_DIR);
}

TEST(AutopilotRun, TwoRunsOfTheSameLevelGiveTheSameTrace) {
    const std::string dir = OwnFolder("determinism");
    // Both runs get the same arguments except for their paths. Each has its own data folder, so
    // the second can't pick up what the first saved there.
    for (const char* run : {"a", "b"})
        ASSERT_EQ(
            RunGame({"--headless", "--autopilot", "--scene", "Level_1", "--frames", "900",
                     "--data-dir", dir + "/data_" + run, "--trace", dir + "/" + run + ".jsonl"}),
            0);
    const std::string a = ReadAll(dir + "/a.jsonl"), b = ReadAll(dir + "/b.jsonl");
    // Two missing or empty traces would compare equal below, so this has to stop the test first.
    ASSERT_FALSE(a.empty());
    // The bot did play: its finger went down and it moved the player.
    std::istringstream lines(a);
    std::string line;
    bool pressed = false, walked = false;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        pressed = pressed || j.value("pointersDown", 0) > 0;
        walked = walked || j["autopilot"].value("doing", "") == "walk";
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(walked);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 900-frame traces on a
    // mismatch.
    EXPECT_TRUE(a == b) << "the traces differ";
}

TEST(AutopilotRun, TheFlagTakesOnlyItsTwoModes) {
    EXPECT_EQ(app::ParseOptions({"--autopilot"}).Autopilot, "full");
    EXPECT_EQ(app::ParseOptions({"--autopilot=walk"}).Autopilot, "walk");
    EXPECT_THROW(app::ParseOptions({"--autopilot=fly"}), std::runtime_error);
}

}  // namespace
