/*
 * Checks how a list of command-line arguments becomes an AppOptions value and how bad input is
 * refused. The first test reads fields back from successful parses: given flags, defaults and the
 * split of a screenshot argument. The second feeds one faulty list at a time and checks the text
 * of the std::runtime_error it must raise.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"

using app::AppOptions;
using app::ParseOptions;

TEST(AppOptions, ParsesEveryFlag) {
    AppOptions o = ParseOptions({"--headless", "--frames", "120", "--fixed-dt", "0.02", "--scene",
                                 "Level_1", "--data-dir", "/tmp/d", "--size", "720x1280", "--input",
                                 "in.txt", "--trace", "t.jsonl"});
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 120);
    EXPECT_FLOAT_EQ(o.FixedDt, 0.02f);
    EXPECT_TRUE(o.FixedDtGiven);
    EXPECT_EQ(o.Scene, "Level_1");
    EXPECT_EQ(o.DataDir, "/tmp/d");
    EXPECT_EQ(o.Width, 720);
    EXPECT_EQ(o.Height, 1280);
    EXPECT_EQ(o.InputFile, "in.txt");
    EXPECT_EQ(o.TraceFile, "t.jsonl");

    // An empty list yields the defaults. Frames is -1 when no count was given, and FixedDtGiven
    // tells a default step from one that was passed in.
    AppOptions d = ParseOptions({});
    EXPECT_FALSE(d.Headless);
    EXPECT_EQ(d.Frames, -1);
    EXPECT_FALSE(d.FixedDtGiven);
    EXPECT_EQ(d.Width, 540);
    EXPECT_EQ(d.Height, 960);

    // Frame 7 is accepted because a run of 10 frames has numbers 0 to 9.
    AppOptions s = ParseOptions({"--frames", "10", "--screenshot", "out@2.png@7"});
    EXPECT_EQ(s.Screenshot, "out@2.png");  // the last '@' separates the frame
    EXPECT_EQ(s.ScreenshotFrame, 7);
    EXPECT_EQ(ParseOptions({"--screenshot", "a.png"}).ScreenshotFrame, -1);
    EXPECT_TRUE(ParseOptions({"--help"}).Help);
}

TEST(AppOptions, BadFlagsAreErrorsNamingTheFlag) {
    struct Case {
        std::vector<std::string> Args;
        const char* Expected;
    };
    // Some expected texts are only part of the message, so the row for '12x' leaves out the tail.
    // In the last row 5 frames are numbered 0 to 4, so frame 5 would never come.
    const Case cases[] = {
        {{"--fly"}, "unknown flag '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number >= 1, got '0'"},
        {{"--frames", "12x"}, "--frames needs a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs seconds in (0, 1]"},
        {{"--fixed-dt", "abc"}, "--fixed-dt needs seconds in (0, 1]"},
        {{"--size", "540"}, "--size needs WxH"},
        {{"--size", "8x960"}, "--size needs a whole number >= 16, got '8'"},
        {{"--size", "9000x9000"}, "--size is limited to 8192x8192"},
        {{"--scene", "../../etc/passwd"}, "--scene takes a scene name, not a path"},
        {{"--screenshot", "@3"}, "--screenshot needs a file name"},
        {{"--screenshot", "a.png@x"}, "--screenshot needs a whole number"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        {{"--frames", "5", "--screenshot", "a.png@5"}, "past the last frame 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        try {
            ParseOptions(c.Args);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // rfind with start 0 can match only at index 0, so this tests for a prefix.
            EXPECT_EQ(what.rfind("[ballast] ", 0), 0u) << what;
            EXPECT_NE(what.find(c.Expected), std::string::npos) << what;
        }
    }
}
