#pragma once
// UiDrawContext: what graphics need while they turn themselves into screen quads: the output
// list, the canvas scale of the graphic being drawn, and the caches of fonts and sprite images
// (loaded on first use, kept for the context's life). One per app (or per test); main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Font.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::ui::canvas {

class UiDrawContext {
public:
    /// `assetsRoot`: where sprite paths are looked up; `defaultFontPath`: the font for texts
    /// that name none.
    explicit UiDrawContext(std::string assetsRoot, std::string defaultFontPath = DEFAULT_FONT_PATH);

    std::vector<render::ScreenQuad>& Quads() { return _quads; }
    /// Screen pixels per canvas unit of the graphic being populated.
    float Scale() const { return _scale; }
    void SetScale(float s) { _scale = s; }

    /// The sprite image for a path under the assets root, or nullptr when it can't be read
    /// (logged once per path; absolute paths and ".." are refused).
    std::shared_ptr<const render::Image> Sprite(const std::string& path);
    /// The font for a path under the assets root (empty: the default font, a file of the
    /// system), or nullptr when it can't be read or the path is refused (logged once).
    Font* GetFont(const std::string& path);

    void AddQuad(const Rect& pixels, core::Color color,
                 std::shared_ptr<const render::Image> texture = nullptr,
                 Rect uv = Rect{0, 0, 1, 1});

    /// Clears the quads and appends those of every root canvas of the loaded scenes, in drawing
    /// order (canvases are laid out for `screenSize` first).
    void Build(const scene::SceneManager& scenes, core::Vector2 screenSize);

private:
    std::string _assetsRoot;
    std::string _defaultFont;
    float _scale = 1.0f;
    std::vector<render::ScreenQuad> _quads;
    KeptRootCanvases _roots;
    DrawOrder _order;
    std::map<std::string, std::shared_ptr<const render::Image>> _sprites;
    std::map<std::string, std::shared_ptr<Font>> _fonts;
};

}  // namespace engine::ui::canvas
