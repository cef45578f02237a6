// The executable's own run (RunApp with its modules) composes Level_1 through the project
// context, then reloads it through the scene-loading manager as the game's restart buttons do:
// the black screen covers the screen, the level's scene context ends with its scene, the
// reloaded scene is composed again on a fresh pipeline, the screen is uncovered, and a scripted
// finger walks the player of the new level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/GameModule.h"
#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/di/Context.h"
#include "engine/ecs/World.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "game/composition/GameTrace.h"
#include "game/composition/project/ProjectContext.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "game/services/sceneloading/SceneLoadingManager.h"
#include "game/services/sceneloading/SignalGameInit.h"
#include "ui/framework/IWindowsController.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

constexpr long RELOAD_FRAME = 40;
constexpr long FRAMES = 300;

struct Sample {
    long Frame = 0;
    bool Covered = false;   // a window is open on the Project layer (the black screen)
    bool Composed = false;  // a scene context runs
    int Compositions = 0;
    std::string Stage;
    std::optional<engine::core::Vector3> Player;
};

struct Record {
    std::vector<Sample> Samples;
    std::vector<std::pair<long, std::string>> Signals;
    std::vector<std::string> LoadFailures;
    std::weak_ptr<engine::ecs::World> FirstWorld;
    std::weak_ptr<engine::ecs::World> SecondWorld;
    std::string CurrentSceneAfterReload;
};

// Starts after the game module: asks the manager for the reload and records every frame.
class ReloadObserver final : public AppModule {
public:
    ReloadObserver(GameModule& game, Record& record) : _game(game), _record(record) {}
    std::string Name() const override { return "ReloadObserver"; }
    void Start(AppRuntime& rt) override {
        engine::di::Container& project = _game.Project()->Project().GetContainer();
        auto bus = project.Resolve<engine::signals::SignalBus>();
        bus->Subscribe<game::screens::blackscreen::SignalBlackScreen>(
               [this, &rt](const game::screens::blackscreen::SignalBlackScreen& s) {
                   _record.Signals.emplace_back(rt.FrameNumber(), s.IsShow ? "cover" : "uncover");
               })
            .AddTo(_subscriptions);
        bus->Subscribe<game::services::sceneloading::SignalGameInit>(
               [this, &rt] { _record.Signals.emplace_back(rt.FrameNumber(), "game init"); })
            .AddTo(_subscriptions);
        auto manager = std::dynamic_pointer_cast<game::services::sceneloading::SceneLoadingManager>(
            project.Resolve<game::services::sceneloading::ISceneLoadingManager>());
        ASSERT_TRUE(manager);
        manager->OnLoadFailed()
            .Subscribe([this](const std::string& e) { _record.LoadFailures.push_back(e); })
            .AddTo(_subscriptions);
        auto windows = project.Resolve<ui::framework::IWindowsController>();

        rt.Loop.AddPass(FrameStage::Update, "reload", [this, manager, &rt](const auto&) {
            if (rt.FrameNumber() == RELOAD_FRAME) {
                manager->ReloadScene();
                _record.CurrentSceneAfterReload = manager->CurrentScene();
            }
        });
        rt.Loop.AddPass(FrameStage::EndOfFrame, "record", [this, windows, &rt](const auto&) {
            Sample s;
            s.Frame = rt.FrameNumber();
            s.Covered = !windows->Windows().empty();
            s.Compositions = _game.Project()->ComposedSceneContexts();
            if (auto* scene = _game.Project()->CurrentSceneContext()) {
                s.Composed = true;
                auto world = scene->GetContainer().Resolve<engine::ecs::World>();
                (s.Compositions == 1 ? _record.FirstWorld : _record.SecondWorld) = world;
                nlohmann::json members = game::composition::GameTraceMembers(*world);
                if (members["stage"].is_string())
                    s.Stage = members["stage"];
                if (members["player"].is_array())
                    s.Player = engine::core::Vector3{members["player"][0], members["player"][1],
                                                     members["player"][2]};
            }
            _record.Samples.push_back(s);
        });
    }
    void Shutdown() override { _subscriptions.Dispose(); }

private:
    GameModule& _game;
    Record& _record;
    engine::rx::CompositeDisposable _subscriptions;
};

