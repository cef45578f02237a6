#include "app/StartProfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace app;
using namespace std::chrono_literals;

// Fed known instants, each step is the time since the mark before it, in the order marked,
// with its share of the total; a run that never marked says so.
TEST(StartProfile, EachStepIsTheTimeSinceThePreviousMarkWithItsShare) {
    const StartProfile::Clock::time_point origin{};
    StartProfile none(origin);
    EXPECT_EQ(none.Report(), "no start steps\n");

    StartProfile start(origin);
    start.Mark("types", origin + 1500us);
    start.Mark("scene loaded", origin + 2ms);
    start.Mark("frame 0", origin + 10ms);
    const std::string report = start.Report();
    EXPECT_EQ(report,
              "start to the end of frame 0: 10.00 ms\n"
              "  types                              1.500   15.0%\n"
              "  scene loaded                       0.500    5.0%\n"
              "  frame 0                            8.000   80.0%\n");
}
