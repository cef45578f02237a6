// Headless frame time of the shipped levels: the executable's own run (app::RunApp with its
// modules, the game module composing the level, and its frame loop) for 3,000 frames while a
// scripted finger walks the player in circles, lets go every 150 frames (leap, launch, swing)
// and touches down again. Each frame is timed from the start of one frame to the start of the
// next, so the figures cover every stage of the loop. The first cases play each level as
// shipped. The crowd case adds 200 enemies to Level_1 before its composition starts, so they
// are linked, pursue and strike like the placed ones. The player is made unkillable, and only
// frames of the level in play are timed (the finger may happen to complete it). The clutter cases
// add 5,000 static objects (a box collider each, and in the second a drawn cube too) far below
// Level_1's arena once it runs, to show whether a frame's cost depends on how much of the scene
// stands still.
//   build/release/bench/game/bench_game --benchmark_filter='LevelFrames/level:1/'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/HpComponent.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"

namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int FRAMES = 3000;
constexpr int EXTRA_ENEMIES = 200;
constexpr int STATIC_OBJECTS = 5000;
// The level the crowd and the clutter cases play; the plain case runs every shipped level.
constexpr int CROWD_LEVEL = 1;
constexpr int SHIPPED_LEVELS = 6;

std::string LevelName(int index) {
    return "Level_" + std::to_string(index);
}

std::string SourceDir() {
    const char* dir = std::getenv("BALLAST_SOURCE_DIR");
    return dir ? dir : BALLAST_SOURCE_DIR;
}

// Places `count` enemies on a staggered grid over the level's open ground (its local frame:
// x across, z along the screen), keeping clear of the placed enemies, the blocks and the
// start points, before the level's entities are built.
class CrowdModule final : public app::AppModule {
public:
    explicit CrowdModule(int count) : _count(count) {}
    std::string Name() const override { return "bench crowd"; }
    void Start(app::AppRuntime& rt) override {
        if (_count == 0)
            return;
        // Before the game module composes the level: now when the start scene is loaded, else
        // at the start of the first frame that has it (this module's passes come first).
        if (Spawn(rt))
            return;
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, "bench crowd",
                        [this, &rt](const engine::time::FrameTime&) {
                            if (!_done)
                                Spawn(rt);
                        });
    }

private:
    // False while the level is not loaded yet.
    bool Spawn(app::AppRuntime& rt) {
        engine::scene::Scene* scene = rt.Scenes.GetSceneByName(LevelName(CROWD_LEVEL));
        if (!scene || !scene->IsLoaded())
            return false;
        _done = true;
        engine::scene::GameObject* level = scene->Find("Level");
        if (!level)
            throw std::runtime_error("bench: Level_1 has no Level object");
        auto enemy = rt.Assets.Load<engine::scene::Template>("templates/Enemy.json");
        // Clearance from a placed enemy (two capsule radii and a little) or block (half its
        // diagonal and a capsule radius).
        struct Taken {
            Vector3 At;
            float Clearance;
        };
        std::vector<Taken> taken;
        engine::scene::Transform& frame = level->GetTransform();
        for (auto* t : rt.Scenes.FindObjectsOfType<engine::scene::Transform>()) {
            const engine::scene::GameObject& o = t->GetGameObject();
            if (o.CompareTag("Enemy"))
                taken.push_back({frame.InverseTransformPoint(t->Position()), 0.85f});
            else if (o.CompareTag("DestrictableObstacle"))
                taken.push_back({frame.InverseTransformPoint(t->Position()), 1.25f});
        }
        // Staggered rows 0.7 apart, 0.82 between neighbours: capsules of 0.4 never overlap.
        int placed = 0;
        for (int row = 0; row < 40 && placed < _count; ++row) {
            const float z = -5.2f + 0.7f * float(row);
            if (z > 9.4f)
                break;
            const float shift = row % 2 ? 0.41f : 0.0f;
            for (int col = 0; col < 13 && placed < _count; ++col) {
                const Vector3 local{-4.51f + 0.82f * float(col) + shift, 0, z};
                if (local.x > 4.55f)
                    continue;
                bool clear = true;
                for (const Taken& t : taken)
                    clear =
                        clear && Vector3::Distance(Vector3(t.At.x, 0, t.At.z), local) > t.Clearance;
                if (!clear)
                    continue;
                rt.Scenes.Instantiate(enemy->Root(), frame.TransformPoint(local),
                                      frame.Rotation() * engine::core::Quaternion::Euler(0, 180, 0),
                                      &frame);
                ++placed;
            }
        }
        if (placed < _count)
            throw std::runtime_error("bench: room for only " + std::to_string(placed) + " enemies");
        return true;
    }

    int _count;
    bool _done = false;
};

