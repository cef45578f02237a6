/*
 * Checks how pass times are grouped, summed up and printed as a text report. Times go in through
 * Add and other numbers through Record, and EndFrame closes the frame they belong to; Report then
 * prints a median, a p99 and a mean for each row. A pass counts as 0 in frames where it was
 * absent, while a recorded figure skips such frames. The last test lets a FrameLoop feed the
 * profile instead of calling Add by hand.
 */
#include "app/FrameProfile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

using namespace app;

TEST(FrameProfile, PassesCountUnderTheStageOfWorkTheyDo) {
    struct Case {
        FrameStage Stage;
        const char* Pass;
        const char* Group;
    };
    // Neither stage nor name decides alone: "scenes" is a game system in LateUpdate but "other" in
    // EndOfFrame, and "draw" is split from the rest of Render.
    for (const Case& c : {Case{FrameStage::FixedUpdate, "physics", "physics"},
                          Case{FrameStage::Animation, "navigation", "navigation"},
                          Case{FrameStage::Animation, "animators", "animation"},
                          Case{FrameStage::Update, "game pipeline", "game systems"},
                          Case{FrameStage::UiEvents, "ui", "game systems"},
                          Case{FrameStage::Tweens, "tweens", "game systems"},
                          Case{FrameStage::LateUpdate, "scenes", "game systems"},
                          Case{FrameStage::Render, "draw list", "render list"},
                          Case{FrameStage::Render, "ui overlay", "render list"},
                          Case{FrameStage::Render, "draw", "GL"},
                          Case{FrameStage::PlatformEvents, "input", "other"},
                          Case{FrameStage::EndOfFrame, "scenes", "other"}})
        EXPECT_EQ(FrameProfile::GroupOf(c.Stage, c.Pass), c.Group) << c.Pass;
}

// Fed known times, the report's medians, p99s and shares are those of the series.
TEST(FrameProfile, ReportsMedianP99MeanAndShareOfEachGroupAndPass) {
    FrameProfile profile;
    EXPECT_EQ(profile.Report(), "profile: no frames profiled\n");
    for (int frame = 0; frame < 100; ++frame) {
        profile.Add(FrameStage::FixedUpdate, "physics", frame == 99 ? 11.0 : 1.0);
        profile.Add(FrameStage::Render, "draw", 3.0);
        // The late pass ends up with 50 zeros and 50 twos. Its median prints as 2, the upper of
        // the two middle values; its mean is 1, which is 19.6% of the 5.1 ms mean frame.
        if (frame >= 50)  // a pass that joins half way counts 0 before
            profile.Add(FrameStage::Update, "late joiner", 2.0);
        profile.EndFrame();
    }
    EXPECT_EQ(profile.Frames(), 100);
    const std::string report = profile.Report();
    // Cuts out the row for one name, up to the line break. The spaces around the name keep
    // "physics" from matching inside "FixedUpdate/physics". A missing name is reported and yields
    // an empty string, since substr would throw on npos.
    auto line = [&](const std::string& name) {
        std::size_t at = report.find("  " + name + " ");
        EXPECT_NE(at, std::string::npos) << name << " missing from\n" << report;
        return at == std::string::npos ? std::string()
                                       : report.substr(at, report.find('\n', at) - at);
    };
    // physics: 99 frames of 1 ms and one of 11: median 1, p99 11, mean 1.1 of a 5.1 ms frame.
    EXPECT_NE(line("physics").find("1.0000   11.0000    1.1000   21.6%"), std::string::npos)
        << line("physics");
    EXPECT_NE(line("GL").find("3.0000    3.0000    3.0000   58.8%"), std::string::npos)
        << line("GL");
    EXPECT_NE(line("Update/late joiner").find("2.0000    2.0000    1.0000   19.6%"),
              std::string::npos)
        << line("Update/late joiner");
    // A group in which nothing was timed still gets a row, filled with zeros.
    EXPECT_NE(line("navigation").find("0.0000    0.0000    0.0000    0.0%"), std::string::npos);
    EXPECT_NE(line("FixedUpdate/physics").find("11.0000"), std::string::npos);
}

// Figures are not times: no share of the frame, and only the frames that recorded one count
// (a window opened late must not pull the median of what it drew toward 0).
TEST(FrameProfile, ReportsFiguresOverTheFramesThatRecordedThemInFirstRecordedOrder) {
    FrameProfile profile;
    for (int frame = 0; frame < 10; ++frame) {
        profile.Add(FrameStage::Render, "draw", 1.0);
        if (frame >= 6)
            profile.Record("triangles", frame == 9 ? 40000.0 : 16000.0);
        // Recorded after the triangles within a frame, yet listed before them, because frames 0 to
        // 5 hold only this figure.
        profile.Record("draw calls", 35.0);
        profile.EndFrame();
    }
    const std::string report = profile.Report();
    const std::size_t figures = report.find("figures per frame");
    ASSERT_NE(figures, std::string::npos) << report;
    const std::size_t triangles = report.find("  triangles "), calls = report.find("  draw calls ");
    // Ends the test if the row is missing, as the substr below would throw on npos.
    ASSERT_NE(triangles, std::string::npos) << report;
    ASSERT_NE(calls, std::string::npos) << report;
    // "draw calls" came first (frame 0), "triangles" from frame 6.
    EXPECT_LT(figures, calls);
    EXPECT_LT(calls, triangles);
    // Four frames: 16000 three times and 40000 once, so median 16000, p99 40000, mean 22000.
    const std::string line = report.substr(triangles, report.find('\n', triangles) - triangles);
    EXPECT_NE(line.find("16000.00    40000.00    22000.00"), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;

    // With times but no figures, the report leaves the figures section out.
    FrameProfile none;
    none.Add(FrameStage::Render, "draw", 1.0);
    none.EndFrame();
    EXPECT_EQ(none.Report().find("figures"), std::string::npos);
}

TEST(FrameProfile, TheFrameLoopTimesEveryPassThrowingOnesIncluded) {
    FrameLoop loop;
    FrameProfile profile;
    // The loop closes each frame on the attached profile itself, so this test never calls
    // EndFrame.
    loop.SetProfile(&profile);
    loop.AddPass(FrameStage::FixedUpdate, "physics", [](const auto&) {});
    loop.AddPass(FrameStage::Update, "faulty",
                 [](const auto&) { throw std::runtime_error("[Faulty] no"); });
    engine::core::LogCapture quiet;
    for (int i = 0; i < 3; ++i)
        loop.RunFrame({});
    // Once detached, the fourth frame leaves the count at 3. The profile is also destroyed before
    // the loop, which was declared first, so the loop must not keep pointing to it.
    loop.SetProfile(nullptr);
    loop.RunFrame({});
    EXPECT_EQ(profile.Frames(), 3);
    const std::string report = profile.Report();
    EXPECT_NE(report.find("profile over 3 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("  FixedUpdate/physics"), std::string::npos) << report;
    EXPECT_NE(report.find("  Update/faulty"), std::string::npos) << report;
}