class SceneReload : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ballast-reload-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& script) {
        const fs::path input = dir / "finger.txt";
        std::ofstream(input) << script;
        AppOptions options =
            ParseOptions({"--headless", "--scene", "Level_1", "--frames", std::to_string(FRAMES),
                          "--data-dir", (dir / "data").string(), "--input", input.string()});
        AppModules modules = MakeAppModules();
        GameModule* game = nullptr;
        for (auto& m : modules)
            if (auto* g = dynamic_cast<GameModule*>(m.get()))
                game = g;
        if (!game)
            return -1;
        modules.push_back(std::make_unique<ReloadObserver>(*game, record));
        return RunApp(options, BALLAST_SOURCE_DIR, std::move(modules));
    }
    const Sample& At(long frame) const { return record.Samples.at(std::size_t(frame)); }
    long FrameOf(const std::string& signal) const {
        for (const auto& [frame, what] : record.Signals)
            if (what == signal)
                return frame;
        return -1;
    }

    fs::path dir;
    Record record;
    engine::core::LogCapture log;
};

TEST_F(SceneReload, ReloadingLevel1ThroughTheManagerCoversComposesAFreshLevelAndUncovers) {
    // A drag before the reload moves the first level's player; one after it the second's.
    ASSERT_EQ(Run("5 down 0.5 0.4\n"
                  "6 drag 0.5 0.6\n"
                  "30 up 0.5 0.6\n"
                  "200 down 0.5 0.4\n"
                  "201 drag 0.5 0.6\n"
                  "240 up 0.5 0.6\n"),
              0);
    ASSERT_EQ(record.Samples.size(), std::size_t(FRAMES));
    EXPECT_EQ(record.LoadFailures, std::vector<std::string>{});
    EXPECT_EQ(record.CurrentSceneAfterReload, "Level_1");

    // First level: composed once at start, played, uncovered.
    EXPECT_EQ(At(1).Compositions, 1);
    EXPECT_EQ(At(RELOAD_FRAME - 1).Stage, "Play");
    EXPECT_FALSE(At(RELOAD_FRAME - 1).Covered);
    // (Measured while the finger is down: the release leaps back towards the ball.)
    ASSERT_TRUE(At(1).Player && At(29).Player);
    const engine::core::Vector3 start = *At(1).Player;
    EXPECT_GT(engine::core::Vector3::Distance(start, *At(29).Player), 0.5f);

    // The cover comes at the request; the uncover, then SignalGameInit, once the new scene is
    // composed and 15 frames have passed.
    const long cover = FrameOf("cover");
    const long uncover = FrameOf("uncover");
    const long init = FrameOf("game init");
    EXPECT_EQ(cover, RELOAD_FRAME);
    ASSERT_GT(uncover, cover);
    EXPECT_GE(init, uncover);
    EXPECT_TRUE(At(RELOAD_FRAME).Covered);

    // Meanwhile the old level's context ended with its scene, before the new one was composed,
    // and the screen stayed covered throughout.
    long gap = -1, recomposed = -1;
    for (long f = RELOAD_FRAME; f < uncover; ++f) {
        EXPECT_TRUE(At(f).Covered) << "frame " << f;
        if (gap < 0 && !At(f).Composed)
            gap = f;
        if (recomposed < 0 && At(f).Compositions == 2)
            recomposed = f;
    }
    ASSERT_GT(gap, RELOAD_FRAME);
    ASSERT_GT(recomposed, gap);
    EXPECT_LE(uncover - recomposed, 20);
    EXPECT_TRUE(record.FirstWorld.expired()) << "the first level's world outlived its scene";

    // The reloaded level: composed once more, its player back at the start, playing, and the
    // black screen closed after its fade out.
    const Sample& before = At(199);
    EXPECT_EQ(before.Compositions, 2);
    EXPECT_EQ(before.Stage, "Play");
    EXPECT_FALSE(before.Covered);
    ASSERT_TRUE(At(recomposed + 1).Player && before.Player);
    EXPECT_LT(engine::core::Vector3::Distance(start, *At(recomposed + 1).Player), 0.05f);
    const Sample& walked = At(239);
    ASSERT_TRUE(walked.Player);
    EXPECT_GT(engine::core::Vector3::Distance(*before.Player, *walked.Player), 0.5f);
    EXPECT_EQ(At(FRAMES - 1).Compositions, 2);
    EXPECT_EQ(log.Texts(engine::core::LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
