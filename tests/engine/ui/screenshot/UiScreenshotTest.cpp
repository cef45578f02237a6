// The UI test scene (assets/scenes/UiTest.json) drawn by the real executable in a virtual X
// display: a title, a button with a label and a half-filled bar on a 540 x 960 screen, whose
// canvas scales its 1080 x 1920 layout by one half.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Color;

std::string Tmp(const std::string& name) {
    return tests::support::TestScratchPath() + "/" + name;
}

int Shell(const std::string& command) {
    int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs the UI test scene and returns its screenshot at `frame`; `script` is scripted input.
engine::render::Image Shoot(const std::string& name, int frame, const std::string& script = "") {
    std::string shot = Tmp(name + ".png");
    std::string command =
        std::string("ASAN_OPTIONS=detect_leaks=0 BALLAST_DATA_DIR=") +
        tests::support::TestScratchPath() + "/data" + " timeout 120 " BALLAST_VIRTUAL_DISPLAY " " +
        BALLAST_EXE + " --scene UiTest --frames " + std::to_string(frame + 1) +
        " --fixed-dt 0.0166667 --size 540x960 --screenshot " + shot + "@" + std::to_string(frame);
    if (!script.empty()) {
        std::string input = Tmp(name + ".txt");
        std::ofstream(input) << script;
        command += " --input " + input;
    }
    EXPECT_EQ(Shell(command + " > " + Tmp(name + ".log") + " 2>&1"), 0) << command;
    return engine::render::ReadPng(shot);
}

bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How many pixels of the box (bottom-left origin) are close to `c`.
int Count(const engine::render::Image& img, int x0, int y0, int x1, int y1, Color c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Near(img.At(x, y), c, 0.08f) ? 1 : 0;
    return n;
}

const Color BACKGROUND{0.1f, 0.1f, 0.12f, 1};
const Color BUTTON{0.15f, 0.55f, 0.95f, 1};
const Color FILL{0.1f, 0.9f, 0.2f, 1};
const Color BAR_BACK{0.25f, 0.05f, 0.05f, 1};
const Color TITLE{1, 0.85f, 0.2f, 1};
const Color WHITE{1, 1, 1, 1};

class UiScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v Xvfb >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "Xvfb is not installed";
    }
};

TEST_F(UiScreenshot, TheCanvasShowsTheButtonTheHalfFilledBarAndTheTexts) {
    auto img = Shoot("plain", 3);
    ASSERT_EQ(img.Width, 540);
    ASSERT_EQ(img.Height, 960);
    // The button: 300 x 100 pixels around the centre (x 120..420, y 430..530).
    EXPECT_TRUE(Near(img.At(140, 450), BUTTON)) << "button corner";
    EXPECT_TRUE(Near(img.At(410, 520), BUTTON)) << "button corner";
    EXPECT_TRUE(Near(img.At(110, 480), BACKGROUND)) << "left of the button";
    EXPECT_TRUE(Near(img.At(270, 540), BACKGROUND)) << "above the button";
    // Its label: white glyphs inside the button only.
    EXPECT_GT(Count(img, 200, 440, 340, 520, WHITE), 300);
    EXPECT_EQ(Count(img, 0, 0, 540, 400, WHITE), 0);
    // The bar: x 50..490, y 150..190; the left half filled.
    EXPECT_TRUE(Near(img.At(60, 170), FILL));
    EXPECT_TRUE(Near(img.At(260, 170), FILL));
    EXPECT_TRUE(Near(img.At(280, 170), BAR_BACK));
    EXPECT_TRUE(Near(img.At(480, 170), BAR_BACK));
    EXPECT_TRUE(Near(img.At(270, 200), BACKGROUND));
    // The title: yellow glyphs in the band 100 pixels below the top edge.
    EXPECT_GT(Count(img, 0, 760, 540, 860, TITLE), 1000);
    EXPECT_EQ(Count(img, 0, 0, 540, 700, TITLE), 0);
}

TEST_F(UiScreenshot, AHeldPressTintsTheButtonWithItsPressedColour) {
    // The finger lands on the button at frame 1 and stays down.
    auto img = Shoot("pressed", 3, "1 down 0.5 0.5\n");
    const Color pressed{BUTTON.r * 0.5f, BUTTON.g * 0.5f, BUTTON.b * 0.5f, 1};
    EXPECT_TRUE(Near(img.At(140, 450), pressed));
    EXPECT_TRUE(Near(img.At(60, 170), FILL));  // the rest is untouched
}

}  // namespace
