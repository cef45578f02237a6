// Navigation costs: baking a 60 m x 60 m level with 50 obstacles, and one crowd update as the
// number of agents grows (every agent chasing a destination, re-targeted when it arrives).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/nav/mesh/NavCrowd.h"
#include "engine/nav/mesh/NavMesh.h"

namespace {

using namespace engine::nav::mesh;

// A 60 m square floor; 50 crates of 1-3 m, half of them level geometry that is also carved,
// half only carved; a deterministic layout.
NavGeometry Level() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {30, 0.5f, 30});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-27.0f, 27.0f);
    std::uniform_real_distribution<float> size(0.5f, 1.5f);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    for (int i = 0; i < 50; ++i) {
        Vector3 center{at(rng), 0.75f, at(rng)};
        Vector3 half{size(rng), 0.75f, size(rng)};
        Quaternion turn = Quaternion::Euler(0, yaw(rng), 0);
        if (i % 2 == 0)
            g.AddBox(center, half, turn);
        g.Obstacles.push_back({center, half, turn});
    }
    return g;
}

void BM_BakeLevel60x60With50Obstacles(benchmark::State& state) {
    NavGeometry g = Level();
    NavMeshSettings s;
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Bake(g, s);
        polygons = mesh->PolygonCount();
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeLevel60x60With50Obstacles)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
    const int agents = int(state.range(0));
    engine::core::Log::SetInfoEnabled(false);
    auto mesh = NavMesh::Bake(Level(), {});
    NavCrowd crowd(*mesh, {.MaxAgents = 1024, .MaxAgentRadius = 1.0f});
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-28.0f, 28.0f);
    std::vector<AgentHandle> handles;
    while (int(handles.size()) < agents) {
        AgentParams p;
        p.Radius = 0.4f;
        p.StoppingDistance = 0.5f;
        AgentHandle h = crowd.AddAgent({at(rng), 0, at(rng)}, p);
        if (h && crowd.SetDestination(h, {at(rng), 0, at(rng)}))
            handles.push_back(h);
    }
    auto retarget = [&] {
        for (AgentHandle h : handles)
            if (crowd.IsStopped(h))
                crowd.SetDestination(h, {at(rng), 0, at(rng)});
    };
    for (int i = 0; i < 50; ++i) {
        crowd.Update(0.02f);
        retarget();
    }
    for (auto _ : state) {
        crowd.Update(0.02f);
        state.PauseTiming();
        retarget();
        state.ResumeTiming();
    }
    state.counters["agents"] = agents;
    state.SetComplexityN(agents);
}
BENCHMARK(BM_CrowdUpdate)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
