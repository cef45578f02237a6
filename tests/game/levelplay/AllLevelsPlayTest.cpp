// Every level run headless by the executable's own run (app::RunApp with its modules): the
// level starts with the player and the ball at their points, awake enemies give chase while
// sleepers stand still, and a drag up the screen walks the player up the level toward its end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/FrameHook.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::input::PointerPhase;
using game::ecs::views::BallView;
using game::ecs::views::EnemyView;

struct EnemySample {
    Vector3 Position;
    bool Asleep = false;
};

// The level as seen at the start of a frame, once the level start has tied the ball to the
// player.
struct Sample {
    long Frame = 0;
    Vector3 Player, Ball;  // world
    Vector3 PlayerLocal;   // in the frame of the object "Level"
    std::map<std::string, EnemySample> Enemies;
};

// A phase and a position in viewport units for the finger on `frame`, or nothing.
using Touch = std::function<bool(long frame, PointerPhase&, Vector2&)>;

// Appends a Sample of the frame once the player and the ball exist.
void Record(app::AppRuntime& rt, std::vector<Sample>& out) {
    auto* ball = rt.Scenes.FindObjectOfType<BallView>();
    auto* level = rt.Scenes.Find("Level");
    if (!ball || !ball->GetPlayerView() || !level)
        return;
    Sample s;
    s.Frame = rt.FrameNumber();
    s.Player = ball->GetPlayerView()->GetTransform().Position();
    s.Ball = ball->GetTransform().Position();
    s.PlayerLocal = level->GetTransform().InverseTransformPoint(s.Player);
    for (auto* enemy : rt.Scenes.FindObjectsOfType<EnemyView>())
        s.Enemies[enemy->GetGameObject().Name()] = {enemy->GetTransform().Position(),
                                                    enemy->IsDisabled()};
    out.push_back(s);
}

struct StartPoints {
    Vector3 Player, Ball;
};

StartPoints ReadStartPoints(const std::string& level) {
    engine::assets::TypeRegistry registry;
    app::RegisterTypes(registry, app::MakeAppModules());
    engine::assets::AssetDatabase assets(std::string(BALLAST_SOURCE_DIR) + "/assets", registry);
    app::AddLoaders(assets, app::MakeAppModules());
    engine::scene::SceneManager scenes(assets, registry);
    auto op = scenes.LoadSceneAsync(level);
    for (int i = 0; i < 200 && !op->IsDone(); ++i)
        scenes.EndOfFrame();
    auto* vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>(true);
    if (!vars)
        throw std::runtime_error(level + " has no ScreenVariables");
    return {vars->GetTransformPoint("PlayerStart").Position(),
            vars->GetTransformPoint("BallStart").Position()};
}

std::vector<Sample> Play(const std::string& level, long frames, Touch touch) {
    std::vector<Sample> samples;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", level, "--frames", std::to_string(frames),
                           "--data-dir", tests::support::TestScratchPath() + "/" + level});
    app::AppModules modules = app::MakeAppModules();
    tests::support::Finger finger;
    modules.push_back(
        std::make_unique<tests::support::FrameHook>("all levels probe", [&](app::AppRuntime& rt) {
            Record(rt, samples);
            PointerPhase phase{};
            Vector2 viewport;
            if (touch && touch(rt.FrameNumber(), phase, viewport))
                finger.Touch(rt, phase, viewport);
        }));
    EXPECT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    return samples;
}

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class EveryLevelPlayed : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevelPlayed, StartsAtItsPointsAndItsAwakeEnemiesChaseWhileSleepersStandStill) {
    engine::core::LogCapture log;
    auto samples = Play(GetParam(), 150, nullptr);
    const auto errors = log.Texts(engine::core::LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_GT(samples.size(), 100u) << "the level start never tied the ball to the player";
    const StartPoints start = ReadStartPoints(GetParam());
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    EXPECT_LT(Flat(first.Player, start.Player), 0.3f);
    EXPECT_LT(Flat(first.Ball, start.Ball), 0.5f);
    ASSERT_FALSE(first.Enemies.empty());
    int chasing = 0;
    for (const auto& [name, was] : first.Enemies) {
        auto now = last.Enemies.find(name);
        ASSERT_NE(now, last.Enemies.end()) << name << " is gone without a hit";
        const float moved = Flat(was.Position, now->second.Position);
        if (was.Asleep) {
            EXPECT_LT(moved, 0.3f) << name << " sleeps but walked";
        } else {
            EXPECT_GT(moved, 1.0f) << name << " is awake but did not give chase";
            ++chasing;
        }
    }
    EXPECT_GT(chasing, 0);
}

TEST_P(EveryLevelPlayed, DraggingUpTheScreenWalksThePlayerUpTheLevel) {
    auto samples = Play(GetParam(), 80, [](long f, PointerPhase& phase, Vector2& at) {
        if (f == 5)
            return phase = PointerPhase::Down, at = {0.5f, 0.3f}, true;
        if (f == 6)
            return phase = PointerPhase::Drag, at = {0.5f, 0.36f}, true;
        return false;
    });
    ASSERT_GT(samples.size(), 60u);
    // Judged over the first metre, before the walk can meet a block or a wall of the level.
    const Vector3 from = samples.front().PlayerLocal;
    const Sample* metre = nullptr;
    for (const Sample& s : samples)
        if (!metre && s.PlayerLocal.z - from.z > 1.0f)
            metre = &s;
    ASSERT_NE(metre, nullptr) << "the player never walked a metre up the level";
    EXPECT_LT(metre->Frame, 60) << "the walk is slow";
    EXPECT_LT(std::fabs(metre->PlayerLocal.x - from.x), 0.3f)
        << "up the screen is the level's forward";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelPlayed,
                         ::testing::Values("Level_0", "Level_1", "Level_2", "Level_3", "Level_4",
                                           "Level_5"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
