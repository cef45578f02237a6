#pragma once
// What the screen preview programs share: drawing the loaded scenes and their canvases into a
// real 540 x 960 window for three frames and writing the last one as a PNG, and the program's
// main around a preview. A preview composes its screen first; the tests that run it under a
// virtual display then check the picture's pixels.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/platform/window/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/UiSettings.h"
#include "engine/ui/events/UiRuntime.h"

namespace tests::support {

/// Draws `scenes` (3D and UI) in a 540 x 960 window for three frames and writes the third to
/// `out`. The font comes from the project's UI settings under `root` when there are any.
inline void DrawScreensToPng(engine::scene::SceneManager& scenes,
                             engine::assets::AssetDatabase& assets,
                             const std::filesystem::path& root, const std::string& out) {
    const engine::core::Vector2 screen(540, 960);
    engine::platform::window::WindowDesc desc;
    desc.Width = 540;
    desc.Height = 960;
    desc.VSync = false;
    engine::platform::window::Window window(desc);
    engine::render::GlRenderer renderer(root.string());
    std::string font = engine::ui::canvas::DEFAULT_FONT_PATH;
    if (std::filesystem::exists(root / engine::ui::canvas::UiSettings::ASSET_PATH))
        font =
            assets.Load<engine::ui::canvas::UiSettings>(engine::ui::canvas::UiSettings::ASSET_PATH)
                ->ResolvedFontPath(root);
    engine::ui::events::UiRuntime ui(root.string(), font);
    engine::render::ScenePass scenePass;
    engine::render::RenderFrame frame;
    std::vector<engine::platform::window::PlatformEvent> ignored;
    for (int i = 0; i < 3; ++i) {
        window.PollEvents(ignored);
        frame.Clear();
        scenePass.Collect(scenes, screen, frame);
        ui.Events(scenes, screen, {}, {}, 0.0f, 0.0f, 0.0f);
        ui.Draw(scenes, screen, frame);
        renderer.Render(frame, screen);
        if (i == 2)
            engine::render::WritePng(renderer.ReadPixels(), out);
        window.SwapBuffers();
    }
}

/// A preview program's main: `<name> OUT.png`; exit 2 on a wrong command line, 1 with the
/// error on stderr when `run` throws, else what `run` returns.
template <class Run>
int PreviewMain(int argc, char** argv, const char* name, Run run) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", name);
        return 2;
    }
    try {
        return run(std::string(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace tests::support
