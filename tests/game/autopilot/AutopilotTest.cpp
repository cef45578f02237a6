// The bot's hand, from sights made up in the test (no mesh: it walks straight): where the
// finger goes down and which way it drags, when it lets go, how it taps a screen's button,
// the pause menu it restarts a stalled attempt from, and the figures the referee's stages give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/autopilot/Autopilot.h"

namespace {

using engine::input::PointerPhase;
using game::autopilot::Autopilot;
using game::autopilot::AutopilotMode;
using game::autopilot::PointerAction;
using game::autopilot::SeenLevel;
using game::autopilot::Sight;
using game::autopilot::Vector2;
using game::autopilot::Vector3;

constexpr Vector2 SCREEN{540, 960};
constexpr double DT = 1.0 / 60.0;

Sight LevelSight(SeenLevel level) {
    Sight s;
    s.ScreenSize = SCREEN;
    level.Scene = level.Scene.empty() ? "Level_1" : level.Scene;
    level.MaxHp = level.MaxHp ? level.MaxHp : 100;
    level.Hp = level.Hp ? level.Hp : 100;
    s.Level = level;
    return s;
}

Vector2 Origin() {
    return {Autopilot::PAD.x * SCREEN.x, Autopilot::PAD.y * SCREEN.y};
}

struct DragCase {
    const char* Name;
    float CameraYaw;
    Vector3 Goal;       // from a player at the origin
    Vector2 Direction;  // which way the finger must move on the screen (signs only)
};

class DragDirection : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragDirection, TheFingerDragsTheWayTheGoalLiesOnScreenWithinAThumbsReach) {
    const DragCase& c = GetParam();
    SeenLevel level;
    level.Goal = c.Goal;
    level.Ball = {0, 0, -2};
    level.CameraYaw = c.CameraYaw;
    Autopilot pilot(AutopilotMode::Full);
    const auto first = pilot.Decide(LevelSight(level), 0.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Phase, PointerPhase::Down);
    EXPECT_EQ(first[0].Position, Origin());
    const auto second = pilot.Decide(LevelSight(level), DT);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].Phase, PointerPhase::Drag);
    const Vector2 offset{(second[0].Position.x - Origin().x) / SCREEN.x,
                         (second[0].Position.y - Origin().y) / SCREEN.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float got = axis == 0 ? offset.x : offset.y;
        const float want = axis == 0 ? c.Direction.x : c.Direction.y;
        EXPECT_LE(std::fabs(got), Autopilot::THUMB + 1e-4f);
        if (want == 0.0f)
            EXPECT_NEAR(got, 0.0f, 1e-3f) << "axis " << axis;
        else
            EXPECT_GT(got * want, 0.0f) << "axis " << axis;
    }
    // The larger axis is pushed to the thumb's full reach.
    EXPECT_NEAR(std::max(std::fabs(offset.x), std::fabs(offset.y)), Autopilot::THUMB, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Pad, DragDirection,
    ::testing::Values(DragCase{"AheadUnderAStraightCamera", 0, {0, 0, 10}, {0, 1}},
                      DragCase{"RightUnderAStraightCamera", 0, {10, 0, 0}, {1, 0}},
                      DragCase{"BehindUnderAStraightCamera", 0, {0, 0, -10}, {0, -1}},
                      DragCase{"AlongTheCameraBearingIsUp", 51, {7.771f, 0, 6.293f}, {0, 1}},
                      DragCase{"PlusXUnderATurnedCamera", 90, {10, 0, 0}, {0, 1}},
                      DragCase{"DiagonalUpRight", 0, {6, 0, 6}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A player at the origin with the ball 2.4 m along +X and an enemy `enemyAt`.
SeenLevel Duel(Vector3 enemyAt) {
    SeenLevel level;
    level.Goal = {0, 0, 30};
    level.Ball = {2.4f, 0, 0};
    level.Enemies = {enemyAt};
    return level;
}

bool LetsGo(const std::vector<PointerAction>& actions) {
    for (const auto& a : actions)
        if (a.Phase == PointerPhase::Up)
            return true;
    return false;
}

// The finger goes down while the enemy is seen 0.35 m farther out along the same bearing; one
// frame later it has come to `enemyAt` (an enemy seen moving is a threat).
bool LetsGoAt(AutopilotMode mode, Vector3 enemyAt) {
    Autopilot pilot(mode);
    const Vector3 farther = enemyAt * ((enemyAt.Magnitude() + 0.35f) / enemyAt.Magnitude());
    pilot.Decide(LevelSight(Duel(farther)), 0.0);
    return LetsGo(pilot.Decide(LevelSight(Duel(enemyAt)), DT));
}

TEST(Autopilot, LetsGoWhenTheBallLiesBetweenThePlayerAndAnEnemyWithinReach) {
    EXPECT_TRUE(LetsGoAt(AutopilotMode::Full, {3.6f, 0, 0.3f}));
    EXPECT_TRUE(LetsGoAt(AutopilotMode::Full, {4.2f, 0, -0.5f}));
    // Behind the player, beside the rope, nearer than the ball or out of reach: a launch now
    // would not meet it. Already touching the ball: the touch has begun, a launch starts no
    // new hit.
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Full, {3.0f, 0, 0.3f}));
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Full, {-3.0f, 0, 0}));
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Full, {0, 0, 3.0f}));
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Full, {1.8f, 0, 0.1f}));
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Full, {7.5f, 0, 0}));
    // Walking, it never lets go.
    EXPECT_FALSE(LetsGoAt(AutopilotMode::Walk, {3.6f, 0, 0.3f}));
}