// Static level geometry that never moves: a grid of boxes 60 m below the arena, added after the
// level's navigation mesh is baked (so the bake does not cover them), before frame 10.
class StaticClutterModule final : public app::AppModule {
public:
    StaticClutterModule(std::string level, int count, bool drawn)
        : _level(std::move(level)), _count(count), _drawn(drawn) {}
    std::string Name() const override { return "bench clutter"; }
    void Start(app::AppRuntime& rt) override {
        if (_count == 0)
            return;
        rt.Loop.AddPass(app::FrameStage::EndOfFrame, "bench clutter",
                        [this, &rt](const engine::time::FrameTime&) {
                            if (_done || rt.FrameNumber() != 5)
                                return;
                            _done = true;
                            engine::scene::Scene* scene = rt.Scenes.GetSceneByName(_level);
                            if (!scene)
                                throw std::runtime_error("bench: " + _level + " is not loaded");
                            engine::scene::GameObject& root = scene->CreateGameObject("Clutter");
                            for (int i = 0; i < _count; ++i) {
                                engine::scene::GameObject& o = scene->CreateGameObject(
                                    "Block " + std::to_string(i), &root.GetTransform());
                                o.GetTransform().SetPosition(
                                    {float(i % 100) * 2.0f, -60.0f, float(i / 100) * 2.0f});
                                o.AddComponent<engine::physics::components::BoxCollider>();
                                if (_drawn)
                                    o.AddComponent<engine::render::MeshRenderer>();
                            }
                        });
    }

private:
    std::string _level;
    int _count;
    bool _drawn;
    bool _done = false;
};

// The finger: 110 frames of dragging round a circle, then 40 frames lifted.
class FingerAndStopwatchModule final : public app::AppModule {
public:
    FingerAndStopwatchModule(std::vector<double>& frameMs, double& walkedMetres, int& linkedEnemies,
                             int& playedFrames, int& standingHalfway, int& standingAtEnd)
        : _frameMs(frameMs),
          _walked(walkedMetres),
          _linked(linkedEnemies),
          _played(playedFrames),
          _standingHalfway(standingHalfway),
          _standingAtEnd(standingAtEnd) {}
    std::string Name() const override { return "bench finger"; }
    void Start(app::AppRuntime& rt) override {
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, "bench finger",
                        [this, &rt](const engine::time::FrameTime&) {
                            const Clock::time_point now = Clock::now();
                            // Only frames of the level in play count: one the finger happens
                            // to complete goes on to other screens and the next level.
                            if (_started && _inPlay)
                                _frameMs.push_back(
                                    std::chrono::duration<double, std::milli>(now - _last).count());
                            _started = true;
                            _last = now;
                            Touch(rt);
                            Measure(rt);
                        });
    }

