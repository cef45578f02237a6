// The cost of one fixed physics step as the number of simulated bodies grows, in a busy scene:
// spheres and boxes thrown into a walled pit whose floor grows with the count (so the crowding
// stays alike), most of them moving and touching. Resting bodies fall asleep and cost almost
// nothing, so the scene is rebuilt every RUN_STEPS steps: the figures are the mean of the
// first two seconds after the throw, the busy part.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/SphereCollider.h"
#include "engine/physics/world/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine::physics::world;

constexpr int RUN_STEPS = 100;
constexpr int WARM_STEPS = 10;

struct Thrown {
    Vector3 Position;
    Vector3 Velocity;
    bool Sphere;
};

float PitHalf(int bodies) {
    return std::max(5.0f, std::sqrt(float(bodies)) * 0.6f);
}

std::vector<Thrown> Layout(int bodies) {
    float half = PitHalf(bodies);
    int side = int(std::ceil(std::sqrt(float(bodies))));
    float spacing = 2 * (half - 0.5f) / float(std::max(side, 1));
    std::vector<Thrown> out;
    for (int i = 0; i < bodies; ++i)
        out.push_back({{-half + 0.5f + spacing * float(i % side), 1.0f + float(i % 4) * 1.2f,
                        -half + 0.5f + spacing * float(i / side)},
                       {float(i % 7) - 3.0f, 0, float(i % 5) - 2.0f},
                       i % 2 == 1});
    return out;
}

// Floor and four walls, as (centre, half size).
std::vector<std::pair<Vector3, Vector3>> Pit(int bodies) {
    float half = PitHalf(bodies);
    return {{{0, -0.5f, 0}, {half + 1, 0.5f, half + 1}},
            {{half + 0.5f, 2, 0}, {0.5f, 2, half}},
            {{-half - 0.5f, 2, 0}, {0.5f, 2, half}},
            {{0, 2, half + 0.5f}, {half, 2, 0.5f}},
            {{0, 2, -half - 0.5f}, {half, 2, 0.5f}}};
}

std::unique_ptr<PhysicsWorld> BuildWorld(int bodies) {
    auto w = std::make_unique<PhysicsWorld>();
    for (auto [center, half] : Pit(bodies)) {
        BodyDef d;
        d.Type = BodyType::Static;
        d.Position = center;
        ShapeDef s;
        s.HalfExtents = half;
        d.Shapes = {s};
        w->CreateBody(d);
    }
    for (const Thrown& t : Layout(bodies)) {
        BodyDef d;
        d.Position = t.Position;
        ShapeDef s;
        if (t.Sphere) {
            s.Type = ShapeType::Sphere;
            s.Radius = 0.3f;
        } else {
            s.HalfExtents = {0.3f, 0.3f, 0.3f};
        }
        d.Shapes = {s};
        w->SetVelocity(w->CreateBody(d), t.Velocity);
    }
    return w;
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    const int bodies = int(state.range(0));
    std::unique_ptr<PhysicsWorld> w;
    int steps = RUN_STEPS;
    for (auto _ : state) {
        if (steps == RUN_STEPS) {
            state.PauseTiming();
            w.reset();
            w = BuildWorld(bodies);
            for (int i = 0; i < WARM_STEPS; ++i)
                w->Step();
            steps = 0;
            state.ResumeTiming();
        }
        w->Step();
        ++steps;
        benchmark::DoNotOptimize(w->CollisionEnters().size());
    }
    state.counters["bodies"] = bodies;
    state.SetComplexityN(bodies);
}
BENCHMARK(BM_PhysicsWorldStep)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// The same scene through the scene layer: finding the components, syncing transforms, writing
// the poses back and dispatching the enter events on top of the simulation.
struct SceneRig {
    engine::assets::TypeRegistry Registry;
    engine::assets::AssetDatabase Assets;
    engine::scene::SceneManager Manager;
    engine::physics::components::PhysicsSystem System;

    explicit SceneRig(int bodies)
        : Assets(engine::assets::AssetDatabase::DefaultRoot(), Registry),
          Manager(Assets, Registry),
          System(Manager) {
        using namespace engine::physics::components;
        engine::scene::Scene& level = Manager.CreateScene("Bench");
        for (auto [center, half] : Pit(bodies)) {
            auto& o = level.CreateGameObject("Wall");
            o.GetTransform().SetPosition(center);
            o.GetTransform().SetLocalScale(half * 2.0f);
            o.AddComponent<BoxCollider>();
        }
        for (const Thrown& t : Layout(bodies)) {
            auto& o = level.CreateGameObject("Body");
            o.GetTransform().SetPosition(t.Position);
            if (t.Sphere) {
                o.AddComponent<SphereCollider>().SetRadius(0.3f);
            } else {
                o.AddComponent<BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
            }
            o.AddComponent<Rigidbody>().SetVelocity(t.Velocity);
        }
    }
};

void BM_PhysicsSystemStep(benchmark::State& state) {
    const int bodies = int(state.range(0));
    std::unique_ptr<SceneRig> rig;
    int steps = RUN_STEPS;
    for (auto _ : state) {
        if (steps == RUN_STEPS) {
            state.PauseTiming();
            rig.reset();
            rig = std::make_unique<SceneRig>(bodies);
            for (int i = 0; i < WARM_STEPS; ++i)
                rig->System.FixedStep();
            steps = 0;
            state.ResumeTiming();
        }
        rig->System.FixedStep();
        ++steps;
    }
    state.counters["bodies"] = bodies;
    state.SetComplexityN(bodies);
}
BENCHMARK(BM_PhysicsSystemStep)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