// Whether a pilot that has lost `lost` attempts at the level lets go at a chaser coming to
// `enemyAt`, in the way to a goal that lies beyond the ball.
bool LetsGoAfterLosing(int lost, Vector3 enemyAt) {
    Autopilot pilot(AutopilotMode::Full);
    SeenLevel level = Duel(enemyAt);
    level.Goal = {30, 0, 0};
    Sight gameOver;
    gameOver.ScreenSize = SCREEN;
    gameOver.Button = Vector2{10, 10};
    double t = 0.0;
    for (int i = 0; i < lost; ++i, t += 1.0) {
        pilot.Judge("Play", t);
        pilot.Decide(LevelSight(level), t);
        pilot.Judge("Lose", t + 0.5);
        pilot.Decide(gameOver, t + 0.5);
    }
    // The finger goes down, the player walks off toward the goal, and the enemy comes its way.
    pilot.Judge("Play", t);
    const Vector3 way = enemyAt * (0.35f / enemyAt.Magnitude());
    level.Enemies = {enemyAt + way * 2.0f};
    pilot.Decide(LevelSight(level), t);
    level.Enemies = {enemyAt + way};
    pilot.Decide(LevelSight(level), t + DT);
    level.Enemies = {enemyAt};
    EXPECT_EQ(pilot.Current()->Deaths, lost);
    return LetsGo(pilot.Decide(LevelSight(level), t + 2 * DT));
}

TEST(Autopilot, AfterSixteenLostAttemptsItLetsGoOnlyAtAChaserNearerTheBall) {
    // 2.2-2.6 m of flight from the ball: at first it lets go, after sixteen losses it waits.
    EXPECT_TRUE(LetsGoAfterLosing(0, {5.8f, 0, 0.2f}));
    EXPECT_FALSE(LetsGoAfterLosing(16, {5.8f, 0, 0.2f}));
    // Nearer, it lets go either way; after thirty-two losses the first way is tried again.
    EXPECT_TRUE(LetsGoAfterLosing(16, {4.2f, 0, -0.5f}));
    EXPECT_TRUE(LetsGoAfterLosing(32, {5.8f, 0, 0.2f}));
}