private:
    void Touch(app::AppRuntime& rt) {
        const long frame = rt.FrameNumber();
        const long phase = frame % 150;
        const Vector2 screen = rt.ScreenSize();
        const Vector2 origin{screen.x * 0.5f, screen.y * 0.4f};
        const float angle = float(frame) * 0.05f;
        const Vector2 finger =
            origin + Vector2{std::cos(angle), std::sin(angle)} * (screen.x * 0.1f);
        engine::input::PointerEvent e;
        e.PointerId = 0;
        if (phase == 0) {
            e.Phase = engine::input::PointerPhase::Down;
            e.Position = origin;
        } else if (phase < 110) {
            e.Phase = engine::input::PointerPhase::Drag;
            e.Position = finger;
            e.Delta = finger - _previous;
        } else if (phase == 110) {
            e.Phase = engine::input::PointerPhase::Up;
            e.Position = _previous;
        } else {
            return;
        }
        _previous = e.Position;
        rt.Input.Inject(e);
    }

    // How far the player went, how many enemies have entities and how many frames were played,
    // so a run in which the level did not play (or the crowd was not part of it) shows. The
    // player is given a million hit points once linked: enemies strike it all the time, and a
    // lost level would idle its systems for the rest of the run.
    void Measure(app::AppRuntime& rt) {
        _inPlay = false;
        auto* player = rt.Scenes.FindObjectOfType<game::ecs::views::PlayerView>();
        if (_ended || !player || !player->Entity.IsAlive())
            return;
        if (!_seenPlayer)
            player->Entity.Get<game::ecs::core::HpComponent>().Value = UNKILLABLE_HP;
        auto stages = player->Entity.GetWorld()
                          ->GetFilter<engine::ecs::Inc<game::ecs::core::GameStageComponent>>();
        if (stages.Count() > 0 && stages.Get<game::ecs::core::GameStageComponent>(0).Value ==
                                      game::ecs::core::EGameStage::Play) {
            ++_played;
            _inPlay = true;
        } else if (_played > 0) {
            _ended = true;
        }
        if (rt.FrameNumber() == 10) {
            _linked = 0;
            for (auto* enemy : rt.Scenes.FindObjectsOfType<game::ecs::views::EnemyView>(true))
                _linked += enemy->Entity.IsAlive() ? 1 : 0;
        }
        // How many the ball has left standing half-way and at the end: a frame with fewer
        // enemies is cheaper, so a change in how the crowd dies shows beside the times.
        if (rt.FrameNumber() == FRAMES / 2 || rt.FrameNumber() == FRAMES) {
            int standing = 0;
            for (auto* enemy : rt.Scenes.FindObjectsOfType<game::ecs::views::EnemyView>())
                standing += enemy->Entity.IsAlive() && !enemy->IsKilled() ? 1 : 0;
            (rt.FrameNumber() == FRAMES ? _standingAtEnd : _standingHalfway) = standing;
        }
        const Vector3 at = player->GetTransform().Position();
        if (_seenPlayer)
            _walked += Vector3::Distance(at, _lastPlayer);
        _seenPlayer = true;
        _lastPlayer = at;
    }

    static constexpr std::int32_t UNKILLABLE_HP = 1000000;
    std::vector<double>& _frameMs;
    double& _walked;
    int& _linked;
    int& _played;
    int& _standingHalfway;
    int& _standingAtEnd;
    bool _seenPlayer = false;
    Vector3 _lastPlayer;
    Clock::time_point _last;
    bool _started = false;
    bool _inPlay = false;  // the level was in play at the start of this frame
    bool _ended = false;   // it was played and is no longer
    Vector2 _previous;
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

void LevelFrames(benchmark::State& state) {
    const std::string level = LevelName(int(state.range(0)));
    const int extra = int(state.range(1));
    const int clutter = int(state.range(2));
    const bool drawn = state.range(3) != 0;
    const std::string source = SourceDir();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        ("ballast-bench-game-" + level + "-" + std::to_string(extra) + "-" +
         std::to_string(clutter) + "-" + std::to_string(drawn) + "-" + std::to_string(::getpid()));
    std::vector<double> frameMs;
    double walked = 0;
    int linked = 0;
    int played = 0;
    int standingHalfway = 0;
    int standingAtEnd = 0;
    for (auto _ : state) {
        frameMs.clear();
        walked = 0;
        played = 0;
        app::AppOptions options =
            app::ParseOptions({"--headless", "--scene", level, "--frames",
                               std::to_string(FRAMES + 1), "--data-dir", data.string()});
        app::AppModules modules = app::MakeAppModules();
        modules.insert(modules.begin(), std::make_unique<CrowdModule>(extra));
        modules.push_back(std::make_unique<StaticClutterModule>(level, clutter, drawn));
        modules.push_back(std::make_unique<FingerAndStopwatchModule>(
            frameMs, walked, linked, played, standingHalfway, standingAtEnd));
        if (app::RunApp(options, source, std::move(modules)) != 0) {
            state.SkipWithError("the level did not run (see the log)");
            break;
        }
    }
    std::filesystem::remove_all(data);
    if (frameMs.empty())
        return;
    state.counters["frames"] = double(frameMs.size());
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = Percentile(frameMs, 1.0);
    state.counters["player_walked_m"] = walked;
    state.counters["linked_enemies"] = linked;
    state.counters["played_frames"] = played;
    state.counters["enemies_standing_halfway"] = standingHalfway;
    state.counters["enemies_standing_at_end"] = standingAtEnd;
}
void LevelCases(benchmark::internal::Benchmark* b) {
    for (int level = 0; level < SHIPPED_LEVELS; ++level)
        b->Args({level, 0, 0, 0});
    b->Args({CROWD_LEVEL, EXTRA_ENEMIES, 0, 0});
    b->Args({CROWD_LEVEL, 0, STATIC_OBJECTS, 0});
    b->Args({CROWD_LEVEL, 0, STATIC_OBJECTS, 1});
}
BENCHMARK(LevelFrames)
    ->ArgNames({"level", "extraEnemies", "staticObjects", "staticDrawn"})
    ->Apply(LevelCases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
