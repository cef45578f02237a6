/*
 * Checks the physics world through its public interface: each test builds a small scene in its own
 * PhysicsWorld, advances it in fixed steps and compares poses, velocities and events with values
 * worked out by hand. The helpers at the top describe shapes and bodies, and Simulate runs a scene
 * for a given time. Bodies and joints are reached through the handles the world returned. The
 * event lists describe the latest step, so tests that count touches step one at a time and read
 * the lists after each step.
 */
#include "engine/physics/world/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace engine::physics::world;

// The loops below rely on this being 0.02 s: they take 50 steps as one second and 250 as five.
constexpr float DT = PhysicsWorld::FIXED_TIME_STEP;

// Takes half sizes, so Box({20, 0.5f, 20}) is 40 m by 1 m by 40 m. The centre is an offset within
// the body.
ShapeDef Box(Vector3 half, Vector3 center = Vector3::Zero()) {
    ShapeDef s;
    s.Type = ShapeType::Box;
    s.HalfExtents = half;
    s.Center = center;
    return s;
}
ShapeDef Sphere(float radius) {
    ShapeDef s;
    s.Type = ShapeType::Sphere;
    s.Radius = radius;
    return s;
}
// Height is the full length with both round caps. Capsule(0.25f, 1.5f) therefore rests upright
// with its centre at 1.5 / 2 = 0.75, and a height below twice the radius is refused by CreateBody.
ShapeDef Capsule(float radius, float height) {
    ShapeDef s;
    s.Type = ShapeType::Capsule;
    s.Radius = radius;
    s.Height = height;
    return s;
}

// A 40 m square floor whose top face is at y = 0.
BodyHandle Ground(PhysicsWorld& w) {
    BodyDef d;
    d.Type = BodyType::Static;
    // The slab is 1 m thick, so its centre lies half of that below the floor's face: -0.5 + 0.5 =
    // 0.
    d.Position = {0, -0.5f, 0};
    d.Shapes = {Box({20, 0.5f, 20})};
    return w.CreateBody(d);
}

// Leaves Type at the BodyDef default, which the tests need to be Dynamic. Gravity is also on by
// default, so a scene that must not fall has to clear UseGravity.
BodyDef Dynamic(Vector3 position, ShapeDef shape, float mass = 1.0f) {
    BodyDef d;
    d.Position = position;
    d.Mass = mass;
    d.Shapes = {shape};
    return d;
}

// Steps the world without looking at its events. A caller that reads an event list afterwards sees
// what the last step left there, and touches from earlier steps are gone.
void Simulate(PhysicsWorld& w, float seconds) {
    // Rounds instead of truncating, because a float quotient may land just under the whole number
    // and lose a step. Half a second gives 0.5 / 0.02 = 25 steps.
    int steps = int(std::lround(seconds / DT));
    for (int i = 0; i < steps; ++i)
        w.Step(DT);
}

// Drops three shapes from y = 3 and checks height, sideways drift and leftover speed. The longest
// fall, the sphere's 2.7 m, takes about 0.74 s, so three seconds leave more than two for settling.
TEST(PhysicsWorldTest, BodiesDroppedOnAPlaneComeToRestOnIt) {
    struct Case {
        const char* name;
        ShapeDef shape;
        float restY;  // centre height when resting on the floor
    };
    const Case cases[] = {
        {"box", Box({0.5f, 0.5f, 0.5f}), 0.5f},
        {"sphere", Sphere(0.3f), 0.3f},
        {"upright capsule", Capsule(0.25f, 1.5f), 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Ground(w);
        BodyDef d = Dynamic({1, 3, -2}, c.shape, 2.0f);
        d.Constraints = Freeze::ROTATION;  // keep the capsule upright
        BodyHandle b = w.CreateBody(d);
        Simulate(w, 3.0f);
        Vector3 p = w.GetPosition(b);
        // The 3 cm margin leaves room for the small overlap or gap a contact solver may keep
        // between resting bodies.
        EXPECT_NEAR(p.y, c.restY, 0.03f);
        EXPECT_NEAR(p.x, 1.0f, 0.01f);
        EXPECT_NEAR(p.z, -2.0f, 0.01f);
        EXPECT_LT(w.GetVelocity(b).Magnitude(), 0.05f);
    }
}

// Tests the four modes against three masses. The two flags give the expected change: divide by
// mass or not, multiply by DT or not. For Force at mass 75, the x part is 3 / 75 * 0.02 = 0.0008.
TEST(PhysicsWorldTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        bool spreadOverStep;  // the change shows only after the next step
        bool scaledByMass;
    };
    const Case modes[] = {
        {ForceMode::VelocityChange, false, false},
        {ForceMode::Impulse, false, true},
        {ForceMode::Acceleration, true, false},
        {ForceMode::Force, true, true},
    };
    const Vector3 push{3.0f, -1.5f, 2.0f};
    for (const auto& m : modes) {
        for (float mass : {0.1f, 1.0f, 75.0f}) {
            SCOPED_TRACE("mode " + std::to_string(int(m.mode)) + " mass " + std::to_string(mass));
            PhysicsWorld w;
            BodyDef d = Dynamic({0, 10, 0}, Sphere(0.5f), mass);
            // With gravity on, the step taken for the two spread modes would add -9.81 * 0.02,
            // about -0.196, to y and hide the effect of the push.
            d.UseGravity = false;
            d.AngularDrag = 0;
            BodyHandle b = w.CreateBody(d);
            // Starting from a velocity other than zero shows that a push is added to the motion
            // and does not replace it.
            const Vector3 v0{1.0f, 0.5f, -2.0f};
            w.SetVelocity(b, v0);
            w.AddForce(b, push, m.mode);
            Vector3 expected = m.scaledByMass ? push / mass : push;
            if (m.spreadOverStep) {
                // A spread mode must leave the velocity exactly as it was until the world steps,
                // so this check has to come before Step.
                EXPECT_EQ(w.GetVelocity(b), v0);
                w.Step(DT);
                expected *= DT;
            }
            Vector3 dv = w.GetVelocity(b) - v0;
            // The tolerance grows with large results, where float rounding is larger. An impulse
            // at mass 0.1 gives 3 / 0.1 = 30 and a margin of 0.003, while results below 1 keep the
            // fixed 0.0001.
            EXPECT_NEAR(dv.x, expected.x, 1e-4f * std::max(1.0f, std::fabs(expected.x)));
            EXPECT_NEAR(dv.y, expected.y, 1e-4f * std::max(1.0f, std::fabs(expected.y)));
            EXPECT_NEAR(dv.z, expected.z, 1e-4f * std::max(1.0f, std::fabs(expected.z)));
        }
    }
}

