// The level timer and the play-time clock, run through a real pipeline where the double
// registration of the level timer matters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/time/FrameClock.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/core/EcsMainBootstrap.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/GameTimerSystem.h"

namespace game::ecs::systems {
namespace {

using namespace game::ecs::core;
using engine::ecs::Entity;
using engine::ecs::World;

// Checks the level timer and the play-time clock with a fixed-step clock, so that each expected
// sum can be worked out by hand. A test arranges components on the stage and timer entities, calls
// Build to set up the pipeline, and then each Frame advances the clock and ticks both systems. Two
// tests construct GameTimerSystem directly instead, to watch single runs or to try several
// multipliers in separate worlds.
constexpr float STEP = 0.25f;  // exact in binary, so sums compare exactly

// Build is left to the test so that restored values and listeners are in the world before the
// systems initialise. The destructor therefore has to accept a pipeline that was never built.
class TimerSystems : public ::testing::Test {
protected:
    TimerSystems() {
        stage = world->NewEntity();
        stage.Get<GameStageComponent>().Value = EGameStage::Play;
        timer = world->NewEntity();
        timer.Get<TimerComponent>();
    }
    ~TimerSystems() override {
        if (pipeline)
            pipeline->Dispose();
    }
    // The pass as the composition builds it: the timer is in both lists, so the runner holds
    // it twice (init systems first) and runs it twice per pass.
    void Build() {
        gameTimer = std::make_shared<GameTimerSystem>(world, clock);
        elapsed = std::make_shared<ElapsedTimeSystem>(world, clock, service);
        // Both lists hold the same object, so its two runs per pass add to one total, and its Init
        // is called twice as well.
        pipeline = std::make_unique<EcsMainBootstrap>(
            world, std::vector<std::shared_ptr<IEcsUpdateSystem>>{gameTimer, elapsed},
            std::vector<std::shared_ptr<engine::ecs::IInitSystem>>{gameTimer});
        pipeline->Initialize();
    }
    // The clock moves first, so the systems see the delta of the frame being run and not that of
    // the one before.
    void Frame() {
        clock->Advance();
        pipeline->Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Writes the component directly, so the new stage already holds when the next pass begins.
    void SetStage(EGameStage value) { stage.Get<GameStageComponent>().Value = value; }

    std::shared_ptr<World> world = std::make_shared<World>();
    std::shared_ptr<engine::time::FixedStepClock> clock =
        std::make_shared<engine::time::FixedStepClock>(STEP);
    std::shared_ptr<Impl::ElapsedTimeService> service =
        std::make_shared<Impl::ElapsedTimeService>();
    std::shared_ptr<GameTimerSystem> gameTimer;
    std::shared_ptr<ElapsedTimeSystem> elapsed;
    std::unique_ptr<EcsMainBootstrap> pipeline;
    Entity stage;
    Entity timer;
};

TEST_F(TimerSystems, TheLevelTimerAdvancesOneFrameTimePerPassAndAnnouncesEachNewSecond) {
    std::vector<Timer> heard;
    timer.Get<ListenerComponent<Timer>>().Action = [&](Timer t) { heard.push_back(t); };
    Build();
    std::vector<int> ticks;  // the tick seen by a system placed after the timer
    for (int i = 0; i < 9; ++i) {
        Frame();
        EXPECT_FALSE(timer.Has<TimerTickEventComponent>()) << "one-frame event left at pass end";
        // Holds the latest announced second as it stands after the pass, or -1 while nothing has
        // been announced.
        ticks.push_back(heard.empty() ? -1 : heard.back().Seconds);
    }
    EXPECT_FLOAT_EQ(gameTimer->TotalSeconds(), 9 * STEP);
    EXPECT_EQ(timer.Get<TimerComponent>().Value.Seconds, 2);
    ASSERT_EQ(heard.size(), 2u);  // at 1 s and at 2 s, never for the starting 0
    EXPECT_EQ(heard[0].Seconds, 1);
    EXPECT_EQ(heard[1].Seconds, 2);
    // With 0.25 s per pass the total reaches 1.0 in the fourth pass (index 3) and 2.0 in the
    // eighth (index 7). The ninth ends at 2.25, which starts no new second.
    EXPECT_THAT(ticks, ::testing::ElementsAre(-1, -1, -1, 1, 1, 1, 1, 2, 2));
    // The timer entity was created without a multiplier; the system added one with value 0, which
    // counts as a factor of one.
    EXPECT_TRUE(timer.Has<MultiplierComponent>());
    EXPECT_EQ(timer.Get<MultiplierComponent>().Value, 0);
}

TEST_F(TimerSystems, EachRunAddsHalfTheFrameTimeAndTheTickEventCarriesTheNewSecond) {
    // A step of one second makes the halves easy to see: the first run brings the total to 0.5,
    // still second 0, and the second run brings it to 1.0, which raises the tick event.
    clock->SetStep(1.0f);
    GameTimerSystem system(world, clock);
    system.Init();
    clock->Advance();
    system.Run();
    EXPECT_FLOAT_EQ(system.TotalSeconds(), 0.5f);
    EXPECT_FALSE(timer.Has<TimerTickEventComponent>());
    system.Run();
    EXPECT_FLOAT_EQ(system.TotalSeconds(), 1.0f);
    // No pipeline runs here to remove the one-frame event, so it can still be inspected after the
    // run.
    ASSERT_TRUE(timer.Has<TimerTickEventComponent>());
    EXPECT_EQ(timer.Get<TimerTickEventComponent>().Second, 1);
    EXPECT_TRUE(timer.Has<ListenerComponent<Timer>>());  // added empty when first needed
    EXPECT_FALSE(timer.Get<ListenerComponent<Timer>>().Action);
}

TEST_F(TimerSystems, TheMultiplierScalesTheLevelTimerAndZeroCountsAsOne) {
    struct Case {
        int Multiplier;
        float After4Frames;
    };
    // Four frames of 0.25 s make 1.0 s. Multiplier 3 turns that into 3.0 s, while 0 gives the same
    // 1.0 s as 1 and does not stop the timer.
    for (Case c : {Case{0, 1.0f}, Case{1, 1.0f}, Case{3, 3.0f}}) {
        World w;
        // The world lives on the stack, so the shared pointer gets a deleter that does nothing;
        // the default one would try to free w.
        auto shared = std::shared_ptr<World>(&w, [](World*) {});
        w.NewEntity().Get<GameStageComponent>().Value = EGameStage::Play;
        Entity t = w.NewEntity();
        t.Get<TimerComponent>();
        t.Get<MultiplierComponent>().Value = c.Multiplier;
        GameTimerSystem system(shared, clock);
        for (int i = 0; i < 4; ++i) {
            clock->Advance();
            // Two runs per clock step stand in for the double registration in the pipeline, as
            // each run adds only half of the frame time.
            system.Run();
            system.Run();
        }
        EXPECT_FLOAT_EQ(system.TotalSeconds(), c.After4Frames) << c.Multiplier;
        EXPECT_EQ(t.Get<TimerComponent>().Value.Seconds, int(c.After4Frames)) << c.Multiplier;
    }
}

TEST_F(TimerSystems, ARestoredTimerContinuesFromItsValueWithoutAnAnnouncement) {
    timer.Get<TimerComponent>().Value = Timer(2, 5, 1);  // 1:02:05
    int heard = 0;
    timer.Get<ListenerComponent<Timer>>().Action = [&](Timer) { ++heard; };
    Build();  // initialised twice: still the same start
    // 1 * 3600 + 2 * 60 + 5 = 3725. Init has to set the total and not add to it, or the second
    // call would give 7450.
    EXPECT_FLOAT_EQ(gameTimer->TotalSeconds(), 3725.0f);
    // Three frames reach 3725.75, which is still the restored second. The fourth reaches 3726 and
    // causes the first announcement.
    Frames(3);
    EXPECT_EQ(heard, 0);
    Frame();
    EXPECT_EQ(heard, 1);
    const Timer& value = timer.Get<TimerComponent>().Value;
    EXPECT_EQ(value.Hours, 1);
    EXPECT_EQ(value.Minutes, 2);
    EXPECT_EQ(value.Seconds, 6);
}

TEST_F(TimerSystems, TheLevelTimerStandsUnlessEveryStageEntityIsInPlay) {
    Build();
    for (EGameStage s :
         {EGameStage::Start, EGameStage::Pause, EGameStage::Complete, EGameStage::Lose}) {
        SetStage(s);
        Frames(2);
        EXPECT_FLOAT_EQ(gameTimer->TotalSeconds(), 0.0f) << int(s);
    }
    SetStage(EGameStage::Play);
    // One stage entity in Play is not enough: the timer stays at zero until the second one leaves
    // Pause too.
    Entity second = world->NewEntity();
    second.Get<GameStageComponent>().Value = EGameStage::Pause;
    Frames(2);
    EXPECT_FLOAT_EQ(gameTimer->TotalSeconds(), 0.0f);
    second.Get<GameStageComponent>().Value = EGameStage::Play;
    Frames(2);
    EXPECT_FLOAT_EQ(gameTimer->TotalSeconds(), 2 * STEP);
}

TEST_F(TimerSystems, OnlyTheFirstTimerEntityAdvances) {
    Entity other = world->NewEntity();
    other.Get<TimerComponent>();
    Build();
    Frames(8);
    EXPECT_EQ(timer.Get<TimerComponent>().Value.Seconds, 2);
    EXPECT_EQ(other.Get<TimerComponent>().Value.Seconds, 0);
    // The system gives a multiplier to the timer it advances, so its absence shows that the second
    // timer was left untouched.
    EXPECT_FALSE(other.Has<MultiplierComponent>());
}

TEST_F(TimerSystems, PlayTimeSkipsTheFirstPlayedFrameThenAddsEachFrameAndPublishesIt) {
    Entity a = world->NewEntity();
    // A start value other than zero shows that play time is added to what the component already
    // holds.
    a.Get<ElapsedTimeComponent>().Value = 1.0f;
    Build();
    Frame();
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 1.0f);
    // The service publishes the delta counted in the latest frame, so it is still zero after the
    // first played frame, and later reads 0.25 while the component has grown by 0.75.
    EXPECT_FLOAT_EQ(service->GetElapsedTime(), 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 1.0f + 3 * STEP);
    EXPECT_FLOAT_EQ(service->GetElapsedTime(), STEP);
    // A stall while the stage stays Play counts in full.
    clock->SetStep(2.0f);
    Frame();
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 1.0f + 3 * STEP + 2.0f);
    EXPECT_FLOAT_EQ(service->GetElapsedTime(), 2.0f);
}

TEST_F(TimerSystems, TimeOutsidePlayIsNotCountedTheFirstFrameBackAddsTheLastPlayedDelta) {
    Entity a = world->NewEntity();
    a.Get<ElapsedTimeComponent>();
    Build();
    Frames(3);  // the first adds nothing
    ASSERT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 2 * STEP);
    SetStage(EGameStage::Pause);
    // The large step makes a leak obvious: the value stays at 0.5 through ten seconds of pause,
    // and the first frame back gives 0.75, not 5.5. Unlike the very first played frame, a resumed
    // one adds time at once.
    clock->SetStep(5.0f);
    Frames(2);  // ten seconds of wall time
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 2 * STEP);
    SetStage(EGameStage::Play);
    clock->SetStep(STEP);
    Frame();
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 3 * STEP);
    Frame();
    EXPECT_FLOAT_EQ(a.Get<ElapsedTimeComponent>().Value, 4 * STEP);
}

