// Start to the first frame of the real executable: `ballast --headless --scene Level_1`, timed
// from just before it is spawned to the moment its first trace line (written as frame 0 ends)
// comes through a pipe. Its shutdown is not counted. The `--help` case stops right after the
// flags are read, so it is what loading and binding the shared libraries and the process's own
// start and exit cost. Each case spawns WARMUP runs, then RUNS timed ones, and reports their
// median and p90 in milliseconds. The level's runs share one data folder, so after the first
// they start from the kept navigation bake, as a player's second start does;
// `FirstStartOfLevel1` empties the folder before every run (untimed), as a first start finds it.
//   build/release/bench/start/bench_start
// BALLAST_EXE in the environment times another build of the executable instead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int WARMUP = 3;
constexpr int RUNS = 30;

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// Spawns the executable with `args`, its stdout on a pipe and its stderr dropped; returns the
// milliseconds until the first line arrives on the pipe (or until it exits, when
// `untilExit`), or a negative number when it could not be run or failed.
double TimeOneStart(const std::vector<std::string>& args, bool untilExit) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    const char* chosen = std::getenv("BALLAST_EXE");
    std::string exe = chosen && *chosen ? chosen : BALLAST_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    double ms = -1;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (!untilExit && ms < 0 && std::find(buffer, buffer + n, '\n') != buffer + n)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (untilExit)
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void Start(benchmark::State& state, std::vector<std::string> args, bool untilExit,
           bool freshData = false) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("ballast-bench-start-" + std::to_string(::getpid()));
    if (!untilExit)
        args.insert(args.end(), {"--data-dir", data.string()});
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < WARMUP + RUNS; ++i) {
            if (freshData)
                std::filesystem::remove_all(data);
            const double t = TimeOneStart(args, untilExit);
            if (t < 0) {
                state.SkipWithError("the executable did not start, or failed");
                break;
            }
            if (i >= WARMUP)
                ms.push_back(t);
        }
    }
    std::filesystem::remove_all(data);
    if (ms.empty())
        return;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p90_ms"] = Percentile(ms, 0.9);
}

void FirstFrameOfLevel1(benchmark::State& state) {
    Start(state, {"--headless", "--scene", "Level_1", "--frames", "1", "--trace", "/dev/stdout"},
          false);
}
BENCHMARK(FirstFrameOfLevel1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void FirstStartOfLevel1(benchmark::State& state) {
    Start(state, {"--headless", "--scene", "Level_1", "--frames", "1", "--trace", "/dev/stdout"},
          false, true);
}
BENCHMARK(FirstStartOfLevel1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void LibrariesAndExit(benchmark::State& state) {
    Start(state, {"--help"}, true);
}
BENCHMARK(LibrariesAndExit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
