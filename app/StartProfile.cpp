/*
 * Turns a run of time points into step lengths and prints each with its share of their sum.
 */
#include "app/StartProfile.h"

#include <cstdio>

namespace app {

// Marks 5 ms and 20 ms after the origin give steps of 5 and 15 ms, so the lengths sum to the last
// mark minus the origin.
void StartProfile::Mark(std::string step, Clock::time_point at) {
    _steps.push_back(
        {std::move(step), std::chrono::duration<double, std::milli>(at - _last).count()});
    _last = at;
}

std::string StartProfile::Report() const {
    if (_steps.empty())
        return "no start steps\n";
    double total = 0;
    for (const Step& s : _steps)
        total += s.Ms;
    char line[160];
    std::snprintf(line, sizeof line, "start to the end of frame 0: %.2f ms\n", total);
    std::string out = line;
    for (const Step& s : _steps) {
        std::snprintf(line, sizeof line, "  %-30s %9.3f  %5.1f%%\n", s.Name.c_str(), s.Ms,
                      total > 0 ? 100.0 * s.Ms / total : 0.0);
        out += line;
    }
    return out;
}

}  // namespace app
