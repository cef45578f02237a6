// The modules' life inside a real headless run: started once after the start scene is loaded,
// their passes run in the engine's order every frame, their trace members written, and shut
// down in reverse order before the preferences are saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "engine/core/Log.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/FrameHook.h"
#include "tests/support/ScratchDir.h"

using namespace app;
using engine::core::LogCapture;
using engine::core::LogLevel;
namespace fs = std::filesystem;

namespace {

// What the recording modules saw, shared by every module of one run.
struct Journal {
    std::vector<std::string> Events;
};

class RecordingModule : public AppModule {
public:
    RecordingModule(std::string name, Journal& journal, bool throwOnStart = false,
                    bool readsDrawList = true)
        : _name(std::move(name)),
          _journal(journal),
          _throwOnStart(throwOnStart),
          _readsDrawList(readsDrawList) {}
    std::string Name() const override { return _name; }
    void Start(AppRuntime& rt) override {
        // The start scene is loaded before the modules start, so they can compose it.
        _journal.Events.push_back(_name + " start, scene " +
                                  (rt.Options.Scene.empty() ? "-" : rt.Options.Scene) +
                                  (rt.Scenes.GetActiveScene() ? ", already loaded" : ""));
        if (_throwOnStart)
            throw std::runtime_error("no level data");
        if (_readsDrawList)
            rt.WantDrawList();
        rt.Loop.AddPass(FrameStage::Update, _name, [this, &rt](const auto&) {
            _journal.Events.push_back(_name + " update " + std::to_string(rt.FrameNumber()));
        });
        rt.Loop.AddPass(FrameStage::Render, _name, [this, &rt](const auto&) {
            // The scene's draw list is already collected when a module's render pass runs.
            _journal.Events.push_back(_name + " render, cameras " +
                                      std::to_string(rt.Frame.Cameras.size()));
            rt.Frame.Overlay.push_back({});
        });
        rt.Trace.Add(_name, [&rt] { return rt.FrameNumber() * 10; });
        _prefs = &rt.Prefs;
        _prefs->SetInt(_name + ".started", 1);
    }
    void Shutdown() override {
        _journal.Events.push_back(_name + " shutdown");
        if (_prefs)
            _prefs->SetInt(_name + ".stopped", 1);  // still there to write to
    }
    // Destroyed by the run, before the preferences are saved (and before the store is gone).
    ~RecordingModule() override {
        if (_prefs)
            _prefs->SetInt(_name + ".destroyed", 1);
    }

private:
    std::string _name;
    Journal& _journal;
    bool _throwOnStart;
    bool _readsDrawList;
    engine::platform::prefs::PrefsStore* _prefs = nullptr;
};

// A scratch data folder per test.
struct Scratch {
    tests::support::ScratchDir Own;
    fs::path Dir = Own.Path();
};

// The built-in demo: these runs are about the modules, not about any scene.
AppOptions Headless(const Scratch& s, long frames) {
    AppOptions o;
    o.Scene = "RenderTest";  // a scene file without a composition: the game module stays out
    o.Headless = true;
    o.Frames = frames;
    o.DataDir = s.Dir.string();
    return o;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(AppModules, StartOnceRunEveryFrameAndShutDownInReverseOrderBeforePrefsAreSaved) {
    Scratch s;
    Journal j;
    AppOptions o = Headless(s, 2);
    o.Scene = "RenderTest";
    o.TraceFile = (s.Dir / "trace.jsonl").string();
    fs::create_directories(s.Dir);
    AppModules modules;
    modules.push_back(std::make_unique<RecordingModule>("a", j));
    modules.push_back(std::make_unique<RecordingModule>("b", j));
    ASSERT_EQ(RunApp(o, BALLAST_SOURCE_DIR, std::move(modules)), 0);

    // RenderTest has a scene camera and a UI camera, collected before the modules draw.
    EXPECT_EQ(j.Events,
              (std::vector<std::string>{"a start, scene RenderTest, already loaded",
                                        "b start, scene RenderTest, already loaded", "a update 0",
                                        "b update 0", "a render, cameras 2", "b render, cameras 2",
                                        "a update 1", "b update 1", "a render, cameras 2",
                                        "b render, cameras 2", "b shutdown", "a shutdown"}));

    std::ifstream trace(o.TraceFile);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(trace, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["a"], 10);
    EXPECT_EQ(lines[1]["b"], 10);
    EXPECT_EQ(lines[1]["scene"], "RenderTest");

    // What the modules stored, at start, at shutdown and when destroyed, reached the file.
    auto prefs = ReadJson(s.Dir / "prefs.json");
    for (const char* key :
         {"a.started", "a.stopped", "a.destroyed", "b.started", "b.stopped", "b.destroyed"})
        EXPECT_NE(prefs.dump().find(key), std::string::npos) << key << " missing in " << prefs;
}

TEST(AppModules, AModuleThatFailsToStartEndsTheRunAfterShuttingDownTheOthers) {
    Scratch s;
    Journal j;
    LogCapture log;
    AppModules modules;
    modules.push_back(std::make_unique<RecordingModule>("first", j));
    modules.push_back(std::make_unique<RecordingModule>("broken", j, true));
    modules.push_back(std::make_unique<RecordingModule>("never", j));
    EXPECT_EQ(RunApp(Headless(s, 5), BALLAST_SOURCE_DIR, std::move(modules)), 1);
    EXPECT_EQ(j.Events, (std::vector<std::string>{"first start, scene RenderTest, already loaded",
                                                  "broken start, scene RenderTest, already loaded",
                                                  "broken shutdown", "first shutdown"}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[ballast] module 'broken' failed to start: no level data"));
}

// Nothing draws a headless run's list, so the scenes are not collected into it unless a module
// says it reads it. The cameras still learn the screen size either way: input and game code
// project points through them.
TEST(AppModules, HeadlessRunCollectsTheDrawListOnlyWhenAModuleAsksForIt) {
    struct Case {
        bool Asks;
        const char* RenderLine;
    };
    for (const Case c : {Case{false, "r render, cameras 0"}, Case{true, "r render, cameras 2"}}) {
        SCOPED_TRACE(c.Asks ? "asks" : "does not ask");
        Scratch s;
        Journal j;
        std::vector<engine::core::Vector2> screens;  // of every camera, at the start of frame 1
        AppModules modules;
        modules.push_back(std::make_unique<RecordingModule>("r", j, false, c.Asks));
        modules.push_back(
            std::make_unique<tests::support::FrameHook>("cameras", [&](AppRuntime& rt) {
                if (rt.FrameNumber() == 1)
                    rt.Scenes.Components().ForEachLive<engine::render::Camera>(
                        [&](engine::render::Camera& cam) { screens.push_back(cam.ScreenSize()); });
            }));
        AppOptions o = Headless(s, 2);
        o.Width = 300;  // not the cameras' own default
        o.Height = 200;
        ASSERT_EQ(RunApp(o, BALLAST_SOURCE_DIR, std::move(modules)), 0);
        EXPECT_EQ(j.Events, (std::vector<std::string>{"r start, scene RenderTest, already loaded",
                                                      "r update 0", c.RenderLine, "r update 1",
                                                      c.RenderLine, "r shutdown"}));
        EXPECT_EQ(screens, (std::vector<engine::core::Vector2>{{300, 200}, {300, 200}}));
    }
}

TEST(AppModules, RequestQuitEndsTheRunAfterTheCurrentFrame) {
    // The run owns (and destroys) its modules, so the count lives out here.
    struct Quitter : AppModule {
        explicit Quitter(int& updates) : Updates(updates) {}
        int& Updates;
        std::string Name() const override { return "quitter"; }
        void Start(AppRuntime& rt) override {
            rt.Loop.AddPass(FrameStage::Update, "quit", [this, &rt](const auto&) {
                if (++Updates == 3)
                    rt.RequestQuit();
            });
        }
    };
    Scratch s;
    int updates = 0;
    AppModules modules;
    modules.push_back(std::make_unique<Quitter>(updates));
    LogCapture log;
    EXPECT_EQ(RunApp(Headless(s, 50), BALLAST_SOURCE_DIR, std::move(modules)), 0);
    EXPECT_EQ(updates, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ran 3 headless frames"));
}

TEST(AppModules, TheGameStartsAtTheSplashAndComposesOnlyScenesThatAskForIt) {
    struct Case {
        const char* Scene;        // nullptr: no --scene
        bool Composed;            // the game module composed it (its trace members are there)
        const char* ActiveScene;  // the trace's "scene" on the first frame
    };
    for (const Case& c :
         {Case{nullptr, true, "SplashScene"}, Case{"RenderTest", false, "RenderTest"}}) {
        SCOPED_TRACE(c.Scene ? c.Scene : "(default)");
        Scratch s;
        AppOptions o = Headless(s, 1);
        o.Scene = c.Scene ? c.Scene : AppOptions().Scene;
        o.TraceFile = (s.Dir / "trace.jsonl").string();
        fs::create_directories(s.Dir);
        ASSERT_EQ(RunApp(o, BALLAST_SOURCE_DIR), 0);
        std::ifstream in(o.TraceFile);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j.contains("windows"), c.Composed) << line;
        EXPECT_EQ(j["scene"], c.ActiveScene) << line;
    }
}
