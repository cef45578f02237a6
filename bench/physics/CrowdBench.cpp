// One fixed physics step of a crowd like a level's enemies: 203 upright capsules (radius 0.4,
// height 1.8, centred 0.9 above their object's origin, rotation frozen) on a floor among 20
// static blocks, every one steered each step at 3 m/s toward the middle, so they press into
// each other. Built twice, on the same machine in one run:
//   BM_CrowdStepRawBullet      directly on Bullet, as a hand-written program would;
//   BM_CrowdStepPhysicsSystem  through the scene objects and the PhysicsSystem (sync,
//                              step, write-back and enter events).
// The ratio of the two is the cost of the engine's layer on top of the simulation.
//
// Timed one after the other, the two cases meet different loads on a shared machine (and
// this one's clock changes speed), so their ratio swings far more than either side's cost.
// BM_CrowdStepEngineOverRaw holds both crowds at once and times them in alternating bursts
// of the same steps, taking the ratio per round: its `ratio` counter is the median over the
// rounds, `ratio_lo` / `ratio_hi` the quartiles around it. Both sides simulate the same
// bodies with the same settings, and `gap_mm_s` (the largest difference of a capsule's
// velocity between the crowds at the end) shows they did the same work: it is 0 when every
// step of the two came out bit for bit alike.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/CapsuleCollider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int CROWD = 203;
constexpr int BLOCKS = 20;
constexpr float STEP = 0.02f;
constexpr float SPEED = 3.0f;
constexpr int WARM_STEPS = 300;  // six seconds: the crowd has closed up before the timing starts
// The engine's colliders' default friction, so both crowds meet the same floor.
constexpr float STATIC_FRICTION = 0.6f;

struct Spot {
    float X, Z;
};

std::vector<Spot> CrowdSpots() {
    std::vector<Spot> out;
    for (int i = 0; i < CROWD; ++i)
        out.push_back({-13.0f + 1.3f * float(i % 21), -13.0f + 1.3f * float(i / 21)});
    return out;
}

std::vector<Spot> BlockSpots() {
    std::vector<Spot> out;
    for (int i = 0; i < BLOCKS; ++i)
        out.push_back({-9.5f + 4.5f * float(i % 5), -8.0f + 5.0f * float(i / 5)});
    return out;
}

// Toward the middle at SPEED, keeping what gravity did to the vertical speed.
void Steer(float x, float z, float vy, float out[3]) {
    float len = std::sqrt(x * x + z * z);
    float k = len > 0.1f ? -SPEED / len : 0.0f;
    out[0] = x * k;
    out[1] = vy;
    out[2] = z * k;
}

struct RawCrowd {
    btDefaultCollisionConfiguration Config;
    btCollisionDispatcher Dispatcher{&Config};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
    btBoxShape FloorShape{btVector3(30, 0.5f, 30)};
    btBoxShape BlockShape{btVector3(0.5f, 0.5f, 0.5f)};
    // 1.8 tall with its caps; the straight part worked out in floats as the engine does.
    btCapsuleShape CapsuleShape{0.4f, 1.8f - 2 * 0.4f};
    std::vector<std::unique_ptr<btDefaultMotionState>> Motions;
    std::vector<std::unique_ptr<btRigidBody>> Statics;
    std::vector<std::unique_ptr<btRigidBody>> Crowd;

    RawCrowd() {
        World.setGravity(btVector3(0, -9.81f, 0));
        World.getSolverInfo().m_numIterations = 10;
        // Static bounds are not refreshed every step, as in the engine (and as the library
        // advises for level geometry). It also decides which tree of the broadphase holds
        // them, and so the order pairs are found in, which is the solver's order.
        World.setForceUpdateAllAabbs(false);
        AddStatic(FloorShape, btVector3(0, -0.5f, 0));
        for (Spot s : BlockSpots())
            AddStatic(BlockShape, btVector3(s.X, 0.5f, s.Z));
        btVector3 inertia;
        CapsuleShape.calculateLocalInertia(1.0f, inertia);
        for (Spot s : CrowdSpots()) {
            Motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(s.X, 0.9f, s.Z))));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, Motions.back().get(), &CapsuleShape,
                                                          inertia);
            info.m_friction = 0.2f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setAngularFactor(btVector3(0, 0, 0));
            body->setCcdMotionThreshold(0.2f);
            body->setCcdSweptSphereRadius(0.16f);
            World.addRigidBody(body.get());
            Crowd.push_back(std::move(body));
        }
    }
    ~RawCrowd() {
        for (auto& b : Crowd)
            World.removeRigidBody(b.get());
        for (auto& b : Statics)
            World.removeRigidBody(b.get());
    }
    void AddStatic(btBoxShape& shape, const btVector3& at) {
        Motions.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(0, Motions.back().get(), &shape);
        info.m_friction = STATIC_FRICTION;
        auto body = std::make_unique<btRigidBody>(info);
        World.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        Statics.push_back(std::move(body));
    }
    void Step() {
        for (auto& b : Crowd) {
            const btVector3& p = b->getWorldTransform().getOrigin();
            float v[3];
            Steer(p.x(), p.z(), b->getLinearVelocity().y(), v);
            b->setLinearVelocity(btVector3(v[0], v[1], v[2]));
            b->activate(true);
        }
        World.stepSimulation(STEP, 0, STEP);
    }
};

