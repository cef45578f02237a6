// The check that every level needs the ball: the bot in walk mode (it follows the same route
// and never lets go, so the ball is only ever dragged) wins none of the six, headless through
// the executable's run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"

namespace {

namespace fs = std::filesystem;

class NoLevelWonByWalking : public ::testing::TestWithParam<std::string> {};

TEST_P(NoLevelWonByWalking, TheWalkerNeverCompletesIt) {
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("autopilot_walk_" + GetParam() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string trace = (dir / "trace.jsonl").string();
    // 40 s of play: walking any level start to end takes well under that once nothing shuts
    // the way (the levels' own walk check bounds it at 30 s).
    ASSERT_EQ(app::RunApp(app::ParseOptions({"--headless", "--autopilot=walk", "--scene",
                                             GetParam(), "--frames", "2400", "--data-dir",
                                             (dir / "data").string(), "--trace", trace}),
                          BALLAST_SOURCE_DIR),
              0);
    std::ifstream in(trace);
    std::string line;
    long lines = 0;
    bool walked = false;
    while (std::getline(in, line)) {
        ++lines;
        const auto j = nlohmann::json::parse(line);
        ASSERT_NE(j.value("stage", nlohmann::json()), "Complete") << "frame " << j["frame"];
        const auto& pilot = j.at("autopilot");
        if (pilot.contains("level")) {
            ASSERT_EQ(pilot.at("level").at("launches"), 0);
        }
        walked = walked || pilot.value("doing", "") == "walk";
    }
    EXPECT_EQ(lines, 2400) << "the run ended early";
    EXPECT_TRUE(walked);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, NoLevelWonByWalking,
                         ::testing::Values("Level_0", "Level_1", "Level_2", "Level_3", "Level_4",
                                           "Level_5"),
                         [](const auto& info) { return info.param; });

}  // namespace
