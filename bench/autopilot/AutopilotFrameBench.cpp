// The bot's cost per frame: the executable's own headless run of a level with --autopilot, the
// bot's pass timed by two stopwatch passes put around it in the same stage, and the whole frame
// timed from the start of one frame to the start of the next. Reported as counters: the median
// and 99th percentile of both, in microseconds, over every frame of the run.
//   build/release/bench/autopilot/bench_autopilot
#include <benchmark/benchmark.h>
#include <unistd.h>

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

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* FRAMES = "1800";

std::string SourceDir() {
    const char* dir = std::getenv("BALLAST_SOURCE_DIR");
    return dir ? dir : BALLAST_SOURCE_DIR;
}

struct Timings {
    std::vector<double> Pilot;  // microseconds per frame
    std::vector<double> Frame;
    Clock::time_point Started{};
    Clock::time_point FrameStarted{};
};

// One pass in the platform-events stage; where the module sits in the list decides whether it
// runs just before or just after the bot's pass.
class Stopwatch final : public app::AppModule {
public:
    Stopwatch(Timings& t, bool start) : _t(t), _start(start) {}
    std::string Name() const override { return _start ? "stopwatch start" : "stopwatch stop"; }
    void Start(app::AppRuntime& rt) override {
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, Name(), [this](const auto&) {
            const auto now = Clock::now();
            if (_start) {
                if (_t.FrameStarted != Clock::time_point{})
                    _t.Frame.push_back(
                        std::chrono::duration<double, std::micro>(now - _t.FrameStarted).count());
                _t.FrameStarted = now;
                _t.Started = Clock::now();
            } else {
                _t.Pilot.push_back(
                    std::chrono::duration<double, std::micro>(now - _t.Started).count());
            }
        });
    }

private:
    Timings& _t;
    bool _start;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_AutopilotPerFrame(benchmark::State& state, const char* level) {
    Timings t;
    const std::string data =
        (std::filesystem::temp_directory_path() / ("bench_autopilot_" + std::to_string(::getpid())))
            .string();
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        app::AppModules modules = app::MakeAppModules();
        auto pilot = std::find_if(modules.begin(), modules.end(),
                                  [](const auto& m) { return m->Name() == "Autopilot"; });
        if (pilot == modules.end()) {
            state.SkipWithError("no Autopilot module in the executable's list");
            return;
        }
        pilot = modules.insert(pilot, std::make_unique<Stopwatch>(t, true));
        modules.insert(pilot + 2, std::make_unique<Stopwatch>(t, false));
        const auto options = app::ParseOptions({"--headless", "--autopilot", "--scene", level,
                                                "--frames", FRAMES, "--data-dir", data});
        const auto began = Clock::now();
        if (app::RunApp(options, SourceDir(), std::move(modules)) != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
    }
    std::filesystem::remove_all(data);
    state.counters["frames"] = double(t.Pilot.size());
    state.counters["pilot_median_us"] = Percentile(t.Pilot, 0.5);
    state.counters["pilot_p99_us"] = Percentile(t.Pilot, 0.99);
    state.counters["frame_median_us"] = Percentile(t.Frame, 0.5);
    state.counters["frame_p99_us"] = Percentile(t.Frame, 0.99);
}

BENCHMARK_CAPTURE(BM_AutopilotPerFrame, Level_1, "Level_1")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutopilotPerFrame, Level_4, "Level_4")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
