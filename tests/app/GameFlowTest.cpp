// The game as a player meets it, through the real executable (headless, fixed step): the splash
// sends a new player to Level_1 through the full load sequence; a completed level opens the
// level-complete window, whose button loads the next stored level; a lost level opens game
// over, whose button reloads it; the main menu plays Level_1 and quits; progress survives the
// process. Windows are driven by scripted taps; what happened is read from the trace
// ("scene", "windows", "covered", "level", "stage"), the analytics log and the progress file.
//
// Levels that end at once are the shipped ones with one change each, in an asset tree of the
// test's own (every folder linked to the real one, the changed scenes written beside the
// others): "finish" puts the level end on the player's start point, "lose" sets a
// one-strike enemy next to it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/files/DataDirectory.h"
#include "engine/render/Image.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path ASSETS = fs::path(BALLAST_SOURCE_DIR) / "assets";

// Viewport points (0..1 from the bottom-left) of the screens' buttons on the 540 x 960 screen.
constexpr const char* RESULT_BUTTON = "0.5 0.385";  // NextLevel and Restart
constexpr const char* PLAY_GAME = "0.5 0.52";
constexpr const char* EXIT = "0.5 0.365";

int Shell(const std::string& command) {
    int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

json* FindObject(json& objects, const std::string& name) {
    for (json& o : objects) {
        if (o.value("name", "") == name)
            return &o;
        if (o.contains("children"))
            if (json* found = FindObject(o["children"], name))
                return found;
    }
    return nullptr;
}

enum class Edit { Finish, Lose };

class GameFlow : public ::testing::Test {
protected:
    GameFlow() {
        fs::create_directories(root / "assets" / "scenes");
        for (const auto& entry : fs::directory_iterator(ASSETS))
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(),
                                             root / "assets" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(ASSETS / "scenes"))
            fs::create_symlink(entry.path(), root / "assets" / "scenes" / entry.path().filename());
    }

    /// Replaces the scene `level` of the test's tree by the shipped one with `change` made.
    void Change(const std::string& level, Edit change) {
        json scene = json::parse(std::ifstream(ASSETS / "scenes" / (level + ".json")));
        json& objects = scene["objects"];
        json* start = FindObject(objects, "PlayerStart");
        ASSERT_TRUE(start) << level;
        json at = (*start)["transform"]["position"];
        if (change == Edit::Finish) {
            json* end = FindObject(objects, "LevelEnd");
            ASSERT_TRUE(end) << level;
            (*end)["transform"]["position"] = at;  // the points share one parent
        } else {
            // A root object, so the start point's position is its world position too.
            json attacker = {
                {"instance", "templates/Enemy.json"},
                {"name", "Attacker"},
                {"transform", {{"position", {at[0].get<double>() + 1.5, at[1], at[2]}}}},
                {"components",
                 {{{"type", "EnemyView"},
                   {"_IsDisabled", false},
                   {"_attackDamage", 1000},
                   {"_attackCooldown", 0.2}}}}};
            objects.push_back(attacker);
        }
        fs::remove(root / "assets" / "scenes" / (level + ".json"));
        std::ofstream(root / "assets" / "scenes" / (level + ".json")) << scene.dump(1);
    }

    /// Stores `level` as the player's progress, as a finished level would have.
    void StoreLevel(int escene) {
        fs::create_directories(data);
        std::ofstream(ProgressFile()) << json{{"Level", escene}}.dump();
    }
    /// Where the progress storage keeps its record in the data folder.
    std::string ProgressFile() const {
        return engine::platform::files::DataDirectory::Resolve(data.string()).PersistentDataPath() +
               "commonPlayerData";
    }

    struct Run {
        int Code = -1;
        std::vector<json> Trace;
        std::string Log;
        /// The first frame at which `test` holds, if any.
        std::optional<long> First(const std::function<bool(const json&)>& test,
                                  long from = 0) const {
            for (const json& line : Trace)
                if (line["frame"].get<long>() >= from && test(line))
                    return line["frame"].get<long>();
            return std::nullopt;
        }
    };

    /// Runs the executable headless for `frames` with `args` and the script `input` (lines).
    Run Play(const std::string& args, long frames, const std::string& input = "") {
        return Launch("--headless " + args, frames, input, "");
    }
    /// The same in a window on a virtual display, with a screenshot of frame `shotFrame`
    /// written to `png`. The GL driver keeps a few allocations until exit: no leak report.
    /// Software drawing on a loaded machine is slow, hence the generous bound.
    Run PlayInWindow(const std::string& args, long frames, long shotFrame, const std::string& png) {
        return Launch("--fixed-dt 0.0166667 --size 540x960 --screenshot " + png + "@" +
                          std::to_string(shotFrame) + " " + args,
                      frames, "",
                      "ASAN_OPTIONS=detect_leaks=0 timeout 300 " BALLAST_VIRTUAL_DISPLAY " ");
    }

private:
    Run Launch(const std::string& args, long frames, const std::string& input,
               const std::string& prefix) {
        const std::string tag = std::to_string(++_runs);
        const fs::path trace = root / ("trace" + tag + ".jsonl");
        const fs::path script = root / ("input" + tag + ".txt");
        const fs::path log = root / ("log" + tag + ".txt");
        std::ofstream(script) << input;
        Run run;
        run.Code = Shell(prefix + "env BALLAST_ASSETS_DIR=" + (root / "assets").string() + " " +
                         BALLAST_EXE + " --frames " + std::to_string(frames) + " --data-dir " +
                         data.string() + " --trace " + trace.string() + " --input " +
                         script.string() + " " + args + " >" + log.string() + " 2>&1");
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            run.Trace.push_back(json::parse(line));
        std::ifstream logIn(log);
        std::stringstream text;
        text << logIn.rdbuf();
        run.Log = text.str();
        return run;
    }

protected:
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream in(data / "analytics-events.jsonl");
        for (std::string line; std::getline(in, line);) {
            json record = json::parse(line);
            if (record["platform"] == "event")
                names.push_back(record["event"]);
        }
        return names;
    }
    int StoredLevel() const {
        std::ifstream in(ProgressFile());
        if (!in)
            return -1;
        return json::parse(in).value("Level", -1);
    }

    static bool HasWindow(const json& line, const std::string& name) {
        for (const json& w : line["windows"])
            if (w == name)
                return true;
        return false;
    }
    static bool PlaysIn(const json& line, const std::string& scene) {
        return line["scene"] == scene && line["stage"] == "Play" && line["covered"] == false;
    }
    static std::string Tap(long frame, const char* at) {
        return std::to_string(frame) + " down " + at + "\n" + std::to_string(frame + 1) + " up " +
               at + "\n";
    }

    tests::support::ScratchDir scratch;
    fs::path root = scratch.Path();
    fs::path data = root / "data";
    int _runs = 0;
};

