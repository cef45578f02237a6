// Level_1 in a real window (Xvfb, Mesa's software GL): a finger drags up, holds, lets go; the
// player walks, leaps back toward the ball and launches it, and the screenshot taken while the
// rope is pulled taut behind the ball must show the player where the trace puts it (not where
// it started) and the rope drawn between the ball and the player.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFraming.h"
#include "engine/render/Image.h"
#include "engine/scene/SceneManager.h"
#include "tests/game/smoke/SmokeRun.h"

namespace {

using engine::core::Color;
using engine::core::Vector2;
using engine::core::Vector3;

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr int SHOT_FRAME = 80;  // 20 frames after the release: ball launched, rope taut

using tests::smoke::Shell;
using tests::smoke::Slurp;
using tests::smoke::Tmp;

Vector3 At(const nlohmann::json& position) {
    return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

// The level's camera, loaded from the same scene file the run used, for projecting the
// traced world positions onto the screenshot.
class LevelCamera {
public:
    LevelCamera()
        : _assets((app::RegisterTypes(_registry, app::MakeAppModules()),
                   std::string(BALLAST_SOURCE_DIR) + "/assets"),
                  _registry),
          _scenes(_assets, _registry) {
        app::AddLoaders(_assets, app::MakeAppModules());
        auto op = _scenes.LoadSceneAsync("Level_1");
        for (int i = 0; i < 200 && !op->IsDone(); ++i) {
            _scenes.Update(0.02f);
            _scenes.LateUpdate(0.02f);
            _scenes.EndOfFrame();
        }
        if (op->Failed() || !op->IsDone())
            throw std::runtime_error("Level_1 did not load: " + op->Error());
        _camera = _scenes.FindObjectOfType<engine::render::Camera>();
        if (!_camera)
            throw std::runtime_error("Level_1 has no camera");
        _camera->SetScreenSize({float(WIDTH), float(HEIGHT)});
        // Framed for the heads-up display as the draw pass frames it.
        if (auto* framing = _camera->GetComponent<engine::render::CameraFraming>())
            framing->Fit();
    }
    /// Screen pixels from the bottom-left, as Image::At counts them.
    Vector2 Pixel(Vector3 world) const {
        Vector3 s = _camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

private:
    engine::assets::TypeRegistry _registry;
    engine::assets::AssetDatabase _assets;
    engine::scene::SceneManager _scenes;
    engine::render::Camera* _camera = nullptr;
};

Color Average(const engine::render::Image& img, Vector2 p, int half) {
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            int x = int(std::lround(p.x)) + dx, y = int(std::lround(p.y)) + dy;
            if (x < 0 || y < 0 || x >= img.Width || y >= img.Height)
                continue;
            Color c = img.At(x, y);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    return n ? Color(r / float(n), g / float(n), b / float(n), 1) : Color(0, 0, 0, 0);
}

bool PlayerBlue(Color c) {
    return c.b > c.r + 0.2f && c.b > c.g + 0.1f;
}
// The rope's dark brown: red over green over blue, darker than the ground and the path.
bool RopeBrown(Color c) {
    return c.r > c.g && c.g > c.b && c.r - c.b > 0.1f && c.r < 0.55f && c.g < 0.45f;
}
// A pixel of the wanted colour within `radius` pixels of p.
bool Near(const engine::render::Image& img, Vector2 p, int radius, bool (*wanted)(Color)) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            int x = int(std::lround(p.x)) + dx, y = int(std::lround(p.y)) + dy;
            if (x >= 0 && y >= 0 && x < img.Width && y < img.Height && wanted(img.At(x, y)))
                return true;
        }
    return false;
}

std::string Describe(Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

TEST(Level1Smoke, AfterADragAndAReleaseThePlayerHasMovedAndTheRopeIsDrawn) {
    if (Shell("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string script = Tmp("input.txt"), shot = Tmp("shot.png"), trace = Tmp("trace.jsonl"),
                      log = Tmp("run.log");
    {
        // Viewport units: a drag up the screen, held, then let go at frame 60.
        std::ofstream in(script);
        in << "5 down 0.5 0.3\n6 drag 0.5 0.32\n8 drag 0.5 0.34\n10 drag 0.5 0.36\n"
              "60 up 0.5 0.36\n";
    }
    // The GL driver keeps a few allocations until exit; they are not ours to free.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 timeout 180 " BALLAST_VIRTUAL_DISPLAY
                            " env "
                            "BALLAST_DATA_DIR=" +
                            tests::support::TestScratchPath() + "/data " + BALLAST_EXE +
                            " --scene Level_1 --fixed-dt 0.0166667 --size " +
                            std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + " --input " +
                            script + " --screenshot " + shot + "@" + std::to_string(SHOT_FRAME) +
                            " --frames " + std::to_string(SHOT_FRAME + 1) + " --trace " + trace +
                            " >" + log + " 2>&1";
    ASSERT_EQ(Shell(cmd), 0) << Slurp(log);
    EXPECT_EQ(Slurp(log).find("[error]"), std::string::npos) << Slurp(log);

    std::vector<nlohmann::json> lines;
    {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), std::size_t(SHOT_FRAME + 1));
    const nlohmann::json& first = lines.front();
    const nlohmann::json& last = lines.back();
    ASSERT_EQ(last["stage"], "Play") << last.dump();
    const Vector3 start = At(first["player"]), player = At(last["player"]), ball = At(last["ball"]);
    // Walked up the screen for almost a second, then leapt back only part of the way.
    ASSERT_GT(Vector3::Distance(start, player), 1.0f) << last.dump();

    const engine::render::Image img = engine::render::ReadPng(shot);
    ASSERT_EQ(img.Width, WIDTH);
    ASSERT_EQ(img.Height, HEIGHT);
    LevelCamera camera;

    // The player is drawn where the trace puts it, and no longer where it started.
    const Vector3 chest{0, 1.0f, 0};
    const Color there = Average(img, camera.Pixel(player + chest), 2);
    EXPECT_TRUE(PlayerBlue(there)) << "player at " << Describe(there);
    const Color before = Average(img, camera.Pixel(start + chest), 2);
    EXPECT_FALSE(PlayerBlue(before)) << "start point shows " << Describe(before);
    // The ball is its dark grey.
    const Color ballColour = Average(img, camera.Pixel(ball), 3);
    EXPECT_LT(std::max({ballColour.r, ballColour.g, ballColour.b}), 0.4f) << Describe(ballColour);

    // The rope runs from the ball to the shackle: rope-coloured pixels on the line between
    // them (it is pulled straight while the ball flies), none a little to the side.
    const Vector2 from = camera.Pixel(ball), to = camera.Pixel(player + Vector3{0, 0.85f, 0});
    const Vector2 along = to - from;
    ASSERT_GT(along.Magnitude(), 40.0f) << "ball and player overlap on screen";
    const Vector2 side = Vector2{-along.y, along.x} * (1.0f / along.Magnitude());
    for (float t : {0.35f, 0.5f, 0.65f}) {
        const Vector2 on = from + along * t;
        EXPECT_TRUE(Near(img, on, 3, RopeBrown)) << "no rope at t=" << t << " (" << on.x << ", "
                                                 << on.y << "): " << Describe(Average(img, on, 1));
        for (float away : {-25.0f, 25.0f})
            EXPECT_FALSE(Near(img, on + side * away, 3, RopeBrown))
                << "rope colour off the rope at t=" << t << ", " << away << " px";
    }
}

}  // namespace
