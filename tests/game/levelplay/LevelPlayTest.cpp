// Level_1 played headless by the executable's own run (app::RunApp and its modules), with a
// scripted finger: the tuning must keep the rope whole, the player and the ball inside the
// walls, a dragged ball too slow to kill and a launched one fast enough.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/input/Input.h"
#include "engine/physics/components/RopeLink.h"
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
using game::ecs::views::BallView;

// One sample of the level per frame, taken at the start of the next frame (after the pass,
// the physics write-back and the rope's drawing of the frame before).
struct Sample {
    long Frame = 0;
    bool Pressed = false;
    float BallSpeed = 0;
    float WorstLinkStretch = 0;      // largest link distance over its length
    float RopeEndGap = 0;            // last link to the shackle, metres
    Vector3 PlayerLocal, BallLocal;  // in the walled level's frame
    std::string Stage;               // the level's stage (the trace's "stage")
};

// A phase and a position in viewport units for the finger on `frame`, or nothing.
using Touch = std::function<bool(long frame, engine::input::PointerPhase&, Vector2&)>;

// Appends a Sample of the frame once the player and the ball exist; `pressed`: the finger is
// down.
void Record(app::AppRuntime& rt, bool pressed, std::vector<Sample>& out) {
    auto* ball = rt.Scenes.FindObjectOfType<BallView>();
    auto* level = rt.Scenes.Find("Level");
    if (!ball || !ball->GetPlayerView() || !level)
        return;
    // These runs are about the rope and the ball: the level's guards are sent away before
    // they can knock the player about (an enemy's entity strikes by its view's position
    // even with the view hidden).
    if (out.empty())
        for (auto* enemy : rt.Scenes.FindObjectsOfType<game::ecs::views::EnemyView>()) {
            enemy->GetGameObject().SetActive(false);
            enemy->GetTransform().SetPosition({1000, -100, 1000});
        }
    Sample s;
    s.Frame = rt.FrameNumber();
    s.Pressed = pressed;
    s.BallSpeed = ball->GetRigidbody()->Velocity().Magnitude();
    const auto& joints = ball->GetRopeJoints();
    for (std::size_t i = 1; i < joints.size(); ++i) {
        auto* link =
            joints[i]->GetGameObject().GetComponent<engine::physics::components::RopeLink>();
        const float d = Vector3::Distance(joints[i - 1]->Position(), joints[i]->Position());
        s.WorstLinkStretch = std::max(s.WorstLinkStretch, d / link->Length());
    }
    s.RopeEndGap = Vector3::Distance(joints.back()->Position(),
                                     ball->GetPlayerView()->GetShackle()->Position());
    const auto& frame = level->GetTransform();
    s.PlayerLocal = frame.InverseTransformPoint(ball->GetPlayerView()->GetTransform().Position());
    s.BallLocal = frame.InverseTransformPoint(ball->GetTransform().Position());
    const nlohmann::json stage = rt.Trace.Line(s.Frame).value("stage", nlohmann::json());
    s.Stage = stage.is_string() ? stage.get<std::string>() : "";
    out.push_back(s);
}

std::vector<Sample> Play(long frames, Touch touch) {
    std::vector<Sample> samples;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", "Level_1", "--frames", std::to_string(frames),
                           "--data-dir", tests::support::TestScratchPath()});
    app::AppModules modules = app::MakeAppModules();
    tests::support::Finger finger;
    bool pressed = false;
    modules.push_back(
        std::make_unique<tests::support::FrameHook>("level probe", [&](app::AppRuntime& rt) {
            Record(rt, pressed, samples);
            engine::input::PointerPhase phase{};
            Vector2 viewport;
            if (touch(rt.FrameNumber(), phase, viewport)) {
                finger.Touch(rt, phase, viewport);
                pressed = phase != engine::input::PointerPhase::Up;
            }
        }));
    EXPECT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    return samples;
}

float KillSpeed() {
    // The value the level start reads; kept in the scene file.
    engine::assets::TypeRegistry registry;
    app::RegisterTypes(registry, app::MakeAppModules());
    engine::assets::AssetDatabase assets(std::string(BALLAST_SOURCE_DIR) + "/assets", registry);
    app::AddLoaders(assets, app::MakeAppModules());
    engine::scene::SceneManager scenes(assets, registry);
    auto op = scenes.LoadSceneAsync("Level_1");
    for (int i = 0; i < 200 && !op->IsDone(); ++i)
        scenes.EndOfFrame();
    auto* vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>(true);
    return vars ? vars->GetFloatValue("MAGNITUDE_TOLERANCE_ENEMIES") : NAN;
}