TEST_F(GameFlow, AFreshPlayerGoesFromTheSplashToLevelOneThroughTheLoadSequence) {
    Run run = Play("", 200);
    ASSERT_EQ(run.Code, 0) << run.Log;
    ASSERT_FALSE(run.Trace.empty());
    // The splash is the first scene, its window open under the black screen already covering.
    const json& first = run.Trace.front();
    EXPECT_EQ(first["scene"], "SplashScene");
    EXPECT_EQ(first["windows"], json({"SplashScreen", "BlackScreen"}));
    EXPECT_EQ(first["covered"], true);
    EXPECT_EQ(first["level"], "Level_1");
    // Through the intermediate scene, still covered, into the level.
    auto loading = run.First([](const json& l) { return l["scene"] == "LoadingScene"; });
    auto inLevel = run.First([](const json& l) { return l["scene"] == "Level_1"; });
    auto playing = run.First([](const json& l) { return PlaysIn(l, "Level_1"); });
    ASSERT_TRUE(loading && inLevel && playing) << run.Log;
    EXPECT_LT(*loading, *inLevel);
    for (const json& line : run.Trace)
        if (line["frame"].get<long>() <= *inLevel) {
            EXPECT_EQ(line["covered"], true) << line;
        }
    // The cover fades in for a second before the swap.
    EXPECT_GE(*loading, 55);
    EXPECT_EQ(run.Trace[static_cast<std::size_t>(*playing)]["windows"], json({"GameHudWindow"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"game_launched", "level_start"}));
    // Nothing was stored: a new player's progress is written only when it changes.
    EXPECT_EQ(StoredLevel(), -1);
}

