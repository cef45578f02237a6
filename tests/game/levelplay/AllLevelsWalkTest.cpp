// Each level walked by a finger on the touch pad that never lets go, steered along the way the
// navigation mesh finds once the crates are gone. With the crates and the enemies taken out of
// the scene the player and the ball in tow get through every gate and the end completes the
// level; with the crates standing neither the player nor the ball gets past the first one; and
// with the enemies left in, a walker that never fights loses before it reaches the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/FrameHook.h"
#include "tests/support/LoadedLevel.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::input::PointerPhase;
using game::ecs::views::DestructibleBlockView;

struct Walk {
    bool CratesStanding = false;
    bool Enemies = false;
    // Frames the walker stands in front of each crate's gate, as long as winding up and
    // launching the ball at the crate takes a player.
    long PauseAtCrates = 0;
};

struct WalkResult {
    long CompletedAt = -1;  // frames after the finger went down
    long LostAt = -1;
    int Hp = 0;  // hit points at the end of the walk
    float ClosestToEnd = 1e9f;
    float FurthestUp = -1e9f;      // the player's and the ball's largest level-frame z
    float FirstCrateUp = 1e9f;     // level-frame z of the lowest crate
    Vector3 LastPlayer, LastBall;  // level frame
};

class Pilot {
public:
    Pilot(Walk walk, std::vector<Vector3> path, WalkResult& out)
        : _walk(walk), _path(std::move(path)), _out(out) {}

    void Frame(app::AppRuntime& rt) {
        auto* ball = rt.Scenes.FindObjectOfType<game::ecs::views::BallView>();
        auto* level = rt.Scenes.Find("Level");
        if (!ball || !ball->GetPlayerView() || !level)
            return;
        const auto& frame = level->GetTransform();
        const Vector3 player = ball->GetPlayerView()->GetTransform().Position();
        auto* vars = rt.Scenes.FindObjectOfType<game::ecs::views::ScreenVariables>();
        const Vector3 end = vars->GetTransformPoint("LevelEnd").Position();
        if (_down < 0) {
            // An enemy's entity strikes by its view's position even with the view hidden, so
            // the enemies are also sent far away.
            if (!_walk.Enemies)
                for (auto* enemy : rt.Scenes.FindObjectsOfType<game::ecs::views::EnemyView>()) {
                    enemy->GetGameObject().SetActive(false);
                    enemy->GetTransform().SetPosition({1000, -100, 1000});
                }
            for (auto* crate : rt.Scenes.FindObjectsOfType<DestructibleBlockView>()) {
                _crates.push_back(crate->GetTransform().Position());
                _out.FirstCrateUp =
                    std::min(_out.FirstCrateUp,
                             frame.InverseTransformPoint(crate->GetTransform().Position()).z);
                if (!_walk.CratesStanding)
                    crate->GetGameObject().SetActive(false);
            }
            _down = rt.FrameNumber();
            _finger.Touch(rt, PointerPhase::Down, ORIGIN);
            return;
        }
        _out.ClosestToEnd = std::min(_out.ClosestToEnd, Vector3::Distance(player, end));
        _out.FurthestUp =
            std::max({_out.FurthestUp, frame.InverseTransformPoint(player).z,
                      frame.InverseTransformPoint(ball->GetTransform().Position()).z});
        _out.LastPlayer = frame.InverseTransformPoint(player);
        _out.LastBall = frame.InverseTransformPoint(ball->GetTransform().Position());
        const auto line = rt.Trace.Line(rt.FrameNumber());
        const std::string stage = line.value("stage", "");
        _out.Hp = line.value("hp", 0);
        if (stage == "Complete" || stage == "Lose") {
            (stage == "Complete" ? _out.CompletedAt : _out.LostAt) = rt.FrameNumber() - _down;
            _finger.Touch(rt, PointerPhase::Up, _finger.Last());
            return rt.RequestQuit();
        }
        // Standing in front of a crate: the finger held at its touch point.
        for (std::size_t i = 0; i < _crates.size(); ++i)
            if (!_paused.count(i) && Vector3::Distance(player, _crates[i]) < CRATE_STOP) {
                _paused.insert(i);
                _pauseLeft = _walk.PauseAtCrates;
            }
        if (_pauseLeft > 0) {
            --_pauseLeft;
            _finger.Touch(rt, PointerPhase::Drag, ORIGIN);
            return;
        }
        // The next corner more than half a metre away, in the level's frame (screen up is +Z).
        while (_next + 1 < _path.size() && Vector3::Distance(player, _path[_next]) < 0.5f)
            ++_next;
        const Vector3 d =
            frame.InverseTransformPoint(_path[_next]) - frame.InverseTransformPoint(player);
        const float length = std::hypot(d.x, d.z);
        if (length < 1e-3f)
            return;
        // The movement shaping squares the finger's direction, so steer with its root to walk
        // along (d.x, d.z); the larger axis sits at the joystick's limit.
        Vector2 o{std::copysign(std::sqrt(std::fabs(d.x) / length), d.x),
                  std::copysign(std::sqrt(std::fabs(d.z) / length), d.z)};
        o = o * (LIMIT / std::max(std::fabs(o.x), std::fabs(o.y)));
        _finger.Touch(rt, PointerPhase::Drag, ORIGIN + o);
    }

private:
    static constexpr Vector2 ORIGIN{0.5f, 0.4f};
    static constexpr float LIMIT = 0.044f;
    static constexpr float CRATE_STOP = 3.0f;  // metres from a crate's middle
    Walk _walk;
    std::vector<Vector3> _crates;
    std::set<std::size_t> _paused;
    long _pauseLeft = 0;
    std::vector<Vector3> _path;
    WalkResult& _out;
    std::size_t _next = 1;
    long _down = -1;
    tests::support::Finger _finger;
};

