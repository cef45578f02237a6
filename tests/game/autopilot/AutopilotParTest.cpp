// The bot proves a level can be won: headless through the executable, from a fresh data
// folder, it completes the level within the level's par time (what a decent player needs:
// the bot's own time and a half, rounded up to 5 s; the table is in docs/modules/game.md),
// having broken every crate on the way with launches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"

namespace {

namespace fs = std::filesystem;

struct Par {
    const char* Level;
    double Seconds;
    int Crates;
    // Frames the run may take: time lost to a restarted attempt and the load sequence
    // included, well over the par.
    int Frames;
};

void PrintTo(const Par& par, std::ostream* os) {
    *os << par.Level << " within " << par.Seconds << " s";
}

class LevelWonWithinPar : public ::testing::TestWithParam<Par> {};

TEST_P(LevelWonWithinPar, TheBotCompletesItFromAFreshStart) {
    const Par& par = GetParam();
    const fs::path dir = fs::path(testing::TempDir()) / (std::string("autopilot_par_") + par.Level +
                                                         "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(app::RunApp(app::ParseOptions({"--headless", "--autopilot", "--scene", par.Level,
                                             "--frames", std::to_string(par.Frames), "--data-dir",
                                             (dir / "data").string(), "--trace", trace}),
                          BALLAST_SOURCE_DIR),
              0);
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    ASSERT_FALSE(last.empty()) << "no trace";
    const auto level = nlohmann::json::parse(last).at("autopilot").at("level");
    RecordProperty("time_s", std::to_string(level.at("time").get<double>()));
    RecordProperty("deaths", level.at("deaths").get<int>());
    EXPECT_EQ(level.at("scene"), par.Level);
    ASSERT_TRUE(level.at("completed").get<bool>())
        << "not won in " << par.Frames << " frames: " << level.dump();
    EXPECT_LE(level.at("time").get<double>(), par.Seconds) << level.dump();
    EXPECT_GE(level.at("blocksBroken").get<int>(), par.Crates) << level.dump();
    EXPECT_GE(level.at("launches").get<int>(), par.Crates) << level.dump();
    EXPECT_GT(level.at("hp").get<int>(), 0) << level.dump();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWonWithinPar,
                         ::testing::Values(Par{"Level_0", 30.0, 1, 1500},
                                           Par{"Level_1", 30.0, 1, 3600},
                                           // won on the third attempt, in 4913 frames
                                           Par{"Level_2", 50.0, 2, 6600},
                                           Par{"Level_3", 65.0, 2, 3600},
                                           Par{"Level_4", 75.0, 3, 4200},
                                           // won on the fourth attempt (one given up), in
                                           // 8133 frames
                                           Par{"Level_5", 80.0, 3, 10800}),
                         [](const auto& info) { return std::string(info.param.Level); });

}  // namespace