TEST_F(GameFlow, ACompletedLevelOpensLevelCompleteAndItsButtonLoadsTheNextStoredLevel) {
    struct Case {
        const char* Level;
        int Stored;  // EScene of the level being played
        int Next;
        const char* NextScene;
        std::vector<std::string> Events;
    };
    const Case cases[] = {
        {"Level_4", 7, 8, "Level_5", {"level_start", "level_complete", "level_start"}},
        {"Level_5",
         8,
         5,
         "Level_2",
         {"level_start", "level_complete", "last_level_complete", "level_start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        fs::remove_all(data);
        Change(c.Level, Edit::Finish);
        StoreLevel(c.Stored);
        Run run = Play(std::string("--scene ") + c.Level, 300, Tap(150, RESULT_BUTTON));
        ASSERT_EQ(run.Code, 0) << run.Log;
        auto complete = run.First([](const json& l) { return l["stage"] == "Complete"; });
        auto window = run.First([](const json& l) { return HasWindow(l, "LevelComplete"); });
        ASSERT_TRUE(complete && window) << run.Log;
        // The player is held for a second before the window opens.
        EXPECT_NEAR(double(*window - *complete), 60.0, 3.0);
        EXPECT_EQ(run.Trace[static_cast<std::size_t>(*window)]["level"], c.NextScene);
        EXPECT_LT(*window, 150) << "open before the tap";
        auto next = run.First([&](const json& l) { return PlaysIn(l, c.NextScene); }, 150);
        ASSERT_TRUE(next) << "the next level was not loaded and played";
        EXPECT_EQ(StoredLevel(), c.Next);
        EXPECT_EQ(Events(), c.Events);
    }
}

TEST_F(GameFlow, ALostLevelOpensGameOverAndRestartReloadsIt) {
    Change("Level_3", Edit::Lose);
    StoreLevel(6);
    Run run = Play("--scene Level_3", 360, Tap(200, RESULT_BUTTON));
    ASSERT_EQ(run.Code, 0) << run.Log;
    auto lost = run.First([](const json& l) { return l["stage"] == "Lose"; });
    auto window = run.First([](const json& l) { return HasWindow(l, "GameOver"); });
    ASSERT_TRUE(lost && window) << run.Log;
    EXPECT_NEAR(double(*window - *lost), 90.0, 3.0) << "a hold of one and a half seconds";
    EXPECT_LT(*window, 200) << "open before the tap";
    // The restart covers the screen, passes through the intermediate scene and starts the same
    // level again on a fresh world (full health), progress unchanged. (The attacker strikes
    // again at once, so this level never plays uncovered.)
    auto covered = run.First([](const json& l) { return l["covered"] == true; }, 200);
    ASSERT_TRUE(covered);
    auto loading = run.First([](const json& l) { return l["scene"] == "LoadingScene"; }, *covered);
    ASSERT_TRUE(loading);
    auto again = run.First(
        [](const json& l) {
            return l["scene"] == "Level_3" && l["stage"] == "Play" && l["hp"] == 100;
        },
        *loading);
    ASSERT_TRUE(again) << "the level was not started again";
    EXPECT_EQ(StoredLevel(), 6);
    const std::vector<std::string> events = Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"level_start", "level_failed", "level_start"}));
}

TEST_F(GameFlow, ProgressSurvivesTheProcessAndTheSplashLoadsIt) {
    Change("Level_1", Edit::Finish);
    Run first = Play("--scene Level_1", 220, Tap(150, RESULT_BUTTON));
    ASSERT_EQ(first.Code, 0) << first.Log;
    ASSERT_EQ(StoredLevel(), 5);
    // A second process, as a player starts the game again.
    Run second = Play("", 200);
    ASSERT_EQ(second.Code, 0) << second.Log;
    EXPECT_EQ(second.Trace.front()["level"], "Level_2");
    EXPECT_TRUE(second.First([](const json& l) { return PlaysIn(l, "Level_2"); }));
    EXPECT_FALSE(second.First([](const json& l) { return l["scene"] == "Level_1"; }));
}

