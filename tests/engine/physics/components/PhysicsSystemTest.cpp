#include "engine/physics/components/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/physics/components/BoxCollider.h"
#include "engine/physics/components/CapsuleCollider.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/physics/components/RopeLink.h"
#include "engine/physics/components/SphereCollider.h"
#include "engine/physics/components/SpringJoint.h"
#include "engine/scene/Scene.h"

namespace engine::physics::components {
namespace {

using core::Quaternion;
using core::Vector3;
using scene::GameObject;

constexpr float FRAME = 1.0f / 60.0f;

class PhysicsSystemTest : public ::testing::Test {
protected:
    PhysicsSystemTest()
        : assets(assets::AssetDatabase::DefaultRoot(), registry), manager(assets, registry) {
        RegisterPhysicsTypes(registry);
    }

    GameObject& Make(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
        GameObject& o = scene->CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // A 40 m floor whose top is at y = 0, sized through the object's scale.
    GameObject& Floor() {
        GameObject& floor = Make("Floor", {0, -0.5f, 0});
        floor.GetTransform().SetLocalScale({40, 1, 40});
        floor.AddComponent<BoxCollider>();
        return floor;
    }
    GameObject& Ball(Vector3 position, float radius = 0.5f, float mass = 1.0f) {
        GameObject& o = Make("Ball", position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        o.AddComponent<Rigidbody>().SetMass(mass);
        return o;
    }
    // An upright character's capsule, standing on its object's origin.
    CapsuleCollider& Capsule(GameObject& o, float radius) {
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        return capsule;
    }
    void Frames(float seconds) {
        for (int i = 0; i < int(std::lround(seconds / FRAME)); ++i)
            physics.Step(FRAME);
    }

    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene* scene = &manager.CreateScene("Test");
    PhysicsSystem physics{manager};
};

TEST_F(PhysicsSystemTest, StepRunsTheFixedStepsTheFrameTimeHolds) {
    EXPECT_EQ(physics.Step(0.05f), 2);  // 0.01 s carried over
    EXPECT_EQ(physics.Step(0.01f), 1);
    EXPECT_EQ(physics.Step(0.019f), 0);
    EXPECT_EQ(physics.Step(0.001f), 1);
    for (int i = 0; i < 10; ++i)  // frames of exactly one step never skip one
        EXPECT_EQ(physics.Step(0.02f), 1);
    EXPECT_EQ(physics.Step(10.0f), PhysicsSystem::MAX_STEPS_PER_FRAME);  // a stall is dropped
    EXPECT_EQ(physics.Step(0.0f), 0);
    EXPECT_THROW(physics.Step(-1.0f), std::invalid_argument);
}

TEST_F(PhysicsSystemTest, DroppedBodiesRestOnScaledLevelGeometryAndMoveTheirTransforms) {
    Floor();
    GameObject& box = Make("Box", {2, 3, 1});
    box.GetTransform().SetLocalScale({2, 1, 2});  // a 2 x 1 x 2 box
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>().SetConstraints(FreezeRotation);
    GameObject& pill = Make("Pill", {-2, 4, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.6f);
    pill.AddComponent<Rigidbody>().SetConstraints(FreezeRotation);
    GameObject& ball = Ball({0, 2, -3}, 0.25f);
    Frames(3.0f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box.GetTransform().Position().x, 2.0f, 0.01f);
    EXPECT_NEAR(pill.GetTransform().Position().y, 0.8f, 0.03f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.03f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.05f);
}

TEST_F(PhysicsSystemTest, VelocityChangeAddsExactlyDvWhateverTheMass) {
    for (float mass : {0.2f, 1.0f, 60.0f}) {
        SCOPED_TRACE(mass);
        GameObject& o = Ball({0, 10, 0}, 0.5f, mass);
        auto* rb = o.GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        // Before the body exists the change is kept...
        rb->AddForce({1, 0, 2}, ForceMode::VelocityChange);
        EXPECT_EQ(rb->Velocity(), Vector3(1, 0, 2));
        physics.FixedStep();
        ASSERT_TRUE(rb->IsSimulated());
        EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
        // ...and once it does, it acts at once.
        Vector3 before = rb->Velocity();
        rb->AddForce({0.5f, -3, 0}, ForceMode::VelocityChange);
        Vector3 dv = rb->Velocity() - before;
        EXPECT_NEAR(dv.x, 0.5f, 1e-5f);
        EXPECT_NEAR(dv.y, -3.0f, 1e-5f);
        EXPECT_NEAR(dv.z, 0.0f, 1e-5f);
        rb->AddForce({mass * 2, 0, 0}, ForceMode::Impulse);
        EXPECT_NEAR(rb->Velocity().x - before.x, 2.5f, 1e-4f);
        scene::Destroy(o);
        manager.EndOfFrame();
    }
}

TEST_F(PhysicsSystemTest, TriggerEnterFiresOncePerEntryOnBothObjects) {
    GameObject& gate = Make("Gate", {0, 0, 0});
    auto& zone = gate.AddComponent<BoxCollider>();
    zone.SetIsTrigger(true);
    zone.SetSize({2, 2, 2});
    GameObject& ball = Ball({-4, 0, 0}, 0.25f);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    std::vector<scene::Component*> gateSaw, ballSaw;
    auto s1 = gate.OnTriggerEnter().Subscribe(
        [&](const scene::TriggerEnterEvent& e) { gateSaw.push_back(e.Collider.Get()); });
    auto s2 = ball.OnTriggerEnter().Subscribe(
        [&](const scene::TriggerEnterEvent& e) { ballSaw.push_back(e.Collider.Get()); });
    rb->SetVelocity({5, 0, 0});
    Frames(2.0f);  // through and out
    ASSERT_EQ(gateSaw.size(), 1u);
    EXPECT_EQ(gateSaw[0], ball.GetComponent<SphereCollider>());
    ASSERT_EQ(ballSaw.size(), 1u);
    EXPECT_EQ(ballSaw[0], &zone);
    EXPECT_NEAR(rb->Velocity().x, 5.0f, 1e-3f);  // a trigger does not push
    rb->SetVelocity({-5, 0, 0});
    Frames(2.0f);  // and back through
    EXPECT_EQ(gateSaw.size(), 2u);

    // A disabled trigger sees nothing; enabled again while the ball sits inside, it reports.
    rb->SetVelocity({0, 0, 0});
    ball.GetTransform().SetPosition({0, 0, 0});
    zone.SetEnabled(false);
    Frames(0.5f);
    EXPECT_EQ(gateSaw.size(), 2u);
    zone.SetEnabled(true);
    Frames(0.1f);
    EXPECT_EQ(gateSaw.size(), 3u);
    s1.Dispose();
    s2.Dispose();
}

TEST_F(PhysicsSystemTest, ATriggerOnABodyIgnoresThatBodyButSeesEverythingElse) {
    Floor();
    GameObject& player = Make("Player", {0, 1, 0});
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(2.0f);
    player.AddComponent<Rigidbody>().SetConstraints(FreezeRotation);
    GameObject& push = Make("PushTrigger", {0, 1, 0.5f}, &player);
    auto& reach = push.AddComponent<SphereCollider>();
    reach.SetIsTrigger(true);
    reach.SetRadius(0.6f);  // overlaps the player's own capsule
    reach.SetEnabled(false);
    GameObject& ball = Ball({0, 0.5f, 3}, 0.4f);
    std::vector<scene::Component*> seen;
    auto sub = push.OnTriggerEnter().Subscribe(
        [&](const scene::TriggerEnterEvent& e) { seen.push_back(e.Collider.Get()); });
    Frames(0.5f);
    reach.SetEnabled(true);  // armed while standing still: only its own body is inside
    Frames(0.3f);
    EXPECT_TRUE(seen.empty());
    player.GetComponent<Rigidbody>()->AddForce({0, 0, 6}, ForceMode::VelocityChange);  // leap
    Frames(0.6f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], ball.GetComponent<SphereCollider>());
    sub.Dispose();
}

TEST_F(PhysicsSystemTest, CollisionEnterCarriesTheOtherObjectItsTagAndTheApproachSpeed) {
    // The target's collider sits on a child, as a model's hit box does.
    GameObject& target = Make("Target", {4, 0, 0});
    target.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& hitBox = Make("HitBox", {4, 0, 0}, &target);
    hitBox.SetTag("Enemy");
    hitBox.AddComponent<BoxCollider>().SetSize({1, 3, 3});
    GameObject& ball = Ball({-2, 0, 0}, 0.3f, 5.0f);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({12, 0, 0});
    std::vector<scene::CollisionEnterEvent> ballSaw, targetSaw, hitBoxSaw;
    auto s1 = ball.OnCollisionEnter().Subscribe(
        [&](const scene::CollisionEnterEvent& e) { ballSaw.push_back(e); });
    auto s2 = target.OnCollisionEnter().Subscribe(
        [&](const scene::CollisionEnterEvent& e) { targetSaw.push_back(e); });
    auto s3 = hitBox.OnCollisionEnter().Subscribe(
        [&](const scene::CollisionEnterEvent& e) { hitBoxSaw.push_back(e); });
    Frames(1.0f);
    ASSERT_EQ(ballSaw.size(), 1u);
    EXPECT_EQ(ballSaw[0].Other.Get(), &hitBox);
    EXPECT_EQ(ballSaw[0].OtherTag, "Enemy");
    EXPECT_NEAR(ballSaw[0].RelativeVelocity.Magnitude(), 12.0f, 0.25f);
    EXPECT_LT(ballSaw[0].RelativeVelocity.x, 0.0f);  // the target comes at the ball
    // The hit box and its body's object both hear of it, with the ball as the other.
    ASSERT_EQ(hitBoxSaw.size(), 1u);
    ASSERT_EQ(targetSaw.size(), 1u);
    EXPECT_EQ(targetSaw[0].Other.Get(), &ball);
    EXPECT_EQ(targetSaw[0].OtherTag, "Untagged");
    EXPECT_GT(targetSaw[0].RelativeVelocity.x, 0.0f);
    // The kinematic target was not moved.
    EXPECT_EQ(target.GetTransform().Position(), Vector3(4, 0, 0));
    s1.Dispose();
    s2.Dispose();
    s3.Dispose();
}

TEST_F(PhysicsSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Floor();
    GameObject& a = Ball({-3, 1, 0});
    GameObject& b = Ball({3, 1, 0});
    int heard = 0;
    auto s1 = a.OnCollisionEnter().Subscribe(
        [&](const scene::CollisionEnterEvent&) { throw std::runtime_error("boom"); });
    auto s2 = b.OnCollisionEnter().Subscribe([&](const scene::CollisionEnterEvent&) { ++heard; });
    core::LogCapture log;
    Frames(1.0f);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "boom"));
    s1.Dispose();
    s2.Dispose();
}

TEST_F(PhysicsSystemTest, TransformsMovedByCodeMoveTheirBodies) {
    Floor();
    GameObject& ball = Ball({0, 0.5f, 0});
    Frames(0.5f);
    // Dynamic: a teleport.
    ball.GetTransform().SetPosition({5, 3, 5});
    physics.FixedStep();
    EXPECT_NEAR(ball.GetTransform().Position().x, 5.0f, 1e-3f);
    EXPECT_LT(ball.GetTransform().Position().y, 3.0f);
    EXPECT_GT(ball.GetTransform().Position().y, 2.9f);

    // Kinematic: follows and pushes.
    GameObject& pusher = Make("Pusher", {-4, 0.5f, -6});
    pusher.AddComponent<BoxCollider>();
    pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& crate = Make("Crate", {0, 0.5f, -6});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>().SetMass(4);
    Frames(0.2f);
    for (int i = 1; i <= 100; ++i) {
        pusher.GetTransform().SetPosition({-4 + 0.05f * float(i), 0.5f, -6});
        physics.FixedStep();
    }
    EXPECT_NEAR(pusher.GetTransform().Position().x, 1.0f, 1e-5f);
    EXPECT_GT(crate.GetTransform().Position().x, 1.9f);

    // Placed far away in one go (as the character at the death scene), a kinematic body
    // teleports: the crate beside its new place is not struck.
    pusher.GetTransform().SetPosition({crate.GetTransform().Position().x - 10, 0.5f, -6});
    Frames(1.0f);  // the crate slides to rest
    float crateX = crate.GetTransform().Position().x;
    pusher.GetTransform().SetPosition({crateX - 0.98f, 0.5f, -6});
    physics.FixedStep();
    EXPECT_LT(crate.GetComponent<Rigidbody>()->Velocity().Magnitude(), 1.0f);
    Frames(0.5f);
    EXPECT_NEAR(crate.GetTransform().Position().x, crateX, 0.1f);
}

// Static colliders are not looked at every step: the system hears of a move (of the
// collider's object or an ancestor) or an edit of the shape through the transforms it watches.
TEST_F(PhysicsSystemTest, StaticCollidersFollowMovesOfTheirAncestorsAndShapeEdits) {
    Floor();
    GameObject& shelf = Make("Shelf", {0, 0, 0});
    GameObject& plank = Make("Plank", {0, 1, 0}, &shelf);
    auto& box = plank.AddComponent<BoxCollider>();
    box.SetSize({2, 0.2f, 2});
    physics.FixedStep();
    auto bodyAt = [&] { return physics.World().GetPosition(physics.BodyOf(box)); };
    EXPECT_NEAR(bodyAt().y, 1.0f, 1e-5f);

    // Moved through the parent only: the plank's body goes with it.
    shelf.GetTransform().SetPosition({3, 0.5f, 0});
    physics.FixedStep();
    EXPECT_NEAR(bodyAt().x, 3.0f, 1e-5f);
    EXPECT_NEAR(bodyAt().y, 1.5f, 1e-5f);
    shelf.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    plank.GetTransform().SetLocalPosition({1, 1, 0});
    physics.FixedStep();
    EXPECT_NEAR(bodyAt().z, -1.0f, 1e-4f);

    // Thickened at run time: a ball dropped on it rests on the new top.
    plank.GetTransform().SetLocalPosition({0, 1, 0});
    box.SetSize({2, 1.2f, 2});
    GameObject& ball = Ball({3, 4, 0}, 0.25f);
    Frames(2.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 2.35f, 0.03f);

    // Made a child of a body's object, the plank becomes part of that body and falls with it.
    GameObject& crate = Make("Crate", {10, 4, 0});
    crate.AddComponent<Rigidbody>();
    const float before = plank.GetTransform().Position().y;
    plank.GetTransform().SetParent(&crate.GetTransform());
    Frames(0.5f);
    EXPECT_LT(plank.GetTransform().Position().y, before - 0.2f);
}

// A lone capsule placed off its object's origin is simulated without a compound: the object
// still reads its own origin back, rests where its shape touches the floor, and the body is
// found at the object's place.
TEST_F(PhysicsSystemTest, AnOffsetColliderKeepsItsObjectAtTheObjectsOrigin) {
    Floor();
    GameObject& walker = Make("Walker", {1, 3, 2});
    auto& capsule = Capsule(walker, 0.4f);
    walker.AddComponent<Rigidbody>().SetConstraints(FreezeRotation);
    Frames(2.0f);
    EXPECT_NEAR(walker.GetTransform().Position().y, 0.0f, 0.03f);
    EXPECT_NEAR(walker.GetTransform().Position().x, 1.0f, 1e-3f);
    world::BodyHandle h = physics.BodyOf(capsule);
    ASSERT_TRUE(physics.World().IsValid(h));
    EXPECT_NEAR(physics.World().GetPosition(h).y, walker.GetTransform().Position().y, 1e-4f);

    // Moved by code, the body goes where the object is put; resized, the object stays put.
    walker.GetTransform().SetPosition({-3, 0.5f, 0});
    physics.FixedStep();
    EXPECT_NEAR(walker.GetTransform().Position().x, -3.0f, 1e-3f);
    capsule.SetCenter({0, 1.4f, 0});
    capsule.SetHeight(2.8f);
    Frames(1.5f);
    EXPECT_NEAR(walker.GetTransform().Position().y, 0.0f, 0.03f);
    EXPECT_NEAR(walker.GetTransform().Position().x, -3.0f, 1e-3f);
}

// Only awake bodies are written back; a body asleep on the floor still answers a move by code.
TEST_F(PhysicsSystemTest, ASleepingBodyStillAnswersAMoveByCode) {
    Floor();
    GameObject& ball = Ball({0, 0.5f, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    world::BodyHandle h = physics.BodyOf(*ball.GetComponent<SphereCollider>());
    for (int i = 0; i < 1000 && (h.IsNull() || physics.World().IsAwake(h)); ++i) {
        physics.FixedStep();
        h = physics.BodyOf(*ball.GetComponent<SphereCollider>());
    }
    ASSERT_FALSE(physics.World().IsAwake(h)) << "the resting ball never fell asleep";
    ball.GetTransform().SetPosition({3, 2, 0});
    physics.FixedStep();
    EXPECT_NEAR(ball.GetTransform().Position().x, 3.0f, 1e-3f);
    EXPECT_LT(ball.GetTransform().Position().y, 2.0f) << "woken, it falls again";
    EXPECT_LT(rb->Velocity().y, 0.0f);
}

// A body is synced again only when something its pose or shapes are read from changed. Each
// change below is made to a crate at rest (asleep, so the step writes nothing back to it) and
// must reach the simulation: the crate's own transform, an ancestor without a body, the
// object under it that carries its collider, and the collider's own size and centre.
TEST_F(PhysicsSystemTest, EveryChangeABodyIsReadFromReachesTheSimulation) {
    struct Crate {
        GameObject* Holder;
        GameObject* Body;
        GameObject* Lid;
        BoxCollider* Box;
    };
    struct Case {
        const char* What;
        void (*Change)(Crate&);
        Vector3 Expected;  // the crate's object at rest afterwards, from its holder's start
    };
    const Case cases[] = {
        {"its own transform",
         [](Crate& c) {
             c.Body->GetTransform().SetLocalPosition({2, 0.5f, 0});
         },
         {2, 0.5f, 0}},
        {"an ancestor",
         [](Crate& c) {
             c.Holder->GetTransform().Translate({0, 0, 3});
         },
         {0, 0.5f, 3}},
        {"its collider's object",
         [](Crate& c) {
             c.Lid->GetTransform().SetLocalPosition({0, 1, 0});
         },
         {0, -0.5f, 0}},
        {"the collider's size",
         [](Crate& c) {
             c.Box->SetSize({1, 3, 1});
         },
         {0, 1.5f, 0}},
        {"the collider's centre",
         [](Crate& c) {
             c.Box->SetCenter({0, 1, 0});
         },
         {0, -0.5f, 0}},
    };
    Floor();
    std::vector<Crate> crates;
    auto startX = [](std::size_t i) { return -15.0f + 7.0f * float(i); };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float x = startX(i);
        Crate c;
        c.Holder = &Make("Holder", {x, 0, 0});
        c.Body = &Make("Crate", {x, 0.5f, 0}, c.Holder);
        c.Body->AddComponent<Rigidbody>();
        c.Lid = &Make("Lid", {x, 0.5f, 0}, c.Body);
        c.Box = &c.Lid->AddComponent<BoxCollider>();
        crates.push_back(c);
    }
    auto asleep = [&] {
        for (const Crate& c : crates) {
            world::BodyHandle h = physics.BodyOf(*c.Box);
            if (h.IsNull() || physics.World().IsAwake(h))
                return false;
        }
        return true;
    };
    for (int i = 0; i < 2000 && !asleep(); ++i)
        physics.FixedStep();
    ASSERT_TRUE(asleep()) << "the crates never came to rest";
    for (std::size_t i = 0; i < crates.size(); ++i) {
        cases[i].Change(crates[i]);
        // Woken by code that moves nothing (a body that slept for seconds and is only
        // reshaped would nod off again before it could settle).
        crates[i].Body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    }
    Frames(2.0f);
    for (std::size_t i = 0; i < crates.size(); ++i) {
        const Crate& c = crates[i];
        Vector3 at = c.Body->GetTransform().Position() - Vector3{startX(i), 0, 0};
        EXPECT_NEAR(at.x, cases[i].Expected.x, 0.02f) << cases[i].What;
        EXPECT_NEAR(at.y, cases[i].Expected.y, 0.02f) << cases[i].What;
        EXPECT_NEAR(at.z, cases[i].Expected.z, 0.02f) << cases[i].What;
    }
}

// Two characters placed half inside each other on the floor: in one group they stay as placed,
// and out of it (changed while simulated) the contact pushes them apart.
TEST_F(PhysicsSystemTest, CharactersOfOneCollisionGroupStandInsideEachOther) {
    Floor();
    std::vector<Rigidbody*> bodies;
    for (float x : {0.0f, 0.4f}) {
        GameObject& o = Make("Character", {x, 0, 0});
        Capsule(o, 0.4f);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetConstraints(FreezeRotation);
        rb.SetCollisionGroup(7);
        bodies.push_back(&rb);
    }
    auto gap = [&] {
        return bodies[1]->GetTransform().Position().x - bodies[0]->GetTransform().Position().x;
    };
    Frames(0.5f);
    EXPECT_NEAR(gap(), 0.4f, 1e-3f);
    bodies[1]->SetCollisionGroup(0);
    EXPECT_EQ(bodies[1]->CollisionGroup(), 0);
    Frames(0.5f);
    EXPECT_GT(gap(), 0.75f);
}

// Rope joints kept under the ball's object are bodies of their own: the ball's motion must
// not carry them along, while moving the whole group by code still moves them all.
class BodiesUnderABodyTest : public PhysicsSystemTest {
protected:
    BodiesUnderABodyTest() {
        GameObject& o = Ball({0, 0, 0}, 0.3f, 5.0f);
        ball = &o;
        rb = o.GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        for (int i = 0; i < 6; ++i) {
            GameObject& joint = Make("RopeJoint", {0, 1.0f + float(i), 0}, &o);
            joint.AddComponent<SphereCollider>().SetRadius(0.1f);
            joint.AddComponent<Rigidbody>().SetUseGravity(false);
            joints.push_back(&joint);
        }
    }
    void ExpectJointsWhereTheyWere() {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(joints[std::size_t(i)]->GetTransform().Position().x, 0.0f, 1e-4f);
            EXPECT_NEAR(joints[std::size_t(i)]->GetTransform().Position().y, 1.0f + float(i),
                        1e-4f);
        }
    }
    GameObject* ball = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<GameObject*> joints;
};

TEST_F(BodiesUnderABodyTest, TheyMoveOnTheirOwnAndAMoveByCodeTakesThemAlong) {
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 50; ++i)
        physics.FixedStep();
    EXPECT_NEAR(ball->GetTransform().Position().x, 1.0f, 1e-3f);
    ExpectJointsWhereTheyWere();
    rb->SetVelocity(Vector3::Zero());
    ball->GetTransform().SetPosition({1, 0, 10});  // a move by code takes the children along
    physics.FixedStep();
    EXPECT_NEAR(joints[0]->GetTransform().Position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(joints[0]->GetTransform().Position().x, 0.0f, 1e-3f);
}

// Sleeping bodies are not written back, but one under a written body is carried by that write
// and must be put back where the simulation has it.
TEST_F(BodiesUnderABodyTest, SleepingOnesStayPutWhileTheBodyAboveThemMoves) {
    physics.FixedStep();
    world::BodyHandle first = physics.BodyOf(*joints[0]->GetComponent<SphereCollider>());
    ASSERT_FALSE(first.IsNull());
    for (int i = 0; i < 1000 && physics.World().IsAwake(first); ++i)
        physics.FixedStep();
    ASSERT_FALSE(physics.World().IsAwake(first)) << "the still joint never fell asleep";
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 50; ++i)
        physics.FixedStep();
    EXPECT_NEAR(ball->GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_FALSE(physics.World().IsAwake(first)) << "nothing touched the joint";
    ExpectJointsWhereTheyWere();
}

TEST_F(PhysicsSystemTest, KinematicSwitchesAndDisablingTakeEffectAtRunTime) {
    GameObject& floor = Floor();
    GameObject& ball = Ball({0, 3, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Frames(0.5f);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 3.0f);
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
    rb->SetIsKinematic(false);
    Frames(1.5f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);

    // The floor's collider goes: the ball falls through where it was.
    floor.GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(0.5f);
    EXPECT_LT(ball.GetTransform().Position().y, -0.3f);

    // A disabled body stops being simulated and keeps its place.
    rb->SetEnabled(false);
    Frames(0.1f);
    EXPECT_FALSE(rb->IsSimulated());
    float y = ball.GetTransform().Position().y;
    Frames(0.5f);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, y);

    // Destroying the object removes its body.
    rb->SetEnabled(true);
    Frames(0.1f);
    EXPECT_TRUE(rb->IsSimulated());
    std::size_t before = physics.World().BodyCount();
    scene::Destroy(ball);
    manager.EndOfFrame();
    Frames(0.1f);
    EXPECT_EQ(physics.World().BodyCount(), before - 1);
}

TEST_F(PhysicsSystemTest, SpringJointHoldsTheBallAndCanBeReconnected) {
    GameObject& player = Make("Player", {0, 0, 0});
    player.AddComponent<SphereCollider>().SetRadius(0.3f);
    player.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& other = Make("Other", {0, 0, 20});
    other.GetTransform().SetLocalScale({1, 6, 1});  // anchors are local, so they scale too
    other.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& ball = Ball({1.5f, 0, 0}, 0.4f, 8.0f);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(0.5f);
    auto& joint = ball.AddComponent<SpringJoint>();
    joint.SetConnectedBody(player.GetComponent<Rigidbody>());
    joint.SetSpring(3000);
    joint.SetDamper(80);
    joint.SetMaxDistance(2.0f);

    physics.FixedStep();
    rb->AddForce({50, 0, 10}, ForceMode::VelocityChange);  // a hard pull away
    Frames(3.0f);
    EXPECT_LT(Vector3::Distance(ball.GetTransform().Position(), {0, 0, 0}), 2.0f + 0.05f);

    joint.SetConnectedBody(other.GetComponent<Rigidbody>());
    joint.SetConnectedAnchor({0, 1, 0});
    Frames(8.0f);
    float farthest = 0;  // over a further second, as the ball may still swing round
    for (int i = 0; i < 60; ++i) {
        physics.Step(FRAME);
        farthest =
            std::max(farthest, Vector3::Distance(ball.GetTransform().Position(), {0, 6, 20}));
    }
    EXPECT_LT(farthest, 2.0f + 0.05f);
}

TEST_F(PhysicsSystemTest, RopeLinksMeasuredAtCreationHoldTheirLength) {
    GameObject& anchor = Make("Shackle", {0, 5, 0});
    anchor.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject* previous = &anchor;
    std::vector<GameObject*> chain{&anchor};
    for (int i = 1; i <= 6; ++i) {
        GameObject& link = Ball({0.3f * float(i), 5, 0}, 0.05f, 0.5f);
        link.AddComponent<RopeLink>().SetConnectedBody(previous->GetComponent<Rigidbody>());
        previous = &link;
        chain.push_back(&link);
    }
    GameObject& ball = Ball({0.3f * 7, 5, 0}, 0.3f, 4.0f);
    ball.AddComponent<RopeLink>().SetConnectedBody(previous->GetComponent<Rigidbody>());
    chain.push_back(&ball);
    float worst = 0;
    for (int i = 0; i < 200; ++i) {  // the rope falls, swings and is yanked sideways
        if (i > 100)
            anchor.GetTransform().SetPosition({0, 5, 0.04f * float(i - 100)});
        physics.FixedStep();
        for (std::size_t n = 1; n < chain.size(); ++n)
            worst = std::max(worst, Vector3::Distance(chain[n - 1]->GetTransform().Position(),
                                                      chain[n]->GetTransform().Position()));
    }
    EXPECT_LT(worst, 0.3f * 1.1f);
    EXPECT_LT(ball.GetTransform().Position().y, 5.0f - 1.0f);  // it did fall and hang
}

// The arrangement a level builds: a walking character whose ball follows on a spring joint,
// with a rope of light, weightless linked bodies kept under the ball's object, its last joint
// held at the character's shackle by a second, stiff spring. The character walks, turns,
// leaps toward the ball and launches it, all at the fixed 50 Hz step; the rope must neither
// explode nor visibly stretch.
TEST_F(PhysicsSystemTest, BallOnARopeBehindAWalkingCharacterStaysStable) {
    Floor();
    GameObject& player = Make("Player", {0, 0, 0});
    Capsule(player, 0.35f);
    auto& body = player.AddComponent<Rigidbody>();
    body.SetMass(3);
    body.SetDrag(7);
    body.SetConstraints(FreezeRotation);
    const Vector3 shackle = {0, 0.85f, 0};  // in the character's local space

    GameObject& ball = Ball({0, 0.6f, -2.5f}, 0.6f, 3.0f);
    auto* ballBody = ball.GetComponent<Rigidbody>();
    ballBody->SetDrag(0.5f);
    ballBody->SetAngularDrag(0.5f);
    ballBody->SetConstraints(FreezeRotation);
    auto& leash = ball.AddComponent<SpringJoint>();
    leash.SetConnectedBody(&body);
    leash.SetSpring(90);
    leash.SetDamper(2);
    const float MAX_DISTANCE = 2.6f;
    leash.SetMaxDistance(MAX_DISTANCE);

    const int LINKS = 7;
    const float SEGMENT = 0.42f;
    const Vector3 from = ball.GetTransform().Position(), to = shackle;
    std::vector<GameObject*> rope{&ball};
    for (int i = 1; i <= LINKS; ++i) {
        GameObject& joint = Make("RopeLink", from + (to - from) * (float(i) / float(LINKS)), &ball);
        auto& link = joint.AddComponent<Rigidbody>();
        link.SetMass(0.05f);
        link.SetDrag(3);
        link.SetAngularDrag(1);
        link.SetUseGravity(false);
        link.SetConstraints(FreezeRotation);
        auto& segment = joint.AddComponent<RopeLink>();
        segment.SetConnectedBody(rope.back()->GetComponent<Rigidbody>());
        segment.SetLength(SEGMENT);
        rope.push_back(&joint);
    }
    auto& ropeEnd = rope.back()->AddComponent<SpringJoint>();
    ropeEnd.SetConnectedBody(&body);
    ropeEnd.SetConnectedAnchor(shackle);
    ropeEnd.SetSpring(400);
    ropeEnd.SetDamper(4);
    ropeEnd.SetMaxDistance(0.02f);

    float worstStretch = 0, worstSpeed = 0, highestPlayer = 0, worstEnd = 0;
    auto frame = [&](Vector3 walk) {
        if (!(walk == Vector3::Zero()))
            body.AddForce(walk, ForceMode::VelocityChange);
        physics.Step(FRAME);
        for (std::size_t n = 1; n < rope.size(); ++n)
            worstStretch =
                std::max(worstStretch, Vector3::Distance(rope[n - 1]->GetTransform().Position(),
                                                         rope[n]->GetTransform().Position()));
        for (GameObject* o : rope)
            worstSpeed = std::max(worstSpeed, o->GetComponent<Rigidbody>()->Velocity().Magnitude());
        highestPlayer = std::max(highestPlayer, player.GetTransform().Position().y);
        worstEnd =
            std::max(worstEnd, Vector3::Distance(rope.back()->GetTransform().Position(),
                                                 player.GetTransform().TransformPoint(shackle)));
    };
    auto leashLength = [&] {
        return Vector3::Distance(ball.GetTransform().Position(), player.GetTransform().Position());
    };
    for (int i = 0; i < 120; ++i)  // two seconds forward at about 4 m/s
        frame({0, 0, 0.45f});
    EXPECT_LT(leashLength(), MAX_DISTANCE + 0.5f);  // the ball is dragged along behind
    EXPECT_GT(ball.GetTransform().Position().z, 0.5f);
    for (int i = 0; i < 60; ++i)  // a sharp turn to the right
        frame({0.45f, 0, 0});
    EXPECT_LT(worstEnd, 0.3f);  // walking keeps the rope on the shackle
    // The leap toward the ball (stronger the farther it is) and, a moment later, the launch
    // away from the character along the line recorded when the finger was lifted.
    Vector3 toBall = ball.GetTransform().Position() - player.GetTransform().Position();
    toBall.y = 0;
    body.AddForce(toBall * 6.0f, ForceMode::VelocityChange);
    for (int i = 0; i < 9; ++i)
        frame(Vector3::Zero());
    ballBody->AddForce(toBall * 6.5f, ForceMode::VelocityChange);
    float launched = ballBody->Velocity().Magnitude();
    EXPECT_GT(launched, 10.0f);
    for (int i = 0; i < 240; ++i)
        frame(Vector3::Zero());

    for (GameObject* o : rope) {
        Vector3 p = o->GetTransform().Position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_LT(worstStretch, SEGMENT * 1.1f);  // no segment visibly longer than its length
    EXPECT_LT(worstSpeed, 2.0f * launched);   // the rope whips, but pumps in no energy
    // The launch stretches the rope end's spring for a moment, and it pulls back.
    EXPECT_LT(worstEnd, 1.5f);
    EXPECT_LT(Vector3::Distance(rope.back()->GetTransform().Position(),
                                player.GetTransform().TransformPoint(shackle)),
              0.1f);
    EXPECT_LT(highestPlayer, 0.3f);                  // and never flings the character up
    EXPECT_LT(leashLength(), MAX_DISTANCE + 0.05f);  // after the launch the ball is caught
    EXPECT_LT(ballBody->Velocity().Magnitude(), 1.0f);
}

TEST_F(PhysicsSystemTest, BadSettingsAreLoggedWithTheObjectAndLeaveTheRestRunning) {
    Floor();
    GameObject& group = Make("Group", {0, 0, 0});
    GameObject& bad = Make("Flat", {0, 2, 0}, &group);
    bad.AddComponent<BoxCollider>().SetSize({1, 0, 1});
    bad.AddComponent<Rigidbody>();
    GameObject& good = Ball({3, 2, 0});
    core::LogCapture log;
    Frames(1.0f);
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "Group/Flat"));
    EXPECT_EQ(log.Texts(core::LogLevel::Error).size(), 1u);  // once, not every step
    EXPECT_FALSE(bad.GetComponent<Rigidbody>()->IsSimulated());
    EXPECT_LT(good.GetTransform().Position().y, 1.0f);

