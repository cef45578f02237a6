#pragma once
// StartProfile: where a start's time goes, step by step, from RunApp's first line to the end of
// frame 0 (`ballast --profile` prints it before the frame tables). Loading and binding the
// shared libraries happens before any of this: bench_start's whole figure minus this total.
//
// Each mark closes a step that began at the previous mark (or at construction) and names it.
// Main-thread only.
#include <chrono>
#include <string>
#include <vector>

namespace app {

class StartProfile {
public:
    using Clock = std::chrono::steady_clock;

    explicit StartProfile(Clock::time_point origin = Clock::now()) : _last(origin) {}

    /// Ends the current step, named `step`, at `at`.
    void Mark(std::string step, Clock::time_point at = Clock::now());

    /// "start to the end of frame 0" with the total, then one line per step in the order
    /// marked: its milliseconds and share of the total. "no start steps" before the first mark.
    std::string Report() const;

private:
    struct Step {
        std::string Name;
        double Ms;
    };
    Clock::time_point _last;
    std::vector<Step> _steps;
};

}  // namespace app