TEST(PhysicsWorldTest, ForcesAreConsumedByOneStep) {
    PhysicsWorld w;
    BodyDef d = Dynamic({0, 0, 0}, Sphere(0.5f), 2.0f);
    d.UseGravity = false;
    BodyHandle b = w.CreateBody(d);
    w.AddForce(b, {10, 0, 0}, ForceMode::Force);
    w.Step(DT);
    w.Step(DT);
    EXPECT_NEAR(w.GetVelocity(b).x, 10.0f / 2.0f * DT, 1e-5f);
}

TEST(PhysicsWorldTest, DragAndGravitySwitchShapeTheMotion) {
    PhysicsWorld w;
    BodyDef d = Dynamic({0, 50, 0}, Sphere(0.5f));
    d.UseGravity = false;
    d.Drag = 2.0f;
    BodyHandle b = w.CreateBody(d);
    w.SetVelocity(b, {4, 0, 0});
    Simulate(w, 1.0f);
    // Drag divides the velocity by 1 + drag * DT in each step. Over 50 steps that is 4 / 1.04^50,
    // about 0.563, which differs from the continuous 4 * exp(-2), about 0.541, by more than the
    // margin.
    EXPECT_NEAR(w.GetVelocity(b).x, 4.0f / std::pow(1.0f + 2.0f * DT, 50.0f), 1e-3f);
    EXPECT_FLOAT_EQ(w.GetPosition(b).y, 50.0f);

    // Drag must be cleared before the fall is measured, or it would hold the speed below 9.81.
    // Without it, 50 steps of 9.81 * 0.02 add up to 9.81 m/s.
    w.SetDrag(b, 0);
    w.SetUseGravity(b, true);
    w.SetVelocity(b, {0, 0, 0});
    Simulate(w, 1.0f);
    EXPECT_NEAR(w.GetVelocity(b).y, -9.81f, 1e-3f);
    EXPECT_TRUE(w.GetUseGravity(b));
}

TEST(PhysicsWorldTest, FrozenAxesStayPut) {
    PhysicsWorld w;
    BodyDef d = Dynamic({0, 5, 0}, Box({0.5f, 0.5f, 0.5f}));
    d.Constraints = Freeze::POSITION_Y | Freeze::ROTATION;
    BodyHandle b = w.CreateBody(d);
    w.AddForce(b, {2, 7, 0}, ForceMode::VelocityChange);
    w.SetAngularVelocity(b, {3, 3, 3});
    // Frozen components are dropped as soon as a velocity is written, before any step: the push of
    // (2, 7, 0) reads back as (2, 0, 0), and the spin as zero.
    EXPECT_EQ(w.GetVelocity(b), Vector3(2, 0, 0));
    EXPECT_EQ(w.GetAngularVelocity(b), Vector3(0, 0, 0));
    Simulate(w, 1.0f);
    // Gravity is still on for this body, so an unchanged height shows that the freeze holds
    // against gravity as well as against the push.
    EXPECT_FLOAT_EQ(w.GetPosition(b).y, 5.0f);
    EXPECT_NEAR(w.GetPosition(b).x, 2.0f, 1e-3f);
    EXPECT_LT(engine::core::Quaternion::Angle(w.GetRotation(b), Quaternion::Identity()), 0.01f);

    // Unfreezing lets gravity act again.
    w.SetConstraints(b, Freeze::NONE);
    // Half a second of free fall covers about 1.25 m, which takes the body from 5 to below the
    // limit of 4.
    Simulate(w, 0.5f);
    EXPECT_LT(w.GetPosition(b).y, 4.0f);
}

// A ball of radius 0.25 crosses a trigger box reaching from x = -1 to 1, so the two overlap while
// the ball's centre is between -1.25 and 1.25. One crossing spans many steps but must count as one
// entry.
TEST(PhysicsWorldTest, TriggerReportsEachEntryOnceAndDoesNotBlock) {
    PhysicsWorld w;
    BodyDef t;
    t.Type = BodyType::Static;
    t.IsTrigger = true;
    t.Shapes = {Box({1, 1, 1})};
    BodyHandle trigger = w.CreateBody(t);
    BodyDef d = Dynamic({-4, 0, 0}, Sphere(0.25f));
    d.UseGravity = false;
    d.AngularDrag = 0;
    BodyHandle ball = w.CreateBody(d);

    int enters = 0;
    // Sets the ball's velocity, then steps and adds the trigger entries of each step to the shared
    // counter. It also checks in each step that no collision is reported, since a trigger must not
    // act as a solid body.
    auto fly = [&](Vector3 velocity, float seconds) {
        w.SetVelocity(ball, velocity);
        for (int i = 0; i < int(seconds / DT); ++i) {
            w.Step(DT);
            for (const auto& e : w.TriggerEnters()) {
                EXPECT_EQ(e.Trigger, trigger);
                EXPECT_EQ(e.Other, ball);
                ++enters;
            }
            EXPECT_TRUE(w.CollisionEnters().empty());
        }
    };
    fly({4, 0, 0}, 2.0f);  // through the trigger and out the other side
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(w.GetPosition(ball).x, 4.0f, 0.05f);
    EXPECT_NEAR(w.GetVelocity(ball).x, 4.0f, 1e-4f);
    fly({-4, 0, 0}, 2.0f);  // and back again
    EXPECT_EQ(enters, 2);
    // The ball starts near x = -4 and travels 4 * 0.9 = 3.6 m, so it stops near -0.4, well inside
    // the trigger.
    fly({4, 0, 0}, 0.9f);  // into the middle and stop there
    w.SetVelocity(ball, {0, 0, 0});
    // Staying inside for another second must add no entry, which leaves the count at three.
    fly({0, 0, 0}, 1.0f);
    EXPECT_EQ(enters, 3);
}