struct EngineCrowd {
    engine::assets::TypeRegistry Registry;
    engine::assets::AssetDatabase Assets;
    engine::scene::SceneManager Manager;
    engine::physics::components::PhysicsSystem System;
    std::vector<engine::physics::components::Rigidbody*> Crowd;

    EngineCrowd()
        : Assets(engine::assets::AssetDatabase::DefaultRoot(), Registry),
          Manager(Assets, Registry),
          System(Manager) {
        using namespace engine::physics::components;
        engine::scene::Scene& level = Manager.CreateScene("Bench");
        auto& floor = level.CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
        for (Spot s : BlockSpots()) {
            auto& block = level.CreateGameObject("Block");
            block.GetTransform().SetPosition({s.X, 0.5f, s.Z});
            block.AddComponent<BoxCollider>();
        }
        for (Spot s : CrowdSpots()) {
            auto& enemy = level.CreateGameObject("Enemy");
            enemy.GetTransform().SetPosition({s.X, 0, s.Z});
            auto& capsule = enemy.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.4f);
            capsule.SetHeight(1.8f);
            capsule.SetCenter({0, 0.9f, 0});
            capsule.SetFriction(0.2f);
            auto& body = enemy.AddComponent<Rigidbody>();
            body.SetConstraints(FreezeRotation);
            Crowd.push_back(&body);
        }
    }
    void Step() {
        for (auto* b : Crowd) {
            engine::core::Vector3 p = b->GetTransform().Position();
            float v[3];
            Steer(p.x, p.z, b->Velocity().y, v);
            b->SetVelocity({v[0], v[1], v[2]});
        }
        System.FixedStep();
    }
};

template <class Crowd>
void CrowdStep(benchmark::State& state) {
    auto crowd = std::make_unique<Crowd>();
    for (int i = 0; i < WARM_STEPS; ++i)
        crowd->Step();
    for (auto _ : state)
        crowd->Step();
    state.counters["bodies"] = CROWD;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Crowd>
double TimeSteps(Crowd& crowd, int steps) {
    double start = ThreadSeconds();
    for (int i = 0; i < steps; ++i)
        crowd.Step();
    return ThreadSeconds() - start;
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    double at = q * double(values.size() - 1);
    auto lo = std::size_t(at);
    std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}

// The largest difference of any capsule's velocity between the two crowds, in mm/s. The
// velocities are read from the library as they are (the poses pass through the engine's
// offset and its rounding), so equal steps give exactly 0.
double VelocityGap(const RawCrowd& raw, const EngineCrowd& engine) {
    double worst = 0;
    for (std::size_t i = 0; i < raw.Crowd.size(); ++i) {
        const btVector3& a = raw.Crowd[i]->getLinearVelocity();
        engine::core::Vector3 b = engine.Crowd[i]->Velocity();
        double dx = a.x() - b.x, dy = a.y() - b.y, dz = a.z() - b.z;
        worst = std::max(worst, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return worst * 1000;
}

// One iteration is one round: ROUND_STEPS steps of each crowd, which goes first alternating.
void BM_CrowdStepEngineOverRaw(benchmark::State& state) {
    constexpr int ROUND_STEPS = 10;
    auto raw = std::make_unique<RawCrowd>();
    auto engine = std::make_unique<EngineCrowd>();
    for (int i = 0; i < WARM_STEPS; ++i) {
        raw->Step();
        engine->Step();
    }
    std::vector<double> ratios, rawStep, engineStep;
    bool rawFirst = true;
    for (auto _ : state) {
        double r, e;
        if (rawFirst) {
            r = TimeSteps(*raw, ROUND_STEPS);
            e = TimeSteps(*engine, ROUND_STEPS);
        } else {
            e = TimeSteps(*engine, ROUND_STEPS);
            r = TimeSteps(*raw, ROUND_STEPS);
        }
        rawFirst = !rawFirst;
        ratios.push_back(e / r);
        rawStep.push_back(r / ROUND_STEPS * 1e6);
        engineStep.push_back(e / ROUND_STEPS * 1e6);
    }
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_lo"] = Quantile(ratios, 0.25);
    state.counters["ratio_hi"] = Quantile(ratios, 0.75);
    state.counters["raw_us"] = Quantile(rawStep, 0.5);
    state.counters["engine_us"] = Quantile(engineStep, 0.5);
    state.counters["gap_mm_s"] = VelocityGap(*raw, *engine);
    state.counters["bodies"] = CROWD;
}
BENCHMARK(BM_CrowdStepEngineOverRaw)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_CrowdStepRawBullet(benchmark::State& state) {
    CrowdStep<RawCrowd>(state);
}
void BM_CrowdStepPhysicsSystem(benchmark::State& state) {
    CrowdStep<EngineCrowd>(state);
}
BENCHMARK(BM_CrowdStepRawBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CrowdStepPhysicsSystem)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
