// Each level walked from its start to its end by a finger on the touch pad, steered along the
// navigation mesh's path, with the enemies taken out of the scene: the walls, gaps and blocks
// let the player and the ball in tow through, and the end completes the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/input/Input.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/nav/mesh/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::input::PointerPhase;

struct WalkResult {
    std::size_t Corners = 0;
    long CompletedAt = -1;  // frames after the finger went down
    float ClosestToEnd = 1e9f;
};

class PilotModule final : public app::AppModule {
public:
    PilotModule(std::string level, WalkResult& out) : _level(std::move(level)), _out(out) {}
    std::string Name() const override { return "level pilot"; }
    void Start(app::AppRuntime& rt) override {
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, "level pilot",
                        [this, &rt](const engine::time::FrameTime&) { Frame(rt); });
    }

private:
    void Press(app::AppRuntime& rt, PointerPhase phase, Vector2 viewport) {
        engine::input::PointerEvent e;
        e.Phase = phase;
        e.Position = Vector2::Scale(viewport, rt.ScreenSize());
        e.Delta = e.Position - _last;
        _last = e.Position;
        rt.Input.Inject(e);
    }

    void Frame(app::AppRuntime& rt) {
        auto* ball = rt.Scenes.FindObjectOfType<game::ecs::views::BallView>();
        auto* level = rt.Scenes.Find("Level");
        engine::scene::Scene* scene = rt.Scenes.GetSceneByName(_level);
        if (!ball || !ball->GetPlayerView() || !level || !scene)
            return;
        const auto& frame = level->GetTransform();
        const Vector3 player = ball->GetPlayerView()->GetTransform().Position();
        auto* vars = rt.Scenes.FindObjectOfType<game::ecs::views::ScreenVariables>();
        const Vector3 end = vars->GetTransformPoint("LevelEnd").Position();
        if (_down < 0) {
            for (auto* enemy : rt.Scenes.FindObjectsOfType<game::ecs::views::EnemyView>())
                enemy->GetGameObject().SetActive(false);
            const auto* mesh = rt.Navigation.MeshOf(*scene);
            if (!mesh)
                return;
            _path = mesh->FindPath(player, end);
            _out.Corners = _path.size();
            if (_path.empty())
                return rt.RequestQuit();
            _down = rt.FrameNumber();
            Press(rt, PointerPhase::Down, ORIGIN);
            return;
        }
        _out.ClosestToEnd = std::min(_out.ClosestToEnd, Vector3::Distance(player, end));
        if (rt.Trace.Line(rt.FrameNumber()).value("stage", "") == "Complete") {
            _out.CompletedAt = rt.FrameNumber() - _down;
            Press(rt, PointerPhase::Up, _last);
            return rt.RequestQuit();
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
        Press(rt, PointerPhase::Drag, ORIGIN + o);
    }

    static constexpr Vector2 ORIGIN{0.5f, 0.4f};
    static constexpr float LIMIT = 0.044f;
    std::string _level;
    WalkResult& _out;
    std::vector<Vector3> _path;
    std::size_t _next = 1;
    long _down = -1;
    Vector2 _last;
};

class EveryLevelWalked : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevelWalked, AFingerSteeringAlongTheMeshPathReachesTheEndAndCompletes) {
    WalkResult result;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", GetParam(), "--frames", "1800", "--data-dir",
                           tests::support::TestScratchPath()});
    app::AppModules modules = app::MakeAppModules();
    modules.push_back(std::make_unique<PilotModule>(GetParam(), result));
    ASSERT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    ASSERT_GE(result.Corners, 2u) << "no path from the start to the end";
    EXPECT_GE(result.CompletedAt, 0)
        << "the walk stalled " << result.ClosestToEnd << " m from the end";
    // 30 s of walking at 60 frames a second is far more than any level's length needs.
    EXPECT_LT(result.CompletedAt, 1800);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelWalked,
                         ::testing::Values("Level_0", "Level_1", "Level_2", "Level_3", "Level_4",
                                           "Level_5"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
