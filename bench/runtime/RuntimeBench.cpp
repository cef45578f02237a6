// Per-frame costs of the runtime modules: advancing many tweens, firing a signal to many
// subscribers, resolving bindings, and the scheduler's frame pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"
#include "engine/di/Container.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"

using engine::core::Vector3;

namespace {

// The tween's setter writes Position, and Life gives the tween a watch on whether its target still
// lives.
struct Target {
    engine::core::Lifetime Life;
    Vector3 Position;
};

// 10,000 running position tweens, each with a live target, advanced one frame per iteration.
void BM_TweensAdvancedPerFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::tween::TweenManager tweens;
    std::vector<std::unique_ptr<Target>> targets;
    targets.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Held by pointer so that each address stays put: the getter and setter below capture t.
        targets.push_back(std::make_unique<Target>());
        Target* t = targets.back().get();
        // Target i heads for (i, 1, 2) in one second, about 60 updates, and then swings back.
        // Looping without end keeps the number of running tweens at count, however many iterations
        // the library picks.
        tweens
            .To([t] { return t->Position; }, [t](Vector3 p) { t->Position = p; },
                Vector3(static_cast<float>(i), 1, 2), 1.0f)
            .SetLoops(-1, engine::tween::LoopType::Yoyo)
            .SetEase(engine::tween::Ease::InOutSine)
            .SetTarget(t, t->Life.Watch());
    }
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(targets.front()->Position);
    }
    // Counts tween updates, so the reported rate is per tween and not per frame.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensAdvancedPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct SignalHpUpdate {
    int Hp;
    float X, Y;
};

void BM_SignalFiredToSubscribers(benchmark::State& state) {
    const int subscribers = static_cast<int>(state.range(0));
    engine::signals::SignalBus bus;
    bus.DeclareSignal<SignalHpUpdate>();
    // Sized up front, with one slot per subscriber: each handler adds to its own element.
    std::vector<int> sinks(subscribers);
    std::vector<engine::rx::Disposable> subs;
    for (int i = 0; i < subscribers; ++i)
        subs.push_back(bus.Subscribe<SignalHpUpdate>(
            [&sinks, i](const SignalHpUpdate& s) { sinks[i] += s.Hp; }));
    int hp = 0;
    for (auto _ : state) {
        // The payload changes with each fire, and ClobberMemory makes the compiler treat the sinks
        // as read, so the handlers' writes can't be dropped.
        bus.Fire(SignalHpUpdate{++hp, 1.0f, 2.0f});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * subscribers);
}
BENCHMARK(BM_SignalFiredToSubscribers)->Arg(100);

struct ILogger {
    virtual ~ILogger() = default;
    virtual int Level() const = 0;
};
// Interfaces is what lets BindInterfacesTo<Logger>() make this class available as ILogger.
struct Logger : ILogger {
    using Interfaces = engine::di::Implements<ILogger>;
    int Level() const override { return 1; }
};
// Inject lists the constructor's dependencies for the container. Keep it in step with the
// constructor's parameters, in type and order.
struct Service {
    using Inject = engine::di::Deps<ILogger>;
    explicit Service(std::shared_ptr<ILogger> l) : Log(std::move(l)) {}
    std::shared_ptr<ILogger> Log;
};

// The 20 Service bindings, under ids 0 to 19, are never resolved; they just fill the container
// around the single ILogger.
void BM_ResolveSingle(benchmark::State& state) {
    engine::di::Container c;
    c.BindInterfacesTo<Logger>().AsSingle();
    for (int i = 0; i < 20; ++i)  // a realistically filled container
        c.Bind<Service>().AsTransient().WithId(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.Resolve<ILogger>());
}
BENCHMARK(BM_ResolveSingle);

// Each pass builds a new Service and resolves its ILogger, a shared single, so the difference from
// BM_ResolveSingle is mainly the cost of construction.
void BM_ResolveTransient(benchmark::State& state) {
    engine::di::Container c;
    c.BindInterfacesTo<Logger>().AsSingle();
    c.Bind<Service>().AsTransient();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.Resolve<Service>());
}
BENCHMARK(BM_ResolveTransient);

void BM_ResolveFromParentContainer(benchmark::State& state) {
    engine::di::Container project;
    project.BindInterfacesTo<Logger>().AsSingle();
    // Has no bindings of its own, so the lookup must go on to the parent. The parent is declared
    // first and so outlives the child that points to it.
    engine::di::Container scene(&project);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Resolve<ILogger>());
}
BENCHMARK(BM_ResolveFromParentContainer);

// The scheduler's frame pass with many waiting frame timers and a few per-frame streams.
void BM_SchedulerTick(benchmark::State& state) {
    engine::rx::MainThreadScheduler scheduler;
    engine::time::FixedStepClock clock;
    std::vector<engine::rx::Disposable> subs;
    int sink = 0;
    // A delay of 1 << 30, about 1.07 billion frames, is far beyond a run, so these timers stay
    // waiting and load the pass without firing.
    for (int i = 0; i < 1000; ++i)
        subs.push_back(scheduler.TimerFrame(1 << 30).Subscribe([&] { ++sink; }));
    // These fire on each tick, so sink grows by 100 per iteration.
    for (int i = 0; i < 100; ++i)
        subs.push_back(scheduler.EveryUpdate().Subscribe([&] { ++sink; }));
    for (auto _ : state) {
        scheduler.Tick(clock.Advance());
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SchedulerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