TEST_F(TimerSystems, AConditionGatesItsEntitysPlayTime) {
    // Three entities cover the cases: without a condition time counts, as it does with a true one,
    // and a false one stops it.
    Entity free = world->NewEntity();
    free.Get<ElapsedTimeComponent>();
    Entity open = world->NewEntity();
    open.Get<ElapsedTimeComponent>();
    open.Get<ConditionComponent<ElapsedTimeComponent>>().Value = true;
    Entity shut = world->NewEntity();
    shut.Get<ElapsedTimeComponent>();
    shut.Get<ConditionComponent<ElapsedTimeComponent>>().Value = false;
    Build();
    Frames(3);
    EXPECT_FLOAT_EQ(free.Get<ElapsedTimeComponent>().Value, 2 * STEP);
    EXPECT_FLOAT_EQ(open.Get<ElapsedTimeComponent>().Value, 2 * STEP);
    EXPECT_FLOAT_EQ(shut.Get<ElapsedTimeComponent>().Value, 0.0f);
    shut.Get<ConditionComponent<ElapsedTimeComponent>>().Value = true;
    Frame();
    // Only the frame after opening is added; the frames missed while the condition was false are
    // not made up.
    EXPECT_FLOAT_EQ(shut.Get<ElapsedTimeComponent>().Value, STEP);
}

}  // namespace
}  // namespace game::ecs::systems