TEST(Autopilot, WalkModeNeverLetsGoInALevel) {
    SeenLevel level = Duel({3.0f, 0, 0.3f});
    Autopilot pilot(AutopilotMode::Walk);
    for (int frame = 0; frame < 600; ++frame) {
        // The enemy circles the player at launch distance, lined up with the rope now and then.
        const float a = float(frame) * 0.05f;
        level.Enemies = {{3.0f * std::cos(a), 0, 3.0f * std::sin(a)}};
        const auto actions = pilot.Decide(LevelSight(level), frame * DT);
        ASSERT_FALSE(LetsGo(actions)) << "frame " << frame;
    }
    EXPECT_EQ(pilot.Current()->Launches, 0);
}

TEST(Autopilot, TapsAScreensButtonWhereItIsDrawnAfterLiftingTheFinger) {
    Autopilot pilot(AutopilotMode::Full);
    SeenLevel level;
    level.Goal = {0, 0, 10};
    pilot.Decide(LevelSight(level), 0.0);  // finger down in the level
    Sight screen;
    screen.ScreenSize = SCREEN;
    screen.Button = Vector2{270, 300};
    screen.ButtonScreen = "LevelComplete";
    double t = DT;
    auto a = pilot.Decide(screen, t);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Phase, PointerPhase::Up);  // the pad's finger comes off first
    a = pilot.Decide(screen, t += DT);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Phase, PointerPhase::Down);
    EXPECT_EQ(a[0].Position, (Vector2{270, 300}));
    a = pilot.Decide(screen, t += DT);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Phase, PointerPhase::Up);
    EXPECT_EQ(a[0].Position, (Vector2{270, 300}));
    // Nothing more until a second has passed with the screen still up, then the next tap.
    int taps = 0;
    for (double end = t + Autopilot::TAP_EVERY + 2 * DT; (t += DT) < end;)
        for (const auto& e : pilot.Decide(screen, t))
            taps += e.Phase == PointerPhase::Down;
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pilot.Doing(), "tap");
}

TEST(Autopilot, TheRefereesStagesTimeTheLevelAndCountDeathsUntilItIsWon) {
    Autopilot pilot(AutopilotMode::Full);
    SeenLevel level;
    level.Goal = {0, 0, 10};
    level.Hp = 40;
    Sight gameOver;
    gameOver.ScreenSize = SCREEN;
    gameOver.Button = Vector2{10, 10};
    // First attempt: lost after 3 s of play.
    pilot.Judge("Start", 0.0);
    pilot.Judge("Play", 0.5);
    pilot.Decide(LevelSight(level), 0.5);
    pilot.Judge("Play", 2.0);
    EXPECT_NEAR(pilot.Current()->Time, 1.5, 1e-9);
    pilot.Judge("Lose", 3.5);
    pilot.Decide(gameOver, 4.0);
    EXPECT_TRUE(pilot.Completed().empty());
    EXPECT_EQ(pilot.Current()->Deaths, 1);
    // Restarted: a pause does not restart the clock; the win is timed from this attempt's
    // start and carries the death.
    pilot.Judge("Start", 5.0);
    pilot.Judge("Play", 5.0);
    pilot.Decide(LevelSight(level), 5.0);
    pilot.Judge("Pause", 6.0);
    pilot.Judge("Play", 7.0);
    pilot.Judge("Complete", 9.25);
    ASSERT_EQ(pilot.Completed().size(), 1u);
    const auto& r = pilot.Completed()[0];
    EXPECT_TRUE(r.Completed);
    EXPECT_EQ(r.Scene, "Level_1");
    EXPECT_NEAR(r.Time, 4.25, 1e-9);
    EXPECT_EQ(r.Deaths, 1);
    EXPECT_EQ(r.Hp, 40);
    // A second Complete (the window's own stage writes) adds nothing.
    pilot.Judge("Pause", 9.5);
    pilot.Judge("Complete", 9.75);
    EXPECT_EQ(pilot.Completed().size(), 1u);
}

// Down-presses at `at` among the actions.
int PressesAt(const std::vector<PointerAction>& actions, Vector2 at) {
    int n = 0;
    for (const auto& e : actions)
        n += e.Phase == PointerPhase::Down && e.Position == at;
    return n;
}

