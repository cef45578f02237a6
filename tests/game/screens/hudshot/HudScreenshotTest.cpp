// The heads-up window drawn over Level_1 by hud_preview in a virtual X display (540 x 960):
// the knob and base where the joystick signal put them, the bar at the character's spot
// filled 60 % in the middle band's yellow, the level label, the pause button, and the red
// edge of the hit flash around a clear middle.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/VirtualDisplayShot.h"

namespace {

using engine::core::Color;

float Brightness(Color c) {
    return (c.r + c.g + c.b) / 3.0f;
}

class HudScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tests::support::HaveVirtualDisplay())
            GTEST_SKIP() << "Xvfb is not installed";
        const tests::support::Shot shot =
            tests::support::RunUnderVirtualDisplay(HUD_PREVIEW, "ballast_hud");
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

TEST_F(HudScreenshot, TheHudShowsJoystickBarLabelPauseButtonAndFlash) {
    auto white = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
    auto yellow = [](Color c) { return c.r > 0.8f && c.g > 0.75f && c.b < 0.4f; };

    // The knob: a white disc of radius 32 around (150, 260); the corners of its square are
    // not drawn.
    EXPECT_TRUE(white(img.At(150, 260))) << "knob centre";
    EXPECT_TRUE(white(img.At(150, 285))) << "inside the knob";
    EXPECT_FALSE(white(img.At(150 + 29, 260 + 29))) << "outside the disc, inside its square";
    // The base: a bright ring of radius about 70 around (120, 230), dimmer inside.
    EXPECT_GT(Brightness(img.At(120 + 69, 230)), Brightness(img.At(120 + 80, 230)) + 0.1f);
    EXPECT_GT(Brightness(img.At(120 - 69, 230)), Brightness(img.At(120 - 50, 230)) + 0.1f);

    // The bar: 110 x 16 around (150, 620), its fill 2 pixels in, 60 % yellow, the rest dark.
    EXPECT_GT(Count(98, 614, 158, 626, yellow), 0.95 * 60 * 12);
    EXPECT_EQ(Count(164, 614, 202, 626, yellow), 0);
    EXPECT_LT(Brightness(img.At(190, 620)), 0.2f);
    EXPECT_EQ(Count(80, 640, 210, 700, yellow), 0) << "nothing of the bar above it";

    // The level label: white glyphs in the band under the top edge, centred.
    EXPECT_GT(Count(180, 880, 360, 940, white), 300);
    EXPECT_EQ(Count(0, 880, 150, 940, white), 0);

    // The pause button: two white bars on a dark square in the top-right corner.
    EXPECT_TRUE(white(img.At(466, 898)));
    EXPECT_TRUE(white(img.At(490, 898)));
    EXPECT_LT(Brightness(img.At(478, 898)), 0.35f) << "between the bars";
    EXPECT_LT(Brightness(img.At(445, 865)), 0.35f) << "the button's body";

    // The flash: red screen corners, no red cast in the middle of the picture.
    for (auto [x, y] :
         {std::pair{4, 4}, std::pair{535, 4}, std::pair{4, 955}, std::pair{535, 500}}) {
        const Color c = img.At(x, y);
        EXPECT_GT(c.r, c.g + 0.35f) << x << "," << y;
    }
    const Color middle = img.At(270, 480);
    EXPECT_LT(middle.r - middle.g, 0.2f);
}

}  // namespace
