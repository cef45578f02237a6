// Entity-component core throughput on four workloads: create and destroy, walk two
// components, a sparse three-component match, and a tag added and removed while its sets are
// walked (every change deferred to the unlock). Each benchmark reports items per second with
// one item per entity, so ns per entity is 1e9 / items_per_second.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ecs/World.h"

namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Inc;
using engine::ecs::World;

struct Position {
    float X, Y, Z;
};
struct Velocity {
    float X, Y, Z;
};
struct Frozen : engine::ecs::Tag {};
struct Health {
    int Value;
};

// Create N entities with one data component (so each is a member of a set), then destroy them.
void BM_CreateDestroy(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    World world;
    auto positions = world.GetFilter<Inc<Position>>();
    std::vector<Entity> entities(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (std::int32_t i = 0; i < n; ++i) {
            Entity e = world.NewEntity();
            e.Get<Position>().X = static_cast<float>(i);
            entities[static_cast<std::size_t>(i)] = e;
        }
        for (Entity e : entities)
            e.Destroy();
        benchmark::DoNotOptimize(positions.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateDestroy)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Walk N entities with two data components through their set, integrating one into the other.
void BM_IterateTwoComponents(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    World world;
    for (std::int32_t i = 0; i < n; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>() = {static_cast<float>(i), 0, 0};
        e.Get<Velocity>() = {1, 2, 3};
    }
    auto moving = world.GetFilter<Inc<Position, Velocity>>();
    for (auto _ : state) {
        for (std::int32_t i : moving.Walk()) {
            Position& p = moving.Get<Position>(i);
            const Velocity& v = moving.Get<Velocity>(i);
            p.X += v.X * 0.02f;
            p.Y += v.Y * 0.02f;
            p.Z += v.Z * 0.02f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IterateTwoComponents)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// N entities with a position; every third also moves, every seventh also has health: the set
// of all three (1 in 21) is walked and each member's three components read.
void BM_SparseThreeComponentMatch(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    World world;
    for (std::int32_t i = 0; i < n; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>() = {static_cast<float>(i), 0, 0};
        if (i % 3 == 0)
            e.Get<Velocity>() = {1, 0, 0};
        if (i % 7 == 0)
            e.Get<Health>().Value = i;
    }
    auto matched = world.GetFilter<Inc<Position, Velocity, Health>>();
    if (matched.Count() != (n + 20) / 21)
        state.SkipWithError("the set holds the wrong entities");
    for (auto _ : state) {
        for (std::int32_t i : matched.Walk()) {
            Position& p = matched.Get<Position>(i);
            p.X += matched.Get<Velocity>(i).X * float(matched.Get<Health>(i).Value & 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * matched.Count());
}
BENCHMARK(BM_SparseThreeComponentMatch)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Add a tag to N entities while walking the set the tag excludes them from, then remove it
// while walking the set that includes it: every change is recorded and applied at the unlock.
void BM_ToggleTagWhileWalked(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    World world;
    for (std::int32_t i = 0; i < n; ++i)
        world.NewEntity().Get<Position>();
    auto awake = world.GetFilter<Inc<Position>, Exc<Frozen>>();
    auto frozen = world.GetFilter<Inc<Position, Frozen>>();
    for (auto _ : state) {
        for (std::int32_t i : awake.Walk())
            awake.GetEntity(i).Get<Frozen>();
        for (std::int32_t i : frozen.Walk())
            frozen.GetEntity(i).Del<Frozen>();
        if (awake.Count() != n || frozen.Count() != 0)
            state.SkipWithError("membership went wrong");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ToggleTagWhileWalked)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
