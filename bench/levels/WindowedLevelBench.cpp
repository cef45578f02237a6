// Windowed frame time of the shipped levels: the executable's own run (app::RunApp with its
// modules, a 540 x 960 window and the GL renderer) of Level_0, Level_1 and Level_5, nobody
// touching the screen, the game clock stepped by a fixed 1/60 s so every run shows the same
// frames whatever the machine's speed. After 30 warm-up frames, FRAMES frames are timed from
// the start of one to the start of the next, so the figures cover the whole loop: simulation,
// the draw list, drawing and the swap. The shadows:0 cases turn the light's shadows off in each
// frame's draw list (the difference is what the shadow map costs). Compare with bench/cubes
// under the same display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/levels/bench_levels
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/render/RenderFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WARMUP = 30;
constexpr int FRAMES = 300;
const char* const LEVELS[] = {"Level_0", "Level_1", "Level_5"};

std::string SourceDir() {
    const char* dir = std::getenv("BALLAST_SOURCE_DIR");
    return dir ? dir : BALLAST_SOURCE_DIR;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// Wall and process CPU time from the start of each frame to the start of the next.
class StopwatchModule final : public app::AppModule {
public:
    StopwatchModule(std::vector<double>& wallMs, std::vector<double>& cpuMs, bool shadows)
        : _wallMs(wallMs), _cpuMs(cpuMs), _shadows(shadows) {}
    std::string Name() const override { return "bench stopwatch"; }
    void Start(app::AppRuntime& rt) override {
        if (!_shadows)
            rt.Loop.AddPass(
                app::FrameStage::Render, "bench no shadows",
                [&rt](const engine::time::FrameTime&) { rt.Frame.Light.Shadows = false; });
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, "bench stopwatch",
                        [this, &rt](const engine::time::FrameTime&) {
                            const Clock::time_point now = Clock::now();
                            const double cpu = CpuSeconds();
                            if (rt.FrameNumber() > WARMUP) {
                                _wallMs.push_back(
                                    std::chrono::duration<double, std::milli>(now - _last).count());
                                _cpuMs.push_back((cpu - _lastCpu) * 1000.0);
                            }
                            _last = now;
                            _lastCpu = cpu;
                        });
    }

private:
    std::vector<double>& _wallMs;
    std::vector<double>& _cpuMs;
    bool _shadows;
    Clock::time_point _last;
    double _lastCpu = 0;
};

void WindowedLevel(benchmark::State& state) {
    const std::string level = LEVELS[state.range(0)];
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("ballast-bench-levels-" + std::to_string(::getpid()));
    std::vector<double> wallMs, cpuMs;
    for (auto _ : state) {
        app::AppOptions options =
            app::ParseOptions({"--scene", level, "--fixed-dt", "0.0166667", "--frames",
                               std::to_string(WARMUP + FRAMES + 1), "--data-dir", data.string()});
        app::AppModules modules = app::MakeAppModules();
        modules.push_back(std::make_unique<StopwatchModule>(wallMs, cpuMs, state.range(1) == 1));
        if (app::RunApp(options, SourceDir(), std::move(modules)) != 0) {
            state.SkipWithError("the level did not run (see the log)");
            break;
        }
    }
    std::filesystem::remove_all(data);
    if (wallMs.empty())
        return;
    state.SetLabel(level);
    state.counters["frames"] = double(wallMs.size());
    state.counters["median_ms"] = Percentile(wallMs, 0.5);
    state.counters["p90_ms"] = Percentile(wallMs, 0.9);
    state.counters["cpu_median_ms"] = Percentile(cpuMs, 0.5);
}
BENCHMARK(WindowedLevel)
    ->ArgNames({"level", "shadows"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