WalkResult WalkThrough(const std::string& level, Walk walk, long frames) {
    // The way as it is once every crate is broken.
    tests::support::LoadedLevel open(level, [](const DestructibleBlockView&) { return true; });
    std::vector<Vector3> path =
        open.Mesh()->FindPath(open.Point("PlayerStart"), open.Point("LevelEnd"));
    EXPECT_GE(path.size(), 2u) << "no way from the start to the end";
    WalkResult result;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", level, "--frames", std::to_string(frames),
                           "--data-dir", tests::support::TestScratchPath()});
    app::AppModules modules = app::MakeAppModules();
    auto pilot = std::make_shared<Pilot>(walk, std::move(path), result);
    modules.push_back(std::make_unique<tests::support::FrameHook>(
        "level pilot", [pilot](app::AppRuntime& rt) { pilot->Frame(rt); }));
    EXPECT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    return result;
}

class EveryLevelWalked : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevelWalked, WithTheCratesBrokenAndNoEnemiesTheWalkReachesTheEndAndCompletes) {
    const WalkResult result = WalkThrough(GetParam(), {}, 1800);
    RecordProperty("completed_at_frame", int(result.CompletedAt));
    // 30 s of walking at 60 frames a second is far more than any level's length needs.
    EXPECT_GE(result.CompletedAt, 0)
        << "the walk stalled " << result.ClosestToEnd << " m from the end, " << result.FurthestUp
        << " m up the level; player at " << result.LastPlayer.x << ", " << result.LastPlayer.z
        << " ball at " << result.LastBall.x << ", " << result.LastBall.z;
}

TEST_P(EveryLevelWalked, WithTheCratesStandingNeitherThePlayerNorItsBallGetsPastTheFirst) {
    // Ten seconds of leaning on the crates with the ball dragged behind.
    const WalkResult result = WalkThrough(GetParam(), {.CratesStanding = true}, 600);
    EXPECT_LT(result.CompletedAt, 0) << "the level was completed without breaking a crate";
    ASSERT_LT(result.FirstCrateUp, 1e8f) << "the level has no crate";
    EXPECT_LT(result.FurthestUp, result.FirstCrateUp) << "the player or the ball got past";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelWalked, ::testing::ValuesIn(tests::support::Levels()),
                         [](const auto& info) { return std::string(info.param); });

// The tutorial's one enemy is there to be learnt on; from Level_1 on the guards are meant to
// be fought. The walker breaks the crates (it stands in front of each for a second and a
// half, the time a wind-up takes) but never turns on an enemy.
class GuardedLevelWalked : public ::testing::TestWithParam<std::string> {};

TEST_P(GuardedLevelWalked, WalkingPastTheEnemiesWithoutFightingCostsMoreThanThePlayersHealth) {
    const WalkResult result = WalkThrough(GetParam(), {.Enemies = true, .PauseAtCrates = 90}, 3600);
    RecordProperty("lost_at_frame", int(result.LostAt));
    RecordProperty("furthest_up_m", std::to_string(result.FurthestUp));
    EXPECT_LT(result.CompletedAt, 0) << "a walker that never fights completed the level with "
                                     << result.Hp << " hit points left";
    EXPECT_GE(result.LostAt, 0) << "a walker that never fights survived";
}

INSTANTIATE_TEST_SUITE_P(Levels, GuardedLevelWalked,
                         ::testing::Values("Level_1", "Level_2", "Level_3", "Level_4", "Level_5"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
