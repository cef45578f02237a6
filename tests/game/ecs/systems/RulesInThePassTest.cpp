// The rules systems in the composed game scene: the installer's pass on the shipped Level_1
// and on the small test level, driven like the executable drives it.
#include <gtest/gtest.h>

#include <vector>

#include "game/ecs/systems/GameTimerSystem.h"
#include "game/ecs/systems/IElapsedTimeService.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "tests/support/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using namespace ecs::core;
using ecs::systems::SignalHpUpdate;
using ecs::views::EnemyView;
using ecs::views::PlayerView;

// Plays the composed session frame by frame and checks enemy strikes, the removal of a killed
// enemy and the level timer. Each test calls Begin first: it builds and starts a PlayWorld, begins
// recording hp signals in heard, runs one frame and only then looks up the player view. The tests
// then drive the same world through play and read the results from entities, views and services.
class RulesInThePass : public ::testing::Test {
protected:
    void Begin(const PlayLevel& level) {
        if (!LevelExists(level))
            GTEST_SKIP() << level.Scene << " is not in " << level.Root;
        // The generator is static state that outlives a test, so it is reset before the new world
        // hands out ids.
        utils::UidGenerator::Clear();
        play = std::make_unique<PlayWorld>(level);
        play->Start();
        // Subscribed before the first frame, so a signal sent during that frame is recorded too.
        reports = play->session->GetSignalBus().Subscribe<SignalHpUpdate>(
            [this](const SignalHpUpdate& s) { heard.push_back(s.Hp); });
        play->Frame();
        player = play->ViewOf<PlayerView, PlayerComponent>();
        ASSERT_NE(player, nullptr);
    }
    // The handler writes to heard, and members are destroyed in reverse order, heard before play.
    // Ending the subscription here keeps a late signal from reaching a dead vector.
    void TearDown() override { reports.Dispose(); }
    int Hp() const { return player->Entity.Get<HpComponent>().Value; }
    EnemyView* Enemy(const std::string& name) const {
        for (EnemyView* view : play->scenes.FindObjectsOfType<EnemyView>(true))
            if (view->GetGameObject().Name() == name)
                return view;
        return nullptr;
    }

    std::unique_ptr<PlayWorld> play;
    PlayerView* player = nullptr;
    std::vector<int> heard;
    engine::rx::Disposable reports;
};

TEST_F(RulesInThePass, OnLevel1TheAwakeEnemiesChaseTheStandingPlayerAndStrikeIt) {
    Begin(RealLevel());
    // A skip or a failed ASSERT returns from Begin alone, so without this check the body would go
    // on with null pointers.
    if (IsSkipped() || HasFatalFailure())
        return;
    const int start = Hp();
    ASSERT_GT(start, 10);
    int frames = 0;
    while (Hp() == start && frames < 20 * 60) {
        play->Frame();
        ++frames;
    }
    ASSERT_LT(Hp(), start) << "no strike in 20 s";
    EXPECT_EQ(play->Stage(), EGameStage::Play);
    EXPECT_TRUE(player->Entity.Has<InvincibleComponent>());
    EXPECT_EQ(heard.back(), Hp());  // reported in the same pass
    // A standing player is worn down to the lost stage.
    while (play->Stage() == EGameStage::Play && frames < 120 * 60) {
        // The counter carries on from the first loop, so the limit of 7200 frames covers both
        // phases together.
        play->Frame();
        ++frames;
    }
    EXPECT_EQ(play->Stage(), EGameStage::Lose);
    EXPECT_LE(Hp(), 0);
    EXPECT_TRUE(player->Entity.Has<IsDeadComponent>());
}

TEST_F(RulesInThePass, AKilledEnemyLeavesWithItsObjectAfterFiveSecondsOfPlay) {
    Begin(TestLevel());
    if (IsSkipped() || HasFatalFailure())
        return;
    play->Frame();  // stage Play
    EnemyView* enemy = Enemy("Enemy");
    ASSERT_NE(enemy, nullptr);
    // The handle is copied because the view that holds it disappears with its object.
    engine::ecs::Entity entity = enemy->Entity;
    enemy->OnBallHit();
    // Stops two frames short of five seconds; the four frames further down end two past it, so
    // float rounding cannot decide the result.
    play->Frames(int(5.0f / PlayWorld::FRAME) - 2);
    EXPECT_TRUE(entity.IsAlive());
    EXPECT_NE(Enemy("Enemy"), nullptr);
    play->Frames(4);
    EXPECT_FALSE(entity.IsAlive());
    EXPECT_EQ(Enemy("Enemy"), nullptr);
    EXPECT_NE(Enemy("Sleeper"), nullptr);
}

TEST_F(RulesInThePass, TheLevelTimerRunsTwicePerPassAndAdvancesByTheFrameTime) {
    Begin(TestLevel());
    if (IsSkipped() || HasFatalFailure())
        return;
    // A fresh level has no timer entity; one added now counts from zero.
    engine::ecs::Entity timer = play->World().NewEntity();
    timer.Get<TimerComponent>();
    auto& container = play->session->GetGameContext().GetContainer();
    auto gameTimer = container.Resolve<ecs::systems::GameTimerSystem>();
    play->Frames(60);
    EXPECT_NEAR(gameTimer->TotalSeconds(), 60 * PlayWorld::FRAME, 1e-3f);
    EXPECT_EQ(timer.Get<TimerComponent>().Value.Seconds, 1);
    auto elapsed = container.Resolve<ecs::systems::IElapsedTimeService>();
    // The service gives the delta of the last frame, not a sum over the 60 frames.
    EXPECT_NEAR(elapsed->GetElapsedTime(), PlayWorld::FRAME, 1e-4f);
}

}  // namespace
}  // namespace game::testing
