// Per-pass cost of the gameplay rules systems.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/signals/SignalBus.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/EnemyTargetSystem.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "tests/support/ArenaFixture.h"

namespace {

using namespace game::ecs::core;
using namespace game::ecs::systems;
using engine::core::Vector3;

// The play-time clock and the delayed clean-up over N timers (a tenth of them gated), as in a
// level full of cooling-down enemies and pending clean-ups.
void BM_PlayTimeAndDelayedCleanUp(benchmark::State& state) {
    auto world = std::make_shared<engine::ecs::World>();
    world->NewEntity().Get<GameStageComponent>().Value = EGameStage::Play;
    for (int i = 0; i < state.range(0); ++i) {
        engine::ecs::Entity e = world->NewEntity();
        e.Get<ElapsedTimeComponent>();
        e.Get<IsDelayCleanUpComponent>().Delay = 1e9f;
        if (i % 10 == 0)
            e.Get<ConditionComponent<ElapsedTimeComponent>>().Value = true;
    }
    auto clock = std::make_shared<engine::time::FixedStepClock>(1.0f / 60.0f);
    ElapsedTimeSystem elapsed(world, clock, std::make_shared<Impl::ElapsedTimeService>());
    DelayCleanUpSystem delayed(world);
    for (auto _ : state) {
        clock->Advance();
        elapsed.Run();
        delayed.Run();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlayTimeAndDelayedCleanUp)->Arg(100)->Arg(1000)->Arg(10000);

// EnemyTargetSystem with N awake enemies on the arena's baked mesh: a quarter within striking
// range (cooldown 0, so they strike and clear in turn), the rest re-targeted at the player
// every pass.
void BM_EnemyTargetSystem(benchmark::State& state) {
    engine::core::LogCapture quiet;
    game::ecs::rules::test::Arena arena;
    auto foe = arena.assets.Load<engine::scene::Template>("templates/Foe.json");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        float angle = 6.2831853f * float(i) / float(n);
        float radius = i % 4 == 0 ? 1.5f : 6.0f + float(i % 9);
        auto& object = arena.scenes.Instantiate(
            *foe, {radius * std::cos(angle), 0, radius * std::sin(angle)}, {});
        auto* view = object.GetComponent<game::ecs::views::EnemyView>();
        view->GetAttackCooldown() = 0.0f;
        engine::ecs::Entity e = arena.world->NewEntity();
        e.Get<EnemyComponent>();
        e.Get<LinkComponent>().View = view->SelfLink();
        EcsExtensions::LinkView(e, view);
    }
    arena.navigation.Sync();
    EnemyTargetSystem system(arena.world);
    for (auto _ : state)
        system.Run();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EnemyTargetSystem)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// PlayerTakeHitSystem applying a hit every pass (no invincibility, no damage) and firing the
// health report to one subscriber.
void BM_PlayerTakeHitSystem(benchmark::State& state) {
    engine::core::LogCapture quiet;
    game::ecs::rules::test::Arena arena;
    auto bus = std::make_shared<engine::signals::SignalBus>();
    auto declared = bus->DeclareSignal<SignalHpUpdate>();
    int sink = 0;
    auto heard = bus->Subscribe<SignalHpUpdate>([&](const SignalHpUpdate& s) { sink += s.Hp; });
    arena.playerView->GetAfterDamageInvincibleDuration() = 0.0f;
    PlayerTakeHitSystem system(arena.world, bus);
    for (auto _ : state) {
        arena.player.Get<EventAddPlayerHit>() = {0, Vector3(0, 0, 0)};
        system.Run();
    }
    benchmark::DoNotOptimize(sink);
    heard.Dispose();
    declared.Dispose();
}
BENCHMARK(BM_PlayerTakeHitSystem);

}  // namespace
