// One fixed physics step of the game's ball and rope as a level runs them: a kinematic
// character walking a circle drags the ball (a spring) and a rope of seven light links under
// the ball's object (each held to the one before, the last sprung to the character), so the
// rope is taut and its links are solved every step. The ball's own template is copied in
// code, with its masses, drags, lengths and springs. Times the whole step of the
// PhysicsSystem: sync, the library's step, the rope's passes and the write-back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/CapsuleCollider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/RopeLink.h"
#include "engine/physics/components/SphereCollider.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine::physics::components;
using engine::core::Vector3;

constexpr int LINKS = 7;
constexpr float LINK_LENGTH = 0.47f;
constexpr float CIRCLE = 4.0f;  // metres
constexpr float SPEED = 5.0f;   // m/s, a run
constexpr int WARM_STEPS = 200;

struct RopeRig {
    engine::assets::TypeRegistry Registry;
    engine::assets::AssetDatabase Assets;
    engine::scene::SceneManager Manager;
    PhysicsSystem System;
    engine::scene::GameObject* Walker = nullptr;
    float Angle = 0;

    RopeRig()
        : Assets(engine::assets::AssetDatabase::DefaultRoot(), Registry),
          Manager(Assets, Registry),
          System(Manager) {
        engine::scene::Scene& level = Manager.CreateScene("Bench");
        auto& floor = level.CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});

        Walker = &level.CreateGameObject("Player");
        Walker->GetTransform().SetPosition({CIRCLE, 0, 0});
        auto& capsule = Walker->AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.35f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        auto& walker = Walker->AddComponent<Rigidbody>();
        walker.SetIsKinematic(true);
        walker.SetConstraints(FreezeRotation);

        auto& ballObject = level.CreateGameObject("Ball");
        ballObject.GetTransform().SetPosition({CIRCLE - 2.5f, 0.6f, 0});
        auto& ball = ballObject.AddComponent<Rigidbody>();
        ball.SetMass(3);
        ball.SetDrag(0.5f);
        ball.SetAngularDrag(0.5f);
        ball.SetConstraints(FreezeRotation);
        auto& sphere = ballObject.AddComponent<SphereCollider>();
        sphere.SetRadius(0.6f);
        sphere.SetFriction(0.1f);
        sphere.SetBounciness(0.2f);
        auto& spring = ballObject.AddComponent<SpringJoint>();
        spring.SetConnectedBody(&walker);
        spring.SetSpring(90);
        spring.SetDamper(2);
        spring.SetMaxDistance(2.6f);

        Rigidbody* previous = &ball;
        for (int i = 1; i <= LINKS; ++i) {
            auto& link = level.CreateGameObject("RopeLink", &ballObject.GetTransform());
            link.GetTransform().SetLocalPosition({0.3125f * float(i), 0.0357f * float(i), 0});
            auto& body = link.AddComponent<Rigidbody>();
            body.SetMass(0.05f);
            body.SetDrag(3);
            body.SetAngularDrag(1);
            body.SetUseGravity(false);
            body.SetConstraints(FreezeRotation);
            auto& rope = link.AddComponent<RopeLink>();
            rope.SetConnectedBody(previous);
            rope.SetLength(LINK_LENGTH);
            if (i == LINKS) {
                auto& end = link.AddComponent<SpringJoint>();
                end.SetConnectedBody(&walker);
                end.SetSpring(400);
                end.SetDamper(4);
                end.SetMaxDistance(0.02f);
            }
            previous = &body;
        }
    }

    void Step() {
        Angle += SPEED / CIRCLE * PhysicsSystem::FIXED_DELTA_TIME;
        Walker->GetTransform().SetPosition({CIRCLE * std::cos(Angle), 0, CIRCLE * std::sin(Angle)});
        System.FixedStep();
    }
};

void BM_RopeStep(benchmark::State& state) {
    auto rig = std::make_unique<RopeRig>();
    for (int i = 0; i < WARM_STEPS; ++i)
        rig->Step();
    for (auto _ : state)
        rig->Step();
    state.counters["links"] = LINKS;
}
BENCHMARK(BM_RopeStep)->Unit(benchmark::kMicrosecond);

}  // namespace