using engine::input::PointerPhase;

TEST(LevelPlay, WalkingDragsTheBallBelowTheKillSpeedAndALaunchFromRestExceedsIt) {
    // Walk straight up the screen for 1.5 s, let go, stand still, then tap (a leap from rest).
    auto samples = Play(330, [](long f, PointerPhase& phase, Vector2& at) {
        if (f == 5)
            return phase = PointerPhase::Down, at = {0.5f, 0.3f}, true;
        if (f == 6)
            return phase = PointerPhase::Drag, at = {0.5f, 0.36f}, true;
        if (f == 95)
            return phase = PointerPhase::Up, at = {0.5f, 0.36f}, true;
        if (f == 250)
            return phase = PointerPhase::Down, at = {0.5f, 0.5f}, true;
        if (f == 251)
            return phase = PointerPhase::Up, at = {0.5f, 0.5f}, true;
        return false;
    });
    const float kill = KillSpeed();
    ASSERT_GT(kill, 0.0f);
    ASSERT_GT(samples.size(), 300u);
    float walking = 0, launch = 0;
    for (const Sample& s : samples) {
        if (s.Frame >= 40 && s.Frame < 95)  // the ball in tow at full walking speed
            walking = std::max(walking, s.BallSpeed);
        if (s.Frame >= 251)
            launch = std::max(launch, s.BallSpeed);
    }
    EXPECT_GT(walking, 2.0f) << "the ball follows the walking player";
    EXPECT_LT(walking, kill) << "a ball merely dragged along must not kill";
    EXPECT_GE(launch, kill * 1.3f) << "a launch from rest clears the kill speed";
    // The walk covered ground quickly: more than 4 m up the level in 1.5 s.
    const Sample& start = samples.front();
    const Sample* released = nullptr;
    for (const Sample& s : samples)
        if (s.Frame == 95)
            released = &s;
    ASSERT_NE(released, nullptr);
    EXPECT_GT(released->PlayerLocal.z - start.PlayerLocal.z, 4.0f);
}

TEST(LevelPlay, CirclesAndRepeatedLeapsKeepTheRopeWholeAndEverythingInsideTheWalls) {
    // 20 s: the finger circles round its touch point for 100 frames, lets go, touches again.
    auto samples = Play(1200, [](long f, PointerPhase& phase, Vector2& at) {
        const long t = f % 130;
        const float a = float(f) * 0.06f;
        if (t == 0)
            return phase = PointerPhase::Down, at = {0.5f, 0.45f}, true;
        if (t < 100)
            return phase = PointerPhase::Drag,
                   at = {0.5f + 0.06f * std::cos(a), 0.45f + 0.06f * std::sin(a)}, true;
        if (t == 100)
            return phase = PointerPhase::Up, at = {0.5f, 0.45f}, true;
        return false;
    });
    ASSERT_GT(samples.size(), 1100u);
    float stretch = 0, gap = 0;
    long played = 0;
    for (const Sample& s : samples) {
        ASSERT_TRUE(std::isfinite(s.BallSpeed)) << "frame " << s.Frame;
        // A lost level stages its death scene (the ball grown, bodies pinned): the rope and
        // the walls hold while the level is played.
        if (s.Stage != "Play")
            continue;
        ++played;
        stretch = std::max(stretch, s.WorstLinkStretch);
        gap = std::max(gap, s.RopeEndGap);
        // The walls' inner faces are at 5 m across and 10 m along the level's centre.
        for (const Vector3& p : {s.PlayerLocal, s.BallLocal}) {
            EXPECT_LT(std::fabs(p.x), 5.0f) << "frame " << s.Frame;
            EXPECT_LT(std::fabs(p.z), 10.0f) << "frame " << s.Frame;
        }
    }
    EXPECT_GT(played, 600) << "most of the run is played";
    EXPECT_LT(stretch, 1.05f) << "rope links hold their length";
    EXPECT_LT(gap, 0.6f) << "the rope's end stays at the shackle";
}

}  // namespace
