#pragma once
// UiRuntime: the two things the frame loop does for the UI, in one place so headless runs and
// tests drive them exactly as the app does.
//
//   Events (the UI-events stage, after physics, before update): lays out every root canvas
//     for the screen, advances the tint fades of their graphics, and hands the frame's pointer
//     and navigation events to the current EventSystem (none: layout only).
//   Draw (the render stage): turns every root canvas into screen quads, in drawing order, and
//     appends them to the frame's overlay (over the 3D scene and over earlier overlay quads).
//
// Owns the draw context (font and sprite caches). Main-thread only.
#include <string>
#include <vector>

#include "engine/input/NavigationEvent.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/canvas/UiDrawContext.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::ui::events {

class UiRuntime {
public:
    /// `assetsRoot`: where sprite paths are looked up; `fontPath`: the default font file.
    explicit UiRuntime(std::string assetsRoot, std::string fontPath = canvas::DEFAULT_FONT_PATH);

    /// `deltaTime` and `unscaledDeltaTime` in seconds; `unscaledTime` is real seconds since the
    /// start (click counting).
    void Events(const scene::SceneManager& scenes, core::Vector2 screenSize,
                const std::vector<input::PointerEvent>& pointers,
                const std::vector<input::NavigationEvent>& navigation, float deltaTime,
                float unscaledDeltaTime, float unscaledTime);
    void Draw(const scene::SceneManager& scenes, core::Vector2 screenSize,
              render::RenderFrame& frame);

    canvas::UiDrawContext& DrawContext() { return _draw; }

private:
    canvas::UiDrawContext _draw;
    canvas::KeptRootCanvases _roots;
    canvas::DrawOrder _order;
};

}  // namespace engine::ui::events
