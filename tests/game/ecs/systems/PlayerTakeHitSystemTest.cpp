// Hits and health on the arena: knock-back on the real body, the damage tint, invincibility
// counted in play time, death requesting Lose, and the per-pass health report.
#include <gtest/gtest.h>

#include <vector>

#include "engine/signals/SignalBus.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "tests/support/ArenaFixture.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::core::Vector3;

constexpr float STEP = 0.25f;  // the view's 0.5 s of invincibility is two passes

// Drives PlayerTakeHitSystem on the arena and records its health signals in reports. A test leaves
// a hit on the player and runs a frame: ElapsedTimeSystem advances the timers first, the hit
// system then applies the hit and sends the report, and GameStageSystem applies a requested stage
// last. Because of that order a fresh invincibility timer still reads 0 and a death shows as Lose
// after one frame. Reports from the set-up are cleared, so tests count from zero.
class TakeHit : public ::testing::Test {
protected:
    TakeHit() {
        declared = bus->DeclareSignal<SignalHpUpdate>();
        heard = bus->Subscribe<SignalHpUpdate>(
            [this](const SignalHpUpdate& s) { reports.push_back(s); });
        arena.clock->SetStep(STEP);
        auto w = arena.world;
        arena.Pass({std::make_shared<ElapsedTimeSystem>(
                        w, arena.clock, std::make_shared<Impl::ElapsedTimeService>()),
                    std::make_shared<PlayerTakeHitSystem>(w, bus),
                    std::make_shared<GameStageSystem>(w)});
        arena.Frames(2);  // settled on the ground, play-time clock running
        reports.clear();
    }
    ~TakeHit() override {
        // The handler captures this and appends to reports, so the subscription has to end before
        // the members are destroyed.
        heard.Dispose();
        declared.Dispose();
    }
    void Hit(int damage, Vector3 knockback = {}) {
        // Get adds the component when the player has none, so this leaves a new hit or overwrites
        // a waiting one. Nothing is applied until the next pass.
        auto& hit = arena.player.Get<EventAddPlayerHit>();
        hit.Damage = damage;
        hit.Knockback = knockback;
    }
    int Hp() const { return arena.player.Get<HpComponent>().Value; }
    int AnimationStage() const { return arena.playerView->GetAnimator()->GetInteger("Stage"); }
    const engine::assets::Material* Drawn() const {
        return arena.playerView->GetRenderer()->Drawn();
    }
    // Compares which material object is drawn, so Tinted and Original are separate checks and a
    // third material would fail both.
    bool Tinted() const { return Drawn() == arena.playerView->GetDamagedMaterial().get(); }
    bool Original() const { return Drawn() == arena.playerView->GetOriginMaterial().get(); }

    rules::test::Arena arena;
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    engine::rx::Disposable declared;
    engine::rx::Disposable heard;
    std::vector<SignalHpUpdate> reports;
};

TEST_F(TakeHit, ASurvivedHitPushesTintsDamagesAndStartsTheInvincibility) {
    ASSERT_EQ(Hp(), 30);
    ASSERT_NE(arena.playerView->GetDamagedMaterial(), nullptr);
    ASSERT_FALSE(Tinted());
    Hit(10, {4, 0, 0});
    arena.Frame();
    EXPECT_EQ(Hp(), 20);
    EXPECT_NEAR(arena.playerView->GetRigidbody()->Velocity().x, 4.0f, 1e-3f);
    EXPECT_TRUE(Tinted());
    EXPECT_FALSE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_TRUE(arena.player.Has<InvincibleComponent>());
    ASSERT_TRUE(arena.player.Has<ElapsedTimeComponent>());
    EXPECT_FLOAT_EQ(arena.player.Get<ElapsedTimeComponent>().Value, 0.0f);
    EXPECT_EQ(AnimationStage(), 4 /* TakeHit */);
    EXPECT_FALSE(arena.player.Has<IsDeadComponent>());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Hp, 20);
    arena.Frame();
    // The velocity set in the hit's pass carries the body in the next frame. 4 units per second
    // over 0.25 s is about 1 unit, so 0.2 leaves room for slowing down.
    EXPECT_GT(arena.playerView->GetTransform().Position().x, 0.2f);  // the body really moved
}

TEST_F(TakeHit, AHitRenewsTheHealthReportMarker) {
    // Reports depend on this marker: without it two played frames send nothing. A hit puts it back
    // and it stays, so both frames after the hit report 30 - 5 = 25.
    arena.player.Del<EventHpUpdateComponent>();
    arena.Frames(2);
    EXPECT_TRUE(reports.empty());
    Hit(5);
    arena.Frames(2);
    EXPECT_TRUE(arena.player.Has<EventHpUpdateComponent>());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].Hp, 25);
}

TEST_F(TakeHit, InvincibilityLastsItsDurationOfPlayAndPauseFreezesIt) {
    Hit(10);
    arena.Frame();  // timer 0
    arena.SetStage(EGameStage::Pause);
    // Three paused frames now span nine seconds, far beyond the 0.5 s duration, so a timer that
    // counted them would end the invincibility.
    arena.clock->SetStep(3.0f);
    arena.Frames(3);
    EXPECT_TRUE(arena.player.Has<InvincibleComponent>());
    EXPECT_TRUE(Tinted());
    EXPECT_FLOAT_EQ(arena.player.Get<ElapsedTimeComponent>().Value, 0.0f);
    arena.SetStage(EGameStage::Play);
    arena.clock->SetStep(STEP);
    // A hit left while invincible waits; the enemies never leave one then.
    arena.Frame();  // 0.25
    EXPECT_TRUE(arena.player.Has<InvincibleComponent>());
    arena.Frame();  // 0.5: the duration is reached
    EXPECT_FALSE(arena.player.Has<InvincibleComponent>());
    EXPECT_FALSE(arena.player.Has<ElapsedTimeComponent>());
    EXPECT_TRUE(Original());
    Hit(10);
    arena.Frame();
    EXPECT_EQ(Hp(), 10);
}