TEST(PhysicsWorldTest, KinematicTriggerSeesStaticGeometryAndDynamicBodies) {
    PhysicsWorld w;
    BodyHandle ground = Ground(w);
    BodyDef t;
    t.Type = BodyType::Kinematic;
    t.IsTrigger = true;
    t.Position = {0, 3, 0};
    t.Shapes = {Sphere(0.5f)};
    BodyHandle trigger = w.CreateBody(t);
    BodyHandle box = w.CreateBody(Dynamic({5, 0.5f, 0}, Box({0.5f, 0.5f, 0.5f})));
    // Entries and contacts during settling are not read, so what moveTo collects comes from the
    // trigger's own moves.
    Simulate(w, 0.5f);  // the box settles on the ground
    std::vector<BodyHandle> seen;
    // Overlaps are found by the step, not by SetPose, so the pose is set first and the entries are
    // read after Step. The sensor must appear as Trigger even when the other body is static.
    auto moveTo = [&](Vector3 p) {
        w.SetPose(trigger, p, Quaternion::Identity());
        w.Step(DT);
        for (const auto& e : w.TriggerEnters()) {
            EXPECT_EQ(e.Trigger, trigger);
            seen.push_back(e.Other);
        }
    };
    moveTo({0, 0.2f, 0});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], ground);
    // The sphere's bottom is now at 1.0 - 0.5 = 0.5, clear of the floor, while its centre is level
    // with the box's top. Between them, this step and the next must report the box just once.
    moveTo({5, 1.0f, 0});  // still inside the ground? no: above it, touching the box
    moveTo({5, 1.0f, 0});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], box);
}

