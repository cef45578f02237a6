// The real executable on screens of three shapes, and driven by keyboard lines of an input
// script.
//
// Screens: Level_1 drawn at 540 x 960, 1080 x 1920 and 1280 x 720 on a virtual display; the
// heads-up display's pause button and level label, measured from the pictures' white pixels in
// the top band, cover the same fraction of the screen's height at the same distance from its
// edges on all three (the canvas scales with the screen from its portrait reference, matching
// the height on these shapes), and the label stays centred.
//
// Keys: a headless run walks on arrow keys, pauses on Escape and continues on Return (the pause
// menu's continue button is selected when it opens), as its trace shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/game/smoke/SmokeRun.h"

namespace {

using engine::core::Color;

using tests::smoke::Shell;
using tests::smoke::Slurp;
using tests::smoke::Tmp;

// The white pixels' box inside a part of the picture (fractions of its size, from the top-left
// as one looks at it), in pixels; empty when there are none.
struct Box {
    int X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1;  // Y counted from the top
    bool Empty() const { return X1 < 0; }
};
Box WhiteIn(const engine::render::Image& img, float fx0, float fx1, float fy0, float fy1) {
    Box b;
    for (int y = int(fy0 * img.Height); y < int(fy1 * img.Height); ++y)
        for (int x = int(fx0 * img.Width); x < int(fx1 * img.Width); ++x) {
            const Color c = img.At(x, img.Height - 1 - y);
            if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) {
                b.X0 = std::min(b.X0, x);
                b.X1 = std::max(b.X1, x);
                b.Y0 = std::min(b.Y0, y);
                b.Y1 = std::max(b.Y1, y);
            }
        }
    return b;
}

// Fractions of the screen's height: size and distances from the top and right edges.
struct Measure {
    float PauseWidth, PauseHeight, PauseTop, PauseRight;
    float LabelHeight, LabelTop, LabelCentre;  // LabelCentre: of the screen's width
};

TEST(ScreensAndKeys, TheHeadsUpDisplayCoversTheSameFractionOfEveryScreen) {
    if (Shell("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    struct Size {
        int W, H;
    };
    const Size sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}};
    std::vector<Measure> measured;
    for (const Size& s : sizes) {
        const std::string name = std::to_string(s.W) + "x" + std::to_string(s.H);
        SCOPED_TRACE(name);
        const std::string shot = Tmp("hud_" + name + ".png"), log = Tmp("hud_" + name + ".log");
        // The screen must hold the largest window whole, or its pixels are not drawn.
        const std::string cmd =
            "ASAN_OPTIONS=detect_leaks=0 BALLAST_VIRTUAL_SCREEN=2100x2100x24 timeout "
            "180 " BALLAST_VIRTUAL_DISPLAY " env BALLAST_DATA_DIR=" +
            Tmp("data_" + name) + " " + BALLAST_EXE +
            " --scene Level_1 --fixed-dt 0.0166667 --size " + name + " --frames 12 --screenshot " +
            shot + "@10 >" + log + " 2>&1";
        ASSERT_EQ(Shell(cmd), 0) << Slurp(log);
        const engine::render::Image img = engine::render::ReadPng(shot);
        ASSERT_EQ(img.Width, s.W);
        ASSERT_EQ(img.Height, s.H);
        const float h = float(s.H);
        // The pause button's two white bars: the top band's right quarter.
        const Box pause = WhiteIn(img, 0.75f, 1.0f, 0.0f, 0.2f);
        ASSERT_FALSE(pause.Empty()) << "no pause button";
        // The level label's glyphs: the top band's middle.
        const Box label = WhiteIn(img, 0.3f, 0.7f, 0.0f, 0.2f);
        ASSERT_FALSE(label.Empty()) << "no level label";
        measured.push_back({(pause.X1 - pause.X0 + 1) / h, (pause.Y1 - pause.Y0 + 1) / h,
                            pause.Y0 / h, (s.W - 1 - pause.X1) / h, (label.Y1 - label.Y0 + 1) / h,
                            label.Y0 / h, (label.X0 + label.X1 + 1) * 0.5f / float(s.W)});
    }
    const Measure& ref = measured.front();
    // At 540 x 960: bars 36 x 40 canvas units, 22 below the top edge, 24 in from the right.
    EXPECT_NEAR(ref.PauseWidth * 960, 36, 1.5f);
    EXPECT_NEAR(ref.PauseHeight * 960, 40, 1.5f);
    for (std::size_t i = 1; i < measured.size(); ++i) {
        SCOPED_TRACE(std::to_string(sizes[i].W) + "x" + std::to_string(sizes[i].H));
        const Measure& m = measured[i];
        // Within a pixel of the smallest screen (1/960 of the height), glyphs within two.
        const float px = 1.0f / 960;
        EXPECT_NEAR(m.PauseWidth, ref.PauseWidth, px);
        EXPECT_NEAR(m.PauseHeight, ref.PauseHeight, px);
        EXPECT_NEAR(m.PauseTop, ref.PauseTop, px);
        EXPECT_NEAR(m.PauseRight, ref.PauseRight, px);
        EXPECT_NEAR(m.LabelHeight, ref.LabelHeight, 2 * px);
        EXPECT_NEAR(m.LabelTop, ref.LabelTop, 2 * px);
        EXPECT_NEAR(m.LabelCentre, 0.5f, 0.01f);
    }
}

TEST(ScreensAndKeys, ArrowKeysWalkEscapePausesAndReturnContinues) {
    const std::string script = Tmp("keys.txt"), trace = Tmp("keys.jsonl"), log = Tmp("keys.log");
    {
        std::ofstream in(script);
        in << "5 keydown Up\n"     // walk up the screen ...
              "45 keyup Up\n"      // ... and leap back toward the ball
              "70 key Escape\n"    // the pause menu
              "90 keydown Left\n"  // walking keys leave the pause alone
              "95 keyup Left\n"
              "100 key Return\n";  // continue, the menu's selected button
    }
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 timeout 180 env BALLAST_DATA_DIR=" + Tmp("keys_data") + " " +
        BALLAST_EXE + " --headless --scene Level_1 --frames 110 --input " + script + " --trace " +
        trace + " >" + log + " 2>&1";
    ASSERT_EQ(Shell(cmd), 0) << Slurp(log);
    std::vector<nlohmann::json> lines;
    {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), 110u);
    auto stage = [&](int frame) { return lines[std::size_t(frame)]["stage"].get<std::string>(); };
    auto player = [&](int frame) { return lines[std::size_t(frame)]["player"]; };
    ASSERT_EQ(stage(4), "Play");
    const float dx = player(44)[0].get<float>() - player(4)[0].get<float>();
    const float dz = player(44)[2].get<float>() - player(4)[2].get<float>();
    // Up the screen is the camera's yaw of 51 degrees on the ground: +x and +z alike.
    EXPECT_GT(dx, 0.5f) << player(44).dump();
    EXPECT_GT(dz, 0.3f) << player(44).dump();
    EXPECT_EQ(stage(69), "Play");
    EXPECT_EQ(stage(72), "Pause");
    EXPECT_EQ(stage(99), "Pause");
    EXPECT_EQ(stage(103), "Play");
}

}  // namespace