TEST_F(GameFlow, TheMainMenuPlaysLevelOneAndItsExitQuitsCleanly) {
    StoreLevel(7);  // the menu always starts the first level
    Run play = Play("--scene MainMenu", 200, Tap(10, PLAY_GAME));
    ASSERT_EQ(play.Code, 0) << play.Log;
    EXPECT_EQ(play.Trace.front()["windows"], json({"MainMenu"}));
    EXPECT_TRUE(play.First([](const json& l) { return PlaysIn(l, "Level_1"); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"game_launched", "level_start"}));

    fs::remove(data / "prefs.json");
    Run exit = Play("--scene MainMenu", 200, Tap(10, EXIT));
    EXPECT_EQ(exit.Code, 0) << exit.Log;
    // The run ended right after the tap, every frame's trace line written, the preferences
    // saved.
    ASSERT_EQ(exit.Trace.size(), 12u) << exit.Log;
    EXPECT_EQ(exit.Trace.back()["frame"], 11);
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
    EXPECT_EQ(exit.Log.find("[error]"), std::string::npos) << exit.Log;
}

// The result windows drawn for real over a level, in a window on a virtual display: the level
// dimmed behind each, the window's panel and button in their colours, and the level label.
TEST_F(GameFlow, TheResultWindowsAreDrawnOverTheLevel) {
    if (Shell("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    using engine::core::Color;
    struct Case {
        const char* Level;
        enum Edit Edit;
        long Frame;  // a frame with the window open (it opens after a hold of 1 or 1.5 s)
        Color Button;
        bool (*Tint)(Color);  // the dimmed level above the panel
    };
    const Case cases[] = {
        {"Level_4", Edit::Finish, 66, Color(0.2f, 0.7f, 0.35f, 1),
         [](Color c) { return c.r + c.g + c.b < 1.2f; }},
        {"Level_3", Edit::Lose, 96, Color(0.85f, 0.35f, 0.2f, 1),
         [](Color c) { return c.r >= c.g && c.r >= c.b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        Change(c.Level, c.Edit);
        const std::string png = (root / (std::string(c.Level) + ".png")).string();
        Run run = PlayInWindow(std::string("--scene ") + c.Level, c.Frame + 1, c.Frame, png);
        ASSERT_EQ(run.Code, 0) << run.Log;
        ASSERT_TRUE(HasWindow(run.Trace.at(static_cast<std::size_t>(c.Frame)),
                              c.Edit == Edit::Finish ? "LevelComplete" : "GameOver"));
        engine::render::Image img = engine::render::ReadPng(png);
        ASSERT_EQ(img.Width, 540);
        ASSERT_EQ(img.Height, 960);
        auto near = [](Color a, Color b) {
            return std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f &&
                   std::fabs(a.b - b.b) < 0.06f;
        };
        // The button (360 x 110 at 110 px below the centre), apart from its label.
        int button = 0;
        for (int y = 320; y < 340; ++y)
            for (int x = 100; x < 140; ++x)
                button += near(img.At(x, y), c.Button) ? 1 : 0;
        EXPECT_EQ(button, 20 * 40) << "saw " << img.At(120, 330);
        // The level label (56 px text 220 px above the centre) has ink in it.
        int ink = 0, tinted = 0, distinct = 0;
        std::vector<int> seen;
        for (int y = 680; y < 720; ++y)
            for (int x = 170; x < 370; ++x) {
                Color p = img.At(x, y);
                ink += (p.r > 0.8f && p.g > 0.6f) ? 1 : 0;
            }
        EXPECT_GT(ink, 100) << "the level label";
        // The level shows dimmed below the window's panel: many colours, all of the window's
        // tint.
        for (int y = 60; y < 252; y += 4)
            for (int x = 0; x < 540; x += 4) {
                Color p = img.At(x, y);
                tinted += c.Tint(p) ? 1 : 0;
                int key = int(p.r * 31) << 10 | int(p.g * 31) << 5 | int(p.b * 31);
                if (std::find(seen.begin(), seen.end(), key) == seen.end())
                    seen.push_back(key), ++distinct;
            }
        EXPECT_EQ(tinted, 48 * 135);
        EXPECT_GT(distinct, 8) << "the level behind the window";
    }
}

}  // namespace