TEST(Autopilot, AnAttemptGoingNowhereIsRestartedFromThePauseMenuOnce) {
    Autopilot pilot(AutopilotMode::Full);
    SeenLevel level;
    level.Goal = {0, 0, 100};
    level.Enemies = {{30, 0, 0}, {-30, 0, 0}};
    const Vector2 pause{500, 920}, restart{270, 500};
    level.PauseButton = pause;
    double t = 0.0;
    auto play = [&](double until) {
        int taps = 0;
        for (; t < until; t += DT)
            taps += PressesAt(pilot.Decide(LevelSight(level), t), pause);
        return taps;
    };
    // A kill 20 s in is headway: the clock starts again from it.
    EXPECT_EQ(play(20.0), 0);
    level.Enemies.pop_back();
    EXPECT_EQ(play(20.0 + Autopilot::STALLED - 0.5), 0);
    EXPECT_NE(pilot.Doing(), "restart");
    // Then nothing for the stall's length: the finger comes off the pad, then taps pause.
    std::vector<PointerAction> all;
    for (double end = t + 1.0; t < end; t += DT)
        for (const auto& e : pilot.Decide(LevelSight(level), t))
            all.push_back(e);
    const auto tap = std::find_if(all.begin(), all.end(), [&](const PointerAction& e) {
        return e.Phase == PointerPhase::Down && e.Position == pause;
    });
    ASSERT_NE(tap, all.end());
    EXPECT_TRUE(std::any_of(all.begin(), tap, [](const PointerAction& e) {
        return e.Phase == PointerPhase::Up;
    })) << "the pad's finger stayed down";
    EXPECT_EQ(PressesAt(all, pause), 1);
    EXPECT_EQ(pilot.Doing(), "restart");
    // The pause menu: its restart is tapped once, however long it stays up.
    Sight menu;
    menu.ScreenSize = SCREEN;
    menu.Button = restart;
    menu.ButtonScreen = "InGameMenu";
    int restarts = 0;
    for (double end = t + 4 * Autopilot::TAP_EVERY; t < end; t += DT)
        restarts += PressesAt(pilot.Decide(menu, t), restart);
    EXPECT_EQ(restarts, 1);
    // The level again, from its start: counted as given up, not lost, and played afresh.
    level.Enemies = {{30, 0, 0}, {-30, 0, 0}};
    const auto again = pilot.Decide(LevelSight(level), t);
    EXPECT_EQ(PressesAt(again, Origin()), 1);
    EXPECT_EQ(pilot.Current()->Restarts, 1);
    EXPECT_EQ(pilot.Current()->Deaths, 0);
    // A pause menu the bot did not open is left alone.
    Autopilot fresh(AutopilotMode::Full);
    int taps = 0;
    for (double u = 0.0; u < 3.0; u += DT)
        taps += PressesAt(fresh.Decide(menu, u), restart);
    EXPECT_EQ(taps, 0);
}

TEST(Autopilot, KillsAndBrokenCratesAreCountedFromWhatVanishesAndCratesAreRemembered) {
    Autopilot pilot(AutopilotMode::Full);
    SeenLevel level;
    level.Goal = {0, 0, 10};
    level.Enemies = {{5, 0, 5}, {-5, 0, 5}, {0, 0, 8}};
    game::autopilot::SeenBlock crate;
    crate.Center = {0, 0.6f, 4};
    crate.HalfExtents = {1.3f, 0.6f, 0.5f};
    level.Blocks = {crate};
    pilot.Decide(LevelSight(level), 0.0);
    level.Enemies.pop_back();
    level.Blocks[0].Standing = false;  // its model hidden, the debris shown
    pilot.Decide(LevelSight(level), DT);
    EXPECT_EQ(pilot.Current()->Kills, 1);
    EXPECT_EQ(pilot.Current()->BlocksBroken, 1);
    level.Blocks.clear();  // cleared away a while later: still broken, not forgotten
    pilot.Decide(LevelSight(level), 2 * DT);
    EXPECT_EQ(pilot.Current()->BlocksBroken, 1);
}

}  // namespace