// Sends a ball at a wall whose near face is at x = 3 - 0.5 = 2.5. The ball touches when its centre
// reaches 2.2, after 5.2 m: 2.6 s at the slow speed, within the 4 s simulated. At the fast speed
// it moves 0.3 m per step.
TEST(PhysicsWorldTest, CollisionReportsTheApproachSpeedOncePerTouch) {
    struct Case {
        const char* name;
        float speed;
    };
    for (const Case& c : {Case{"slow", 2.0f}, Case{"fast", 15.0f}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyDef wall;
        wall.Type = BodyType::Static;
        wall.Position = {3, 0, 0};
        wall.Shapes = {Box({0.5f, 2, 2})};
        BodyHandle wallBody = w.CreateBody(wall);
        BodyDef d = Dynamic({-3, 0, 0}, Sphere(0.3f), 4.0f);
        d.UseGravity = false;
        d.Restitution = 0;
        BodyHandle ball = w.CreateBody(d);
        w.SetVelocity(ball, {c.speed, 0, 0});
        std::vector<CollisionEnter> events;
        for (int i = 0; i < 200; ++i) {
            w.Step(DT);
            // Events are copied out because the next step refills the list. Begin and end come
            // from two separate calls, so both calls must return the same container.
            events.insert(events.end(), w.CollisionEnters().begin(), w.CollisionEnters().end());
        }
        // An ASSERT ends the test here if the count is wrong, since events[0] would not exist in
        // an empty list.
        ASSERT_EQ(events.size(), 1u);
        const CollisionEnter& e = events[0];
        EXPECT_TRUE((e.A == ball && e.B == wallBody) || (e.A == wallBody && e.B == ball));
        // The event must carry the speed from before the contact was solved; with zero
        // restitution, the ball's speed afterwards would be about zero.
        EXPECT_NEAR(e.RelativeVelocity.Magnitude(), c.speed, 0.02f * c.speed);
        // RelativeVelocity is A's velocity as seen from B, and the order of the pair is not fixed.
        // Negating it when the ball is B gives the ball's motion toward the wall, along +x.
        Vector3 ballVelocity = e.A == ball ? e.RelativeVelocity : -e.RelativeVelocity;
        EXPECT_GT(ballVelocity.x, 0.0f);
        EXPECT_NEAR(e.Point.x, 2.5f, 0.2f);
        // The ball never got through the wall.
        EXPECT_LT(w.GetPosition(ball).x, 2.5f);
    }
}

TEST(PhysicsWorldTest, FallingBodyReportsImpactSpeedAndNoRepeatsWhileResting) {
    PhysicsWorld w;
    BodyHandle ground = Ground(w);
    const float drop = 2.0f;  // metres from the sphere's bottom to the floor
    BodyHandle ball = w.CreateBody(Dynamic({0, 0.5f + drop, 0}, Sphere(0.5f)));
    std::vector<CollisionEnter> events;
    for (int i = 0; i < 200; ++i) {
        w.Step(DT);
        events.insert(events.end(), w.CollisionEnters().begin(), w.CollisionEnters().end());
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE((events[0].A == ground && events[0].B == ball) ||
                (events[0].A == ball && events[0].B == ground));
    // Free fall from 2 m reaches sqrt(2 g h); the step before contact can be a step short.
    float expected = std::sqrt(2 * 9.81f * drop);
    // The expected speed is sqrt(2 * 9.81 * 2), about 6.26 m/s. One step of gravity is 0.196 m/s,
    // so the margin is about 0.25.
    EXPECT_NEAR(events[0].RelativeVelocity.Magnitude(), expected, 9.81f * DT + 0.05f);
}

// A long wall turned 45 degrees: its axis-aligned bounds take in the bodies' whole path, so the
// pair is judged in the wall's frame until the body is really there. Each body slides in from
// three metres off, meets the wall once and is stopped at its face.
TEST(PhysicsWorldTest, BodiesMeetATurnedWallWhereverItsBoundsPairThemEarly) {
    for (const ShapeDef& shape : {Sphere(0.4f), Capsule(0.4f, 1.8f)}) {
        SCOPED_TRACE(int(shape.Type));
        PhysicsWorld w;
        BodyDef wall;
        wall.Type = BodyType::Static;
        wall.Rotation = Quaternion::Euler(0, 45, 0);
        wall.Shapes = {Box({10, 1, 0.3f})};  // its face toward -z (turned) is 0.3 m off
        BodyHandle wallBody = w.CreateBody(wall);
        // Three metres off the face along the face's normal, 2 m along the wall.
        const Vector3 normal = Quaternion::Euler(0, 45, 0) * Vector3{0, 0, -1};
        const Vector3 along = Quaternion::Euler(0, 45, 0) * Vector3{1, 0, 0};
        // 3.7 is the wall's half thickness 0.3, the body's radius 0.4 and three metres of free
        // path. At 3 m/s contact comes after about one second, or 50 of the 150 steps.
        BodyDef d = Dynamic(normal * 3.7f + along * 2.0f, shape);
        d.UseGravity = false;
        d.Constraints = Freeze::ROTATION;
        BodyHandle body = w.CreateBody(d);
        w.SetVelocity(body, -normal * 3.0f);
        int enters = 0;
        for (int i = 0; i < 150; ++i) {
            w.Step(DT);
            for (const CollisionEnter& e : w.CollisionEnters())
                enters += (e.A == body && e.B == wallBody) || (e.A == wallBody && e.B == body);
        }
        EXPECT_EQ(enters, 1);
        // The wall is centred on the origin, so the dot product is the body's distance from its
        // middle plane. Stopped at the face, that is 0.3 + 0.4 = 0.7. Frozen rotation keeps the
        // capsule upright, so its radius counts here too.
        EXPECT_NEAR(Vector3::Dot(w.GetPosition(body), normal), 0.7f, 0.05f);
    }
}

// Members of one group overlap without a contact or an event, still meet bodies outside the
// group, and a change of group counts from the next step.
TEST(PhysicsWorldTest, MembersOfACollisionGroupNeverTouchEachOther) {
    PhysicsWorld w;
    auto sphere = [&](float x, int group) {
        BodyDef d = Dynamic({x, 0, 0}, Sphere(0.5f));
        d.UseGravity = false;
        d.CollisionGroup = group;
        return w.CreateBody(d);
    };
    // a overlaps b, b overlaps c; a and c are a metre and more apart.
    BodyHandle a = sphere(0, 1);
    BodyHandle b = sphere(0.6f, 1);
    BodyHandle c = sphere(1.2f, 2);
    std::vector<CollisionEnter> events;
    for (int i = 0; i < 10; ++i) {
        w.Step(DT);
        events.insert(events.end(), w.CollisionEnters().begin(), w.CollisionEnters().end());
    }
    // Of the two overlapping pairs only b and c may report, since a and b share group 1. The
    // distance from a to c is 1.2, more than the two radii of 0.5 together.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE((events[0].A == b && events[0].B == c) || (events[0].A == c && events[0].B == b));
    // Exact equality is wanted: b overlaps a from the start and is pushed further into it by c,
    // yet a must not move.
    EXPECT_EQ(w.GetPosition(a), Vector3::Zero());
    EXPECT_GT(Vector3::Distance(w.GetPosition(b), w.GetPosition(c)), 0.65f);
    EXPECT_EQ(w.GetCollisionGroup(a), 1);

    // Leaving the group makes the existing overlap with b a new touch. The touch between b and c
    // is still going on, so the next step must report one event, not two.
    w.SetCollisionGroup(a, 0);
    EXPECT_EQ(w.GetCollisionGroup(a), 0);
    w.Step(DT);
    ASSERT_EQ(w.CollisionEnters().size(), 1u);
    // This refers to an entry of the world's current list, so it is used before Simulate steps the
    // world again.
    const CollisionEnter& e = w.CollisionEnters()[0];
    EXPECT_TRUE((e.A == a && e.B == b) || (e.A == b && e.B == a));
    Simulate(w, 0.5f);
    EXPECT_LT(w.GetPosition(a).x, -0.01f);
}

// Hundreds of touches at once are remembered as well as a few: a field of balls dropped on
// the floor reports each ball's landing once and nothing more while they rest.
TEST(PhysicsWorldTest, EveryOneOfManyRestingBodiesReportsItsLandingOnce) {
    PhysicsWorld w;
    BodyHandle ground = Ground(w);
    std::vector<BodyHandle> balls;
    // Lays out 20 columns by 15 rows at 1.5 m spacing, so balls 1 m wide cannot touch each other.
    // Columns run from x = -15 to 13.5 and rows from z = -12 to 9, inside the floor's 20 m half
    // size.
    for (int i = 0; i < 300; ++i)
        balls.push_back(w.CreateBody(
            Dynamic({float(i % 20) * 1.5f - 15, 1.0f, float(i / 20) * 1.5f - 12}, Sphere(0.5f))));
    std::vector<int> landings(balls.size(), 0);
    for (int step = 0; step < 150; ++step) {
        w.Step(DT);
        for (const CollisionEnter& e : w.CollisionEnters()) {
            ASSERT_TRUE(e.A == ground || e.B == ground);
            BodyHandle ball = e.A == ground ? e.B : e.A;
            auto at = std::find(balls.begin(), balls.end(), ball);
            ASSERT_NE(at, balls.end());
            // landings runs parallel to balls, so the position of the found handle is also the
            // index of its counter.
            ++landings[std::size_t(at - balls.begin())];
        }
    }
    for (std::size_t i = 0; i < balls.size(); ++i)
        EXPECT_EQ(landings[i], 1) << "ball " << i;
}

// Drives a kinematic box into a crate by setting a new pose before each step. Moving 0.05 m per
// step, the pusher goes from x = -3 to 2 and meets the crate when its centre reaches -1.
TEST(PhysicsWorldTest, KinematicBodyMovedByCodePushesADynamicOne) {
    PhysicsWorld w;
    Ground(w);
    BodyDef k;
    k.Type = BodyType::Kinematic;
    k.Position = {-3, 0.5f, 0};
    k.Shapes = {Box({0.5f, 0.5f, 0.5f})};
    BodyHandle pusher = w.CreateBody(k);
    BodyHandle crate = w.CreateBody(Dynamic({0, 0.5f, 0}, Box({0.5f, 0.5f, 0.5f}), 5.0f));
    // Lets the crate's first touch with the floor be reported and passed over. The loop below
    // accepts any collision as a touch, so that landing could otherwise set the flag.
    Simulate(w, 0.2f);
    bool touched = false;
    for (int i = 0; i < 100; ++i) {
        Vector3 target{-3 + 0.05f * float(i + 1), 0.5f, 0};  // 2.5 m/s
        w.SetPose(pusher, target, Quaternion::Identity());
        EXPECT_EQ(w.GetPosition(pusher), target);
        w.Step(DT);
        touched = touched || !w.CollisionEnters().empty();
        // The kinematic body goes exactly where code puts it.
        EXPECT_NEAR(w.GetPosition(pusher).x, target.x, 1e-5f);
    }
    EXPECT_TRUE(touched);
    // The pusher ended at x = 2; the crate was pushed ahead of it, not through it.
    EXPECT_GT(w.GetPosition(crate).x, 2.9f);
    EXPECT_EQ(w.GetVelocity(pusher), Vector3::Zero());
}

// Placed elsewhere, a kinematic body lands there at rest: a sweep across nine metres in one
// step would hit the crate beside its new place at 450 m/s.
TEST(PhysicsWorldTest, TeleportedKinematicBodyPushesNothing) {
    PhysicsWorld w;
    Ground(w);
    BodyDef k;
    k.Type = BodyType::Kinematic;
    k.Position = {-10, 0.5f, 0};
    k.Shapes = {Box({0.5f, 0.5f, 0.5f})};
    BodyHandle pusher = w.CreateBody(k);
    BodyHandle crate = w.CreateBody(Dynamic({0, 0.5f, 0}, Box({0.5f, 0.5f, 0.5f}), 5.0f));
    Simulate(w, 0.4f);
    // The pusher's right face lands at -0.48 and the crate's left face is at -0.5, so they overlap
    // by 2 cm. The world may part them gently, which is why the checks allow speeds up to 1 m/s.
    w.Teleport(pusher, {-0.98f, 0.5f, 0}, Quaternion::Identity());  // just touching the crate
    EXPECT_EQ(w.GetPosition(pusher), Vector3(-0.98f, 0.5f, 0));
    w.Step(DT);
    EXPECT_LT(w.GetVelocity(crate).Magnitude(), 1.0f);
    for (const auto& e : w.CollisionEnters())
        EXPECT_LT(e.RelativeVelocity.Magnitude(), 1.0f);
    Simulate(w, 0.5f);
    EXPECT_NEAR(w.GetPosition(crate).x, 0.0f, 0.1f);
    EXPECT_EQ(w.GetPosition(pusher), Vector3(-0.98f, 0.5f, 0));
}

TEST(PhysicsWorldTest, TypeSwitchesAtRunTimeKeepThePose) {
    PhysicsWorld w;
    BodyHandle b = w.CreateBody(Dynamic({0, 10, 0}, Sphere(0.5f)));
    Simulate(w, 0.5f);
    float y = w.GetPosition(b).y;
    EXPECT_LT(y, 10.0f);
    w.SetType(b, BodyType::Kinematic);
    EXPECT_EQ(w.GetType(b), BodyType::Kinematic);
    Simulate(w, 0.5f);
    EXPECT_FLOAT_EQ(w.GetPosition(b).y, y);
    // A kinematic body ignores forces, so even a direct velocity change must leave it at rest.
    w.AddForce(b, {0, 100, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(w.GetVelocity(b), Vector3::Zero());
    w.SetType(b, BodyType::Dynamic);
    EXPECT_FLOAT_EQ(w.GetPosition(b).y, y);
    // The speed gained in the first fall must not come back with the Dynamic type: the body starts
    // again from rest at the same height.
    EXPECT_EQ(w.GetVelocity(b), Vector3::Zero());
    Simulate(w, 0.5f);
    EXPECT_LT(w.GetPosition(b).y, y - 1.0f);
}

// For a dynamic body, SetPose takes effect without a step and keeps the velocity. The rotation is
// compared by angle, which allows for rounding in the quaternion.
TEST(PhysicsWorldTest, TeleportingADynamicBodyMovesItAtOnce) {
    PhysicsWorld w;
    BodyHandle b = w.CreateBody(Dynamic({0, 0, 0}, Sphere(0.5f)));
    w.SetVelocity(b, {1, 0, 0});
    Quaternion turned = Quaternion::Euler(0, 90, 0);
    w.SetPose(b, {7, 8, 9}, turned);
    EXPECT_EQ(w.GetPosition(b), Vector3(7, 8, 9));
    EXPECT_LT(Quaternion::Angle(w.GetRotation(b), turned), 0.01f);
    EXPECT_EQ(w.GetVelocity(b), Vector3(1, 0, 0));
}

TEST(PhysicsWorldTest, DisabledBodyNeitherMovesNorCollides) {
    PhysicsWorld w;
    Ground(w);
    // The sphere starts 0.1 m deep in the floor. While disabled it must be neither pushed out nor
    // pulled down; once enabled, it must report the touch on the very next step and rise to 0.5.
    BodyHandle b = w.CreateBody(Dynamic({0, 0.4f, 0}, Sphere(0.5f)));
    w.SetEnabled(b, false);
    Simulate(w, 0.5f);
    EXPECT_FLOAT_EQ(w.GetPosition(b).y, 0.4f);
    EXPECT_FALSE(w.IsEnabled(b));
    w.SetEnabled(b, true);
    w.Step(DT);
    EXPECT_EQ(w.CollisionEnters().size(), 1u);
    Simulate(w, 1.0f);
    EXPECT_NEAR(w.GetPosition(b).y, 0.5f, 0.03f);
}

// Measures from centre to centre, not between surfaces. That equals the joint's length only where
// its anchors are at the body centres.
float Gap(PhysicsWorld& w, BodyHandle a, BodyHandle b) {
    return Vector3::Distance(w.GetPosition(a), w.GetPosition(b));
}

TEST(PhysicsWorldTest, SpringJointHoldsTheBallWithinMaxDistanceAfterAHardPull) {
    PhysicsWorld w({.Gravity = {0, 0, 0}});
    BodyDef anchor;
    anchor.Type = BodyType::Kinematic;
    anchor.Shapes = {Sphere(0.2f)};
    BodyHandle player = w.CreateBody(anchor);
    BodyDef ballDef = Dynamic({1, 0, 0}, Sphere(0.4f), 10.0f);
    ballDef.Drag = 0.5f;
    BodyHandle ball = w.CreateBody(ballDef);
    SpringJointDef j;
    j.Body = ball;
    j.Connected = player;
    j.Spring = 2000;
    j.Damper = 50;
    j.MaxDistance = 2.0f;
    w.CreateSpringJoint(j);

    // Inside the range the joint is slack.
    w.SetVelocity(ball, {0.5f, 0, 0});
    w.Step(DT);
    // The gap is about 1 m, under MaxDistance, so drag alone may act: 0.5 / 1.01, about 0.495 m/s.
    EXPECT_NEAR(w.GetVelocity(ball).x, 0.5f / (1 + 0.5f * DT), 1e-5f);

    // A hard yank: the ball is flung away at 40 m/s.
    w.SetVelocity(ball, {40, 0, 0});
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        w.Step(DT);
        worst = std::max(worst, Gap(w, ball, player));
        // std::max keeps the old value when the new one is NaN, so a blown-up position would not
        // show in worst. It needs this check of its own.
        ASSERT_TRUE(std::isfinite(w.GetPosition(ball).x));
    }
    // The range ends at 2 m, so this allows a stretch of 2 m. An undamped spring would stretch by
    // 40 * sqrt(10 / 2000), about 2.83 m.
    EXPECT_LT(worst, 4.0f);                         // it was caught, not let go
    EXPECT_LT(Gap(w, ball, player), 2.0f + 0.05f);  // and held within range afterwards
    EXPECT_LT(w.GetVelocity(ball).Magnitude(), 1.0f);

    // Now the player runs away at 10 m/s for a second; the ball follows on its leash.
    for (int i = 0; i < 50; ++i) {
        // Steps of 0.2 m in 0.02 s make 10 m/s. At that steady speed drag pulls with about 10 *
        // 0.5 * 10 = 50 N, which the spring balances at a stretch of only 0.025 m.
        w.SetPose(player, {0, 0, -0.2f * float(i + 1)}, Quaternion::Identity());
        w.Step(DT);
    }
    EXPECT_LT(Gap(w, ball, player), 2.0f + 0.2f);
    Simulate(w, 2.0f);
    EXPECT_LT(Gap(w, ball, player), 2.0f + 0.05f);
}

TEST(PhysicsWorldTest, SpringJointCanBeReconnectedAtRunTime) {
    PhysicsWorld w({.Gravity = {0, 0, 0}});
    // This definition has no shapes: a kinematic body can serve as a pure anchor, with nothing to
    // collide with the ball.
    BodyDef k;
    k.Type = BodyType::Kinematic;
    k.Position = {-10, 0, 0};
    BodyHandle left = w.CreateBody(k);
    k.Position = {10, 0, 0};
    BodyHandle right = w.CreateBody(k);
    BodyDef bd = Dynamic({-9, 0, 0}, Sphere(0.3f));
    bd.Drag = 1.0f;
    BodyHandle ball = w.CreateBody(bd);
    SpringJointDef j;
    j.Body = ball;
    j.Connected = left;
    j.Spring = 200;
    j.Damper = 5;
    j.MaxDistance = 1.0f;
    JointHandle joint = w.CreateSpringJoint(j);
    Simulate(w, 1.0f);
    EXPECT_LT(Gap(w, ball, left), 1.05f);

    j.Connected = right;
    j.ConnectedAnchor = {0, 2, 0};  // two metres above the right body's centre
    // SetSpringJoint takes a whole definition, so j is reused with its spring, damper and
    // distances unchanged. The handle stays valid across the change.
    w.SetSpringJoint(joint, j);
    EXPECT_EQ(w.GetSpringJoint(joint).Connected, right);
    Simulate(w, 6.0f);
    EXPECT_LT(Vector3::Distance(w.GetPosition(ball), {10, 2, 0}), 1.05f);

    // A world-fixed anchor when no body is connected.
    j.Connected = BodyHandle{};
    j.ConnectedAnchor = {0, -5, 0};
    w.SetSpringJoint(joint, j);
    Simulate(w, 6.0f);
    EXPECT_LT(Vector3::Distance(w.GetPosition(ball), {0, -5, 0}), 1.05f);
}

// The ball starts 0.5 m from the post, inside MinDistance, so the spring has to push outward.
// Afterwards the gap must lie between 2 and 3 m, give or take 0.05.
TEST(PhysicsWorldTest, SpringJointMinDistancePushesApart) {
    PhysicsWorld w({.Gravity = {0, 0, 0}});
    BodyDef k;
    k.Type = BodyType::Kinematic;
    BodyHandle post = w.CreateBody(k);
    BodyDef bd = Dynamic({0.5f, 0, 0}, Sphere(0.1f));
    bd.Drag = 1.0f;
    BodyHandle ball = w.CreateBody(bd);
    SpringJointDef j;
    j.Body = ball;
    j.Connected = post;
    j.Spring = 100;
    j.Damper = 5;
    j.MinDistance = 2.0f;
    j.MaxDistance = 3.0f;
    w.CreateSpringJoint(j);
    Simulate(w, 4.0f);
    float d = Gap(w, ball, post);
    EXPECT_GT(d, 1.95f);
    EXPECT_LT(d, 3.05f);
}

// The ball hangs from a kinematic shackle through a chain of links ten times lighter than it;
// the shackle is then whipped round in circles at over 9 m/s. Every segment must stay near
// its length and nothing may blow up.
TEST(PhysicsWorldTest, RopeOfLinkedBodiesStaysStableAndUnstretched) {
    PhysicsWorld w;
    Ground(w);
    const int LINKS = 10;
    const float SPACING = 0.25f;
    BodyDef k;
    k.Type = BodyType::Kinematic;
    k.Position = {0, 4, 0};
    BodyHandle shackle = w.CreateBody(k);
    std::vector<BodyHandle> chain{shackle};
    for (int i = 1; i <= LINKS; ++i) {
        BodyDef d = Dynamic({0, 4 - SPACING * float(i), 0}, Sphere(0.05f), 0.5f);
        d.Drag = 0.1f;
        chain.push_back(w.CreateBody(d));
    }
    // The ball hangs only 0.25 m from the last chain body, although their radii add up to 0.35.
    // The stretch limit below can hold only if this linked pair does not push itself apart.
    BodyDef ballDef = Dynamic({0, 4 - SPACING * float(LINKS + 1), 0}, Sphere(0.3f), 5.0f);
    chain.push_back(w.CreateBody(ballDef));
    // Links each body to the next: a shackle, ten light bodies and the ball make 12 bodies and 11
    // links. They start exactly SPACING apart, so no link begins stretched.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        LinkDef l;
        l.BodyA = chain[i];
        l.BodyB = chain[i + 1];
        l.MaxDistance = SPACING;
        w.CreateLink(l);
    }
    float worstStretch = 0;
    float worstSpeed = 0;
    for (int i = 0; i < 250; ++i) {  // 5 s: circle the shackle at 1 Hz, radius 1.5 m
        float t = float(i + 1) * DT;
        float a = 2 * 3.14159265f * t;
        // Subtracting 1.5 starts the circle at the shackle's own place, (0, 4, 0), so the motion
        // begins without a jump. The speed is 2 * pi * 1.5, about 9.4 m/s.
        w.SetPose(shackle, {1.5f * std::cos(a) - 1.5f, 4, 1.5f * std::sin(a)},
                  Quaternion::Identity());
        w.Step(DT);
        for (std::size_t n = 0; n + 1 < chain.size(); ++n) {
            float stretch = Gap(w, chain[n], chain[n + 1]) - SPACING;
            worstStretch = std::max(worstStretch, stretch);
        }
        worstSpeed = std::max(worstSpeed, w.GetVelocity(chain.back()).Magnitude());
    }
    // 10 % of a link's length is about what a player would notice.
    EXPECT_LT(worstStretch, 0.1f * SPACING);
    // Circling the shackle swings the ball round at about 26 m/s; an unstable rope would
    // pump energy in far beyond that.
    EXPECT_LT(worstSpeed, 50.0f);
    EXPECT_TRUE(std::isfinite(w.GetPosition(chain.back()).y));
}

TEST(PhysicsWorldTest, HandlesOfDestroyedObjectsAreRejected) {
    PhysicsWorld w;
    BodyHandle a = w.CreateBody(Dynamic({0, 0, 0}, Sphere(0.5f)));
    BodyHandle b = w.CreateBody(Dynamic({2, 0, 0}, Sphere(0.5f)));
    // The bodies stand 2 m apart with anchors 1 m toward each other, so both anchors meet at x = 1
    // and the link starts unstretched.
    JointHandle link = w.CreateLink({a, b, {1, 0, 0}, {-1, 0, 0}, 0.1f});
    SpringJointDef s;
    s.Body = b;
    s.Connected = a;
    JointHandle spring = w.CreateSpringJoint(s);
    EXPECT_EQ(w.BodyCount(), 2u);
    w.DestroyBody(a);
    EXPECT_FALSE(w.IsValid(a));
    EXPECT_FALSE(w.IsValid(link));  // joints die with their bodies
    EXPECT_FALSE(w.IsValid(spring));
    EXPECT_TRUE(w.IsValid(b));
    EXPECT_EQ(w.BodyCount(), 1u);
    EXPECT_THROW(w.GetPosition(a), std::invalid_argument);
    EXPECT_THROW(w.SetSpringJoint(spring, s), std::invalid_argument);
    w.DestroyBody(a);  // a second destroy is harmless

    // The freed slot is reused under a new generation; the stale handle stays invalid.
    BodyHandle c = w.CreateBody(Dynamic({0, 0, 0}, Sphere(0.5f)));
    EXPECT_EQ(c.Index, a.Index);
    EXPECT_NE(c, a);
    EXPECT_FALSE(w.IsValid(a));
    EXPECT_THROW(w.SetVelocity(a, {}), std::invalid_argument);

    BodyHandle null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(w.IsValid(null));
    EXPECT_THROW(w.GetVelocity(null), std::invalid_argument);
    // The world must still step after the removals, with the surviving body b and the reused slot.
    w.Step(DT);
}

TEST(PhysicsWorldTest, InvalidDescriptionsAreRefusedWithTheFieldNamed) {
    // The field is the text the error message must contain, and spoil breaks one value of a body
    // that is otherwise valid. The first shape stays good, so faults in an added shape must be
    // reported under index 1.
    struct Case {
        const char* field;
        void (*spoil)(BodyDef&);
    };
    const Case cases[] = {
        {"Mass", [](BodyDef& d) { d.Mass = 0; }},
        {"Mass", [](BodyDef& d) { d.Mass = NAN; }},
        {"Drag", [](BodyDef& d) { d.Drag = -1; }},
        {"AngularDrag", [](BodyDef& d) { d.AngularDrag = -0.5f; }},
        {"Position", [](BodyDef& d) { d.Position.y = INFINITY; }},
        {"Constraints", [](BodyDef& d) { d.Constraints = 1u << 12; }},
        {"Shapes[1].HalfExtents",
         [](BodyDef& d) {
             d.Shapes.push_back(Box({1, 0, 1}));
         }},
        {"Shapes[1].Radius", [](BodyDef& d) { d.Shapes.push_back(Sphere(-1)); }},
        {"Shapes[1].Height", [](BodyDef& d) { d.Shapes.push_back(Capsule(0.5f, 0.5f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        PhysicsWorld w;
        BodyDef d = Dynamic({0, 0, 0}, Sphere(0.5f));
        c.spoil(d);
        try {
            w.CreateBody(d);
            // Reached only if CreateBody did not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            // rfind with start position 0 can match only at the beginning, so this checks that the
            // message starts with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("[PhysicsWorld]", 0), 0u) << e.what();
        }
        // A refused description must leave nothing behind, not even a partly made body.
        EXPECT_EQ(w.BodyCount(), 0u);
    }
    PhysicsWorld w;
    BodyHandle b = w.CreateBody(Dynamic({0, 0, 0}, Sphere(0.5f)));
    SpringJointDef s;
    s.Body = b;
    s.MinDistance = 2;
    s.MaxDistance = 1;
    EXPECT_THROW(w.CreateSpringJoint(s), std::invalid_argument);
    // Mends the first fault, so that connecting the body to itself is the only reason left for
    // refusal.
    s.MinDistance = 0;
    s.Connected = b;
    EXPECT_THROW(w.CreateSpringJoint(s), std::invalid_argument);
    EXPECT_THROW(w.Step(0), std::invalid_argument);
}

TEST(PhysicsWorldTest, ShapesCanBeReplacedAndCompoundsCollide) {
    PhysicsWorld w;
    Ground(w);
    // A dumbbell: two spheres off the centre.
    BodyDef d;
    d.Position = {0, 3, 0};
    ShapeDef left = Sphere(0.25f);
    left.Center = {-1, 0, 0};
    ShapeDef right = Sphere(0.25f);
    right.Center = {1, 0, 0};
    d.Shapes = {left, right};
    BodyHandle b = w.CreateBody(d);
    Simulate(w, 2.0f);
    // Both spheres are level with the body's centre and land together, so the dumbbell rests at
    // the height of one radius, 0.25.
    EXPECT_NEAR(w.GetPosition(b).y, 0.25f, 0.03f);

    w.SetShapes(b, {Box({0.5f, 1.0f, 0.5f})});
    // The new box reaches 1 m below its centre. Left at the dumbbell's height of 0.25, it would
    // begin 0.75 m deep in the floor, so it is lifted before it falls again.
    w.SetPose(b, {0, 3, 0}, Quaternion::Identity());
    w.SetVelocity(b, {});
    // Keeps the box, twice as tall as it is wide, from tipping over, so that it must rest at its
    // half height of 1.
    w.SetConstraints(b, Freeze::ROTATION);
    Simulate(w, 2.0f);
    EXPECT_NEAR(w.GetPosition(b).y, 1.0f, 0.03f);
}

}  // namespace

namespace {

using namespace engine::physics::world;

TEST(PhysicsWorldTest, RebuildingABodyInPlaceKeepsItsTouchesButLeavingEndsThem) {
    PhysicsWorld w;
    BodyDef floor;
    floor.Type = BodyType::Static;
    floor.Position = {0, -0.5f, 0};
    // Type is left at the ShapeDef default, which has to be Box for the half extents to count.
    ShapeDef slab;
    slab.HalfExtents = {10, 0.5f, 10};
    floor.Shapes = {slab};
    w.CreateBody(floor);
    BodyDef d;
    d.Position = {0, 1, 0};
    ShapeDef ball;
    ball.Type = ShapeType::Sphere;
    ball.Radius = 0.5f;
    d.Shapes = {ball};
    BodyHandle b = w.CreateBody(d);
    int enters = 0;
    // Adds up the collision events of each step. The scene holds only the ball and the floor, so
    // any event is a touch between those two.
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            w.Step();
            enters += int(w.CollisionEnters().size());
        }
    };
    run(100);
    ASSERT_EQ(enters, 1);
    ball.Radius = 0.52f;  // a collider resized while it rests
    // The radius grows by 2 cm while the ball rests, so old and new shape both touch the floor.
    // Replacing the shape must therefore not count as a new landing.
    w.SetShapes(b, {ball});
    run(20);
    EXPECT_EQ(enters, 1);
    w.SetEnabled(b, false);
    // Takes one step with the ball disabled, so the pair spends a step apart. Enabling the ball in
    // the same place then starts a second touch.
    run(1);
    w.SetEnabled(b, true);
    run(20);
    EXPECT_EQ(enters, 2);
}

}  // namespace
