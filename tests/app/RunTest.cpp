// Runs the real executable: headless runs of Level_1 with scripted input and a trace, and the
// windowed smoke tests on a virtual display whose screenshots are checked pixel by pixel.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Image.h"
#include "tests/support/ScratchDir.h"

using engine::core::Color;

namespace {

std::string Tmp(const std::string& name) {
    return tests::support::TestScratchPath() + "/" + name;
}

// Runs a shell command line; returns its exit status (-1 when it did not exit normally).
int Shell(const std::string& command) {
    int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string Exe() {
    // Data goes to a scratch folder, never to the user's own.
    return std::string("env BALLAST_DATA_DIR=") + tests::support::TestScratchPath() + "/data " +
           BALLAST_EXE;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(BallastRun, HeadlessRunWritesOneTraceLinePerFrame) {
    std::string trace = Tmp("plain.jsonl");
    ASSERT_EQ(
        Shell(Exe() + " --scene Level_1 --headless --frames 12 --trace " + trace + " 2>/dev/null"),
        0);
    auto lines = ReadTrace(trace);
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"], i);
        // The game's own members from the first frame on: the level is composed before it.
        EXPECT_EQ(lines[i]["scene"], "Level_1");
        EXPECT_EQ(lines[i]["player"].size(), 3u) << lines[i];
    }
    EXPECT_NEAR(lines[11]["time"].get<double>(), 12.0 / 60.0, 1e-4);
    std::remove(trace.c_str());
}

TEST(BallastRun, ScriptedInputDrivesTheGameAtItsFramesAndReplaysIdentically) {
    std::string input = Tmp("input.txt");
    std::ofstream(input) << "# walk up the screen, then let go\n"
                            "5 down 0.5 0.3\n"
                            "8 drag 0.5 0.4\n"
                            "30 up 0.5 0.4\n";
    std::string t1 = Tmp("a.jsonl"), t2 = Tmp("b.jsonl");
    std::string args =
        " --scene Level_1 --headless --frames 40 --fixed-dt 0.02 --input " + input + " --trace ";
    ASSERT_EQ(Shell(Exe() + args + t1 + " 2>/dev/null"), 0);
    ASSERT_EQ(Shell(Exe() + args + t2 + " 2>/dev/null"), 0);
    EXPECT_EQ(Slurp(t1), Slurp(t2)) << "same input, different run";
    auto lines = ReadTrace(t1);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[4]["pointersDown"], 0);
    EXPECT_EQ(lines[5]["pointersDown"], 1);
    EXPECT_EQ(lines[29]["pointersDown"], 1);
    EXPECT_EQ(lines[30]["pointersDown"], 0);
    auto at = [&](long frame, const char* what) {
        const auto& p = lines[frame][what];
        return engine::core::Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    };
    auto flat = [](engine::core::Vector3 a, engine::core::Vector3 b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    };
    // Pressed but not dragged yet: the player stands; after the drag it walks.
    EXPECT_LT(flat(at(5, "player"), at(8, "player")), 0.05f);
    EXPECT_GT(flat(at(8, "player"), at(29, "player")), 0.5f);
    // Dragging up the screen walks away from the camera, which looks up the level toward +z.
    EXPECT_GT(at(29, "player").z, at(8, "player").z);
    // The release leaps toward the ball.
    EXPECT_LT(flat(at(39, "player"), at(39, "ball")), flat(at(30, "player"), at(30, "ball")));
    for (const auto& p : {input, t1, t2})
        std::remove(p.c_str());
}

TEST(BallastRun, BadStartIsReportedWithAnExitCode) {
    struct Case {
        const char* Args;
        int Code;
        const char* Message;
    };
    const Case cases[] = {
        {" --frames nope", 2, "--frames needs a whole number"},
        {" --headless --input /nonexistent/in.txt", 1,
         "can't read input file: /nonexistent/in.txt"},
        {" --headless --trace /nonexistent/t.jsonl", 1,
         "[TraceWriter] can't write /nonexistent/t.jsonl"},
        {" --headless --scene NoSuchScene", 1, "NoSuchScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        std::string err = Tmp("stderr.txt");
        EXPECT_EQ(Shell(Exe() + c.Args + " 2>" + err), c.Code);
        EXPECT_NE(Slurp(err).find(c.Message), std::string::npos) << Slurp(err);
        std::remove(err.c_str());
    }
    EXPECT_EQ(Shell(Exe() + " --help >/dev/null"), 0);
}

// A headless run makes no window, plays no sound and sends no web request, so it must not pay
// for loading the libraries behind them. The dynamic loader's own record of what it opened
// (LD_DEBUG=files) says which were, over a run long enough for the level to get going.
TEST(BallastRun, AHeadlessRunLoadsNoWindowSoundOrWebLibrary) {
    std::string log = Tmp("loader.txt");
    ASSERT_EQ(Shell("LD_DEBUG=files " + Exe() +
                    " --headless --scene Level_1 --frames 30 >/dev/null 2>" + log),
              0)
        << Slurp(log);
    std::vector<std::string> opened;
    std::istringstream lines(Slurp(log));
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("file=");
        if (at != std::string::npos)
            opened.push_back(line.substr(at + 5, line.find_first_of(" ;", at) - at - 5));
    }
    auto loaded = [&](const std::string& prefix) {
        return std::any_of(opened.begin(), opened.end(),
                           [&](const std::string& f) { return f.rfind(prefix, 0) == 0; });
    };
    // The record is there and read right: the C++ runtime is always loaded.
    ASSERT_TRUE(loaded("libstdc++.so")) << Slurp(log).substr(0, 2000);
    for (const char* unwanted : {"libSDL2-2.0.so", "libSDL2_mixer", "libcurl", "libpulse",
                                 "libGL.so", "libGLX", "libOpenGL", "libGLEW", "libX11"})
        EXPECT_FALSE(loaded(unwanted)) << unwanted << " was loaded";
    std::remove(log.c_str());
}

// A stop from outside ends the run cleanly after the current frame: exit code 0, every frame's
// trace line written whole, no error, and a screenshot without a frame number taken on the last
// frame. In a window SDL turns TERM into the same quit event as the close button; headless, the
// run hears TERM itself. A screenshot whose frame never came is an error, not a silent success.
TEST(BallastSmoke, ClosingTheWindowOrStoppingAHeadlessRunShutsDownCleanly) {
    const bool haveXvfb = Shell("command -v Xvfb >/dev/null 2>&1") == 0;
    struct Case {
        const char* What;
        const char* Args;  // with no frame limit (or an unreachable one): only the stop ends it
        const char* Done;  // the closing log line, before its frame count
        bool Window;
        const char* Screenshot;  // "" for none, else the flag's value after the file
        int Code;
    };
    const Case cases[] = {
        {"headless", " --headless --frames 100000000", "ran ", false, "", 0},
        // Last: without Xvfb they are skipped.
        {"window, shot at the close", " --size 270x480", "closed after ", true, "@", 0},
        {"window, shot frame never reached", " --size 270x480", "closed after ", true, "@100000000",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Window && !haveXvfb)
            GTEST_SKIP() << "Xvfb is not installed: the window cases did not run";
        std::string trace = Tmp("stop.jsonl"), log = Tmp("stop.log"), shot = Tmp("stop.png");
        std::remove(shot.c_str());
        std::string shotArg;
        if (*c.Screenshot)
            shotArg =
                " --screenshot " + shot + (std::string(c.Screenshot) == "@" ? "" : c.Screenshot);
        // The stop comes once the run is in its frames (its first trace line is out), however
        // long a loaded machine takes to get there, and a little after.
        std::string inner = "ASAN_OPTIONS=detect_leaks=0 " + Exe() + c.Args + shotArg +
                            " --trace " + trace + " & pid=$!; for i in $(seq 900); do [ -s " +
                            trace +
                            " ] && break; sleep 0.1; done; sleep 0.5; kill -TERM $pid; wait $pid";
        std::string cmd = std::string("timeout 120 ") +
                          (c.Window ? BALLAST_VIRTUAL_DISPLAY " " : "") + "sh -c '" + inner +
                          "' >" + log + " 2>&1";
        ASSERT_EQ(Shell(cmd), c.Code) << Slurp(log);
        std::string text = Slurp(log);
        auto at = text.find(c.Done);
        ASSERT_NE(at, std::string::npos) << text;
        long frames = std::stol(text.substr(at + std::string(c.Done).size()));
        EXPECT_GT(frames, 0);
        auto lines = ReadTrace(trace);  // throws on a torn last line
        ASSERT_EQ(long(lines.size()), frames);
        EXPECT_EQ(lines.back()["frame"], frames - 1);
        if (c.Code == 0) {
            EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
            if (*c.Screenshot) {
                auto img = engine::render::ReadPng(shot);
                EXPECT_EQ(img.Width, 270);
                EXPECT_EQ(img.Height, 480);
            }
        } else {
            EXPECT_NE(text.find("[error] [ballast] no screenshot written to " + shot +
                                ": the run ended after " + std::to_string(frames) +
                                " frames, before frame 100000000"),
                      std::string::npos)
                << text;
            EXPECT_FALSE(std::ifstream(shot).good());
        }
        for (const auto& p : {trace, log, shot})
            std::remove(p.c_str());
    }
}

namespace {

// Screen position of `world` through the object named `cameraName` of the scene file, for a
// screen of `screen` pixels (the camera settings the file gives; defaults otherwise).
engine::core::Vector3 ProjectThrough(const nlohmann::json& sceneFile, const std::string& cameraName,
                                     engine::core::Vector3 world, engine::core::Vector2 screen) {
    for (const auto& o : sceneFile["objects"])
        if (o["name"] == cameraName) {
            auto p = o["transform"]["position"];
            auto r = o["transform"].value("rotation", nlohmann::json::array({0, 0, 0}));
            const auto& c = o["components"][0];
            engine::render::CameraSettings s;
            s.Orthographic = c.value("Orthographic", false);
            s.FieldOfView = c.value("FieldOfView", 60.0f);
            s.OrthographicSize = c.value("OrthographicSize", 5.0f);
            engine::render::CameraProjection proj(
                s, {p[0], p[1], p[2]}, engine::core::Quaternion::Euler(r[0], r[1], r[2]), screen);
            return proj.WorldToScreenPoint(world);
        }
    ADD_FAILURE() << "no camera " << cameraName;
    return {};
}

engine::core::Vector3 PositionOf(const nlohmann::json& sceneFile, const std::string& name) {
    for (const auto& o : sceneFile["objects"])
        if (o["name"] == name) {
            auto p = o["transform"]["position"];
            return {p[0], p[1], p[2]};
        }
    ADD_FAILURE() << "no object " << name;
    return {};
}

Color MeanAround(const engine::render::Image& img, engine::core::Vector3 screen, int r = 3) {
    float cr = 0, cg = 0, cb = 0;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            Color c = img.At(int(screen.x) + dx, int(screen.y) + dy);
            cr += c.r, cg += c.g, cb += c.b, ++n;
        }
    return {cr / float(n), cg / float(n), cb / float(n), 1};
}

}  // namespace