TEST_F(TakeHit, ZeroInvincibilityEndsInTheFrameOfTheHit) {
    // The end of invincibility is tested after the hit in the same pass, and a new timer's 0
    // already reaches a duration of 0. Hits in consecutive frames therefore both count, 30 to 20
    // to 10.
    arena.playerView->GetAfterDamageInvincibleDuration() = 0.0f;
    Hit(10);
    arena.Frame();
    EXPECT_EQ(Hp(), 20);
    EXPECT_FALSE(arena.player.Has<InvincibleComponent>());
    EXPECT_TRUE(Original());
    Hit(10);
    arena.Frame();
    EXPECT_EQ(Hp(), 10);
}

struct LethalCase {
    int Damage;
    int Reported;
};

// GoogleTest finds this function by argument-dependent lookup and prints its text for the
// parameter instead of raw bytes.
void PrintTo(const LethalCase& c, std::ostream* os) {
    *os << "damage " << c.Damage << " on 30 hit points";
}

class Lethal : public TakeHit, public ::testing::WithParamInterface<LethalCase> {};

// Health is not clamped at zero: 30 - 30 reports 0 and 30 - 45 reports -15. Unlike a survived hit,
// a lethal one stays on the player and starts no invincibility.
TEST_P(Lethal, AHitOfTheRemainingHitPointsOrMoreKillsAndTheStageBecomesLose) {
    Hit(GetParam().Damage, {0, 0, 3});
    arena.Frame();
    EXPECT_TRUE(arena.player.Has<IsDeadComponent>());
    EXPECT_EQ(AnimationStage(), 5 /* Death */);
    EXPECT_EQ(arena.Stage(), EGameStage::Lose);  // applied at the end of the same pass
    EXPECT_TRUE(arena.player.Has<EventAddPlayerHit>());
    EXPECT_FALSE(arena.player.Has<InvincibleComponent>());
    EXPECT_TRUE(Tinted());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Hp, GetParam().Reported);
    arena.Frames(3);
    EXPECT_EQ(reports.size(), 1u) << "no report after the level is lost";
}

INSTANTIATE_TEST_SUITE_P(ExactlyAndBeyond, Lethal,
                         ::testing::Values(LethalCase{30, 0}, LethalCase{45, -15}));

TEST_F(TakeHit, ADeadPlayerTakesNoFurtherHits) {
    Hit(30);
    arena.Frame();
    ASSERT_TRUE(arena.player.Has<IsDeadComponent>());
    // Hits are ignored outside play anyway, so play is restored to show that death itself blocks
    // them; otherwise health would drop to -10.
    arena.SetStage(EGameStage::Play);  // even if play went on
    Hit(10, {5, 0, 0});
    arena.Frame();
    EXPECT_EQ(Hp(), 0);
    EXPECT_EQ(reports.back().Hp, 0);
}

TEST_F(TakeHit, TheReportIsMadeEveryPlayedPassAtTheBarAboveThePlayerAndInNoOtherStage) {
    arena.Frames(3);
    ASSERT_EQ(reports.size(), 3u);
    // The side camera looks along +Z from (0, 0, -30), 10 units half height on 540 x 960 px:
    // 48 px per unit around the screen centre (270, 480).
    Vector3 at = arena.playerView->GetTransform().Position();
    // The bar sits 6 units above the player, so at height 0 it is drawn at 480 + 48 * 6 = 768.
    // With the player at x = 2 it is at 270 + 48 * 2 = 366.
    EXPECT_NEAR(reports[2].Position.x, 270.0f + 48.0f * at.x, 0.5f);
    EXPECT_NEAR(reports[2].Position.y, 480.0f + 48.0f * (at.y + 6.0f), 0.5f);
    EXPECT_NEAR(reports[2].Position.y, 768.0f, 2.0f);
    arena.playerView->GetTransform().SetPosition({2, 0, 0});
    arena.Frame();
    EXPECT_NEAR(reports[3].Position.x, 366.0f, 0.5f);
    EXPECT_EQ(reports[3].Hp, 30);

    for (EGameStage s :
         {EGameStage::Start, EGameStage::Pause, EGameStage::Complete, EGameStage::Lose}) {
        reports.clear();
        arena.SetStage(s);
        Hit(10);
        arena.Frames(2);
        EXPECT_TRUE(reports.empty()) << int(s);
        EXPECT_EQ(Hp(), 30) << int(s);
        // The hit was not applied in this stage, so it is taken away before the next one is tried.
        arena.player.Del<EventAddPlayerHit>();
    }
}

TEST_F(TakeHit, AReportWithoutACameraIsAnErrorNamingTheSystem) {
    // No hit is needed here: a played pass reports health anyway, and placing the bar on the
    // screen takes a camera.
    arena.camera.Destroy();
    try {
        arena.Frame();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("[PlayerTakeHitSystem]"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace game::ecs::systems
