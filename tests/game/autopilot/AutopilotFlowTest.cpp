// The bot plays the game as it ships, from the splash on a fresh data folder, through the real
// screens: the loading sequence and its black screen, the level, the game-over screen's restart
// when it dies, the level-complete screen's button, and on into the next level stored in the
// progress: Level_1 to Level_5, and from the last one's button back to Level_2. An attempt the
// bot gives up on is restarted from the pause menu, as a stuck player does. Headless through the
// executable's run; everything is read back from the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/FrameHook.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The levels the bot wins in turn from the splash, and the one the last one's button leads to.
const std::vector<std::string> WON = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"};
const std::string ARRIVES = "Level_2";
// Frames of the arrival watched before the run ends: the black screen lifts after about 75,
// and the bot's finger goes down at once.
constexpr long WATCH_ARRIVAL = 150;

// One stay in a level: from its load to the next scene change.
struct Attempt {
    std::string Level;
    std::string LastStage;
    json Figures;  // the bot's figures on its last frame of play
    bool GameOver = false;
    bool LevelComplete = false;
    bool PauseMenu = false;
    bool Pressed = false;  // a finger was down once the screen was uncovered
    json FirstPlayer, LastPlayer;
};

std::vector<Attempt> ReadAttempts(const std::string& trace, std::string& first) {
    std::ifstream in(trace);
    std::vector<Attempt> out;
    std::string line, scene;
    while (std::getline(in, line)) {
        const json j = json::parse(line);
        const std::string now = j.value("scene", "");
        if (first.empty())
            first = now;
        if (now != scene) {
            scene = now;
            if (now.rfind("Level_", 0) == 0) {
                out.emplace_back();
                out.back().Level = now;
            }
        }
        if (out.empty() || now != out.back().Level)
            continue;
        Attempt& a = out.back();
        if (j["stage"].is_string())
            a.LastStage = j["stage"];
        if (j["autopilot"].contains("level"))
            a.Figures = j["autopilot"]["level"];
        for (const auto& w : j.value("windows", json::array())) {
            a.GameOver = a.GameOver || w == "GameOver";
            a.LevelComplete = a.LevelComplete || w == "LevelComplete";
            a.PauseMenu = a.PauseMenu || w == "InGameMenu";
        }
        if (j.value("stage", json()) == "Play" && !j.value("covered", true)) {
            a.Pressed = a.Pressed || j.value("pointersDown", 0) > 0;
            if (a.FirstPlayer.is_null())
                a.FirstPlayer = j["player"];
            a.LastPlayer = j["player"];
        }
    }
    return out;
}

TEST(AutopilotFlow, FromTheSplashTheBotWinsLevelsThroughTheScreensAndGoesOnToTheNext) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("autopilot_flow_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string trace = (dir / "trace.jsonl").string();

    // Ends the run once the last won level's button has led on to the arrival.
    struct Watch {
        std::vector<std::string> Levels;  // in the order first entered
        long ArrivedAt = -1;
    };
    auto watch = std::make_shared<Watch>();
    app::AppModules modules = app::MakeAppModules();
    modules.push_back(
        std::make_unique<tests::support::FrameHook>("flow watch", [watch](app::AppRuntime& rt) {
            auto* active = rt.Scenes.GetActiveScene();
            if (!active || active->Name().rfind("Level_", 0) != 0)
                return;
            if (watch->Levels.empty() || watch->Levels.back() != active->Name())
                watch->Levels.push_back(active->Name());
            if (watch->ArrivedAt < 0 && watch->Levels.size() == WON.size() + 1)
                watch->ArrivedAt = rt.FrameNumber();
            if (watch->ArrivedAt >= 0 && rt.FrameNumber() - watch->ArrivedAt >= WATCH_ARRIVAL)
                rt.RequestQuit();
        }));
    // Each level takes the bot a few attempts (it won all five and reached Level_2 again in
    // 47779 frames); the frames hold most as many again.
    ASSERT_EQ(
        app::RunApp(app::ParseOptions({"--headless", "--autopilot", "--frames", "84000",
                                       "--data-dir", (dir / "data").string(), "--trace", trace}),
                    BALLAST_SOURCE_DIR, std::move(modules)),
        0);

    std::string first;
    const std::vector<Attempt> attempts = ReadAttempts(trace, first);
    EXPECT_EQ(first, "SplashScene");
    ASSERT_FALSE(attempts.empty()) << "the splash never led into a level";

    std::size_t i = 0;
    for (const std::string& level : WON) {
        int deaths = 0, restarts = 0;
        // Lost attempts end on the game-over screen, whose button loads the level again; those
        // given up end paused, on the pause menu, whose restart button does.
        for (; i < attempts.size() && attempts[i].Level == level; ++i) {
            if (attempts[i].LastStage == "Lose") {
                EXPECT_TRUE(attempts[i].GameOver) << level << ": lost without the game-over screen";
                ++deaths;
            } else if (attempts[i].LastStage == "Pause") {
                EXPECT_TRUE(attempts[i].PauseMenu) << level << ": left paused without the menu";
                ++restarts;
            } else {
                break;
            }
        }
        ASSERT_LT(i, attempts.size()) << level << " was never won";
        const Attempt& won = attempts[i++];
        ASSERT_EQ(won.Level, level) << "the flow went on to " << won.Level << " instead";
        ASSERT_EQ(won.LastStage, "Complete") << level << ": " << won.Figures.dump();
        EXPECT_TRUE(won.LevelComplete) << level << ": won without the level-complete screen";
        EXPECT_TRUE(won.Figures.value("completed", false)) << won.Figures.dump();
        EXPECT_EQ(won.Figures.value("scene", ""), level);
        EXPECT_EQ(won.Figures.value("deaths", -1), deaths) << won.Figures.dump();
        EXPECT_EQ(won.Figures.value("restarts", -1), restarts) << won.Figures.dump();
        EXPECT_GE(won.Figures.value("blocksBroken", 0), 1) << won.Figures.dump();
        EXPECT_GT(won.Figures.value("hp", 0), 0) << won.Figures.dump();
        RecordProperty(level + "_time_s", std::to_string(won.Figures.value("time", 0.0)));
        RecordProperty(level + "_deaths", deaths);
        RecordProperty(level + "_restarts", restarts);
    }
    // The button of the last one led on to the next level, which is being played.
    ASSERT_EQ(i + 1, attempts.size()) << "the run did not end in " << ARRIVES;
    const Attempt& arrived = attempts[i];
    EXPECT_EQ(arrived.Level, ARRIVES);
    EXPECT_EQ(arrived.LastStage, "Play");
    EXPECT_TRUE(arrived.Pressed) << "the bot never touched the pad in " << ARRIVES;
    ASSERT_TRUE(arrived.FirstPlayer.is_array() && arrived.LastPlayer.is_array());
    EXPECT_GT(
        std::hypot(arrived.LastPlayer[0].get<double>() - arrived.FirstPlayer[0].get<double>(),
                   arrived.LastPlayer[2].get<double>() - arrived.FirstPlayer[2].get<double>()),
        0.5)
        << "the player stood still in " << ARRIVES;

    // The progress stored on the way names the arrival as the level to play next.
    std::ifstream progress(dir / "data" / "persistentcommonPlayerData");
    ASSERT_TRUE(progress.good()) << "no progress was stored";
    // Scenes are numbered from the splash: Level_0 is 3.
    EXPECT_EQ(json::parse(progress).value("Level", -1), std::stoi(ARRIVES.substr(6)) + 3);
    fs::remove_all(dir);
}

}  // namespace