// The windowed smoke test: a real window and GL 3.3 core context under Xvfb (Mesa's software
// renderer) showing the render test scene, loaded from its file: the scene camera's objects
// where it projects them, and the UI camera (depth 10, clearing depth only) drawing its badge
// over the scene.
TEST(BallastSmoke, SceneFileRendersWithTheUiCameraOnTop) {
    if (Shell("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    std::string shot = Tmp("scene.png"), log = Tmp("scene.log");
    std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 timeout 120 " BALLAST_VIRTUAL_DISPLAY " " + Exe() +
        " --scene RenderTest --frames 10 --fixed-dt 0.0166667 --size 540x960 --screenshot " + shot +
        " --profile >" + log + " 2>&1";
    ASSERT_EQ(Shell(cmd), 0) << Slurp(log);
    // --profile reports what the renderer drew: the median of each figure is on its line.
    auto figure = [&](const std::string& name) {
        const std::string text = Slurp(log);
        const std::size_t at = text.find("\n  " + name + " ");
        return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + 3 + name.size());
    };
    EXPECT_GT(figure("triangles"), 0) << Slurp(log);
    EXPECT_GT(figure("shadow triangles"), 0) << Slurp(log);
    EXPECT_GT(figure("triangles"), figure("shadow triangles"));
    EXPECT_GT(figure("draw calls"), 0);
    EXPECT_GT(figure("shadow map width"), 0);
    EXPECT_LE(figure("shadow map width"), 2048);
    EXPECT_GE(figure("swap ms"), 0);
    EXPECT_NE(Slurp(log).find("OpenGL"), std::string::npos);
    EXPECT_EQ(Slurp(log).find("[error]"), std::string::npos) << Slurp(log);
    // The context is the one asked for: 3.3 core or newer, never a compatibility profile.
    EXPECT_NE(Slurp(log).find("Core Profile"), std::string::npos) << Slurp(log);
    auto img = engine::render::ReadPng(shot);
    ASSERT_EQ(img.Width, 540);
    ASSERT_EQ(img.Height, 960);

    // Not blank: many distinct colours.
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < img.Height; y += 7)
        for (int x = 0; x < img.Width; x += 7) {
            Color c = img.At(x, y);
            auto key = (std::uint32_t(c.r * 15) << 8) | (std::uint32_t(c.g * 15) << 4) |
                       std::uint32_t(c.b * 15);
            if (std::find(seen.begin(), seen.end(), key) == seen.end())
                seen.push_back(key);
        }
    EXPECT_GT(seen.size(), 20u);

    auto file = nlohmann::json::parse(
        Slurp(std::string(BALLAST_SOURCE_DIR) + "/assets/scenes/RenderTest.json"));
    const engine::core::Vector2 screen{540, 960};
    auto through = [&](const std::string& object, float lift) {
        return ProjectThrough(file, "Main Camera",
                              PositionOf(file, object) + engine::core::Vector3(0, lift, 0), screen);
    };
    struct Check {
        const char* What;
        Color Seen;
        bool (*Ok)(Color);
    };
    const Check checks[] = {
        {"player's body is blue", MeanAround(img, through("Player", 1.25f)),
         [](Color c) { return c.b > c.r + 0.2f && c.b > c.g; }},
        {"enemy's body is red", MeanAround(img, through("Enemy", 1.25f)),
         [](Color c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }},
        {"ball is dark", MeanAround(img, through("Ball", 0.0f)),
         [](Color c) { return c.r + c.g + c.b < 1.0f; }},
        {"goal is yellow", MeanAround(img, through("Goal", 0.0f)),
         [](Color c) { return c.r > 0.7f && c.g > 0.6f && c.b < 0.4f; }},
        {"ground is green",
         MeanAround(img, ProjectThrough(file, "Main Camera", {-4, 0, -0.65f}, screen)),
         [](Color c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }},
        {"UI badge is yellow, over the ground",
         MeanAround(img, ProjectThrough(file, "UI Camera", PositionOf(file, "HUD Badge"), screen)),
         [](Color c) { return c.r > 0.7f && c.g > 0.6f && c.b < 0.4f; }},
    };
    for (const auto& c : checks)
        EXPECT_TRUE(c.Ok(c.Seen)) << c.What << ": saw " << c.Seen;
    for (const auto& p : {shot, log})
        std::remove(p.c_str());
}
