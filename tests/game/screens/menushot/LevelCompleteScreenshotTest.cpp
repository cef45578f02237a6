// The level-complete screen drawn over Level_1 by level_complete_preview in a virtual X
// display (540 x 960): the dimmed level around the panel, the gold label of the finished
// level, the white title and the green next-level button with its label.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/VirtualDisplayShot.h"

namespace {

using engine::core::Color;

class LevelCompleteScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tests::support::HaveVirtualDisplay())
            GTEST_SKIP() << "Xvfb is not installed";
        const tests::support::Shot shot = tests::support::RunUnderVirtualDisplay(
            LEVEL_COMPLETE_PREVIEW, "ballast_level_complete");
        ASSERT_EQ(shot.ExitCode, 0) << shot.Command;
        img = engine::render::ReadPng(shot.Png);
        ASSERT_EQ(img.Width, 540);
        ASSERT_EQ(img.Height, 960);
    }

    /// Pixels of the box (bottom-left origin, end exclusive) for which `test` holds.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F test) const {
        return tests::support::CountPixels(img, x0, y0, x1, y1, test);
    }

    engine::render::Image img;
};

TEST_F(LevelCompleteScreenshot, ShowsTheFinishedLevelTitleAndNextLevelButtonOverTheDimmedLevel) {
    auto white = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
    auto gold = [](Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; };
    auto green = [](Color c) { return c.g > 0.55f && c.r < 0.35f && c.b < 0.5f; };
    auto panel = [](Color c) { return c.b > c.r + 0.08f && c.b < 0.4f; };

    // The label "Level 3": gold glyphs in its band, centred, nothing gold elsewhere.
    EXPECT_GT(Count(135, 670, 405, 730, gold), 250);
    EXPECT_EQ(Count(40, 670, 130, 730, gold), 0);
    EXPECT_EQ(Count(40, 260, 500, 660, gold), 0);
    // The title: white glyphs in the band under the label.
    EXPECT_GT(Count(60, 560, 480, 620, white), 400);
    // The button: green across its body, white label in its middle, panel around it.
    EXPECT_GT(Count(100, 325, 440, 415, green), 0.8 * 340 * 90);
    EXPECT_GT(Count(170, 345, 370, 395, white), 150);
    EXPECT_FALSE(green(img.At(270, 300)));
    // The panel's dark blue between its edge and the button.
    EXPECT_GT(Count(50, 270, 85, 770, panel), 0.9 * 35 * 500);
    // Outside the panel the level is dimmed: no bright pixel in the side strips.
    auto bright = [](Color c) { return (c.r + c.g + c.b) / 3.0f > 0.45f; };
    EXPECT_EQ(Count(0, 0, 36, 960, bright), 0);
    EXPECT_EQ(Count(504, 0, 540, 960, bright), 0);
}

}  // namespace