    // A joint needs a body on its own object.
    log.Clear();
    Make("Hook", {0, 5, 0}, &group)
        .AddComponent<SpringJoint>()
        .SetConnectedBody(good.GetComponent<Rigidbody>());
    Frames(0.5f);
    EXPECT_EQ(log.Texts(core::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "Group/Hook: SpringJoint needs a Rigidbody"));
}

TEST_F(PhysicsSystemTest, TypesAreRegisteredWithTheirFields) {
    struct Case {
        const char* type;
        const char* field;
    };
    const Case cases[] = {
        {"Rigidbody", "_mass"},
        {"Rigidbody", "_isKinematic"},
        {"Rigidbody", "_constraints"},
        {"Rigidbody", "_collisionGroup"},
        {"BoxCollider", "_size"},
        {"BoxCollider", "_isTrigger"},
        {"SphereCollider", "_radius"},
        {"CapsuleCollider", "_direction"},
        {"SpringJoint", "_connectedBody"},
        {"SpringJoint", "_maxDistance"},
        {"RopeLink", "_length"},
    };
    for (const auto& c : cases) {
        const assets::TypeInfo* info = registry.Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_NE(info->FindField(c.field), nullptr) << c.type << "." << c.field;
    }
}

// The same scene and the same scripted pushes give the same trace, bit for bit.
TEST(PhysicsSystemDeterminismTest, TheSameScriptGivesTheSameTrace) {
    auto run = [] {
        assets::TypeRegistry registry;
        RegisterPhysicsTypes(registry);
        assets::AssetDatabase assets(assets::AssetDatabase::DefaultRoot(), registry);
        scene::SceneManager manager(assets, registry);
        scene::Scene& level = manager.CreateScene("Trace");
        PhysicsSystem physics(manager);
        auto& floor = level.CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.GetTransform().SetLocalScale({20, 1, 20});
        floor.AddComponent<BoxCollider>();
        std::vector<scene::GameObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            auto& o = level.CreateGameObject("Body");
            o.GetTransform().SetPosition(
                {float(i % 4) - 1.5f, 1.0f + float(i / 4), 0.1f * float(i)});
            if (i % 2)
                o.AddComponent<SphereCollider>().SetRadius(0.4f);
            else
                o.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
            o.AddComponent<Rigidbody>();
            bodies.push_back(&o);
        }
        std::vector<Vector3> trace;
        for (int step = 0; step < 150; ++step) {
            if (step % 30 == 0)
                bodies[std::size_t(step / 30)]->GetComponent<Rigidbody>()->AddForce(
                    {3, 4, -2}, ForceMode::VelocityChange);
            physics.FixedStep();
            for (auto* o : bodies)
                trace.push_back(o->GetTransform().Position());
        }
        return trace;
    };
    std::vector<Vector3> first = run();
    std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "at sample " << i;
}

}  // namespace
}  // namespace engine::physics::components
