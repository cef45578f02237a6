/*
 * Builds the list of screen quads for a frame and loads what graphics need to fill it. Build lays
 * out the root canvases, then builds the drawing order and has the graphic of each entry populate
 * itself through this context, which is where Sprite, GetFont and AddQuad get called. Sprites and
 * fonts are cached by path, failures included.
 */
#include "engine/ui/canvas/UiDrawContext.h"

#include "engine/assets/AssetPath.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"

using engine::core::ErrorPrefix;

namespace engine::ui::canvas {

UiDrawContext::UiDrawContext(std::string assetsRoot, std::string defaultFontPath)
    : _assetsRoot(std::move(assetsRoot)), _defaultFont(std::move(defaultFontPath)) {}

std::shared_ptr<const render::Image> UiDrawContext::Sprite(const std::string& path) {
    auto it = _sprites.find(path);
    if (it != _sprites.end())
        return it->second;
    std::shared_ptr<const render::Image> image;
    if (!assets::IsSafeAssetPath(path)) {
        core::Log::Error(ErrorPrefix<UiDrawContext>() +
                         "sprite path refused (absolute or with ..): " + path);
    } else {
        try {
            image = std::make_shared<render::Image>(render::ReadPng(_assetsRoot + "/" + path));
        } catch (const std::exception& e) {
            core::Log::Error(std::string(ErrorPrefix<UiDrawContext>() + "sprite ") + path + ": " +
                             e.what());
        }
    }
    // A failed load is stored as null too, so the file is not tried or logged again on later
    // frames.
    _sprites.emplace(path, image);
    return image;
}

Font* UiDrawContext::GetFont(const std::string& path) {
    const std::string& p = path.empty() ? _defaultFont : path;
    auto it = _fonts.find(p);
    if (it != _fonts.end())
        return it->second.get();
    std::shared_ptr<Font> font;
    // The default font's path skips both the check and the assets root: it is opened exactly as
    // given.
    if (!path.empty() && !assets::IsSafeAssetPath(path)) {
        core::Log::Error(ErrorPrefix<UiDrawContext>() +
                         "font path refused (absolute or with ..): " + path);
    } else {
        try {
            font = Font::Load(path.empty() ? p : _assetsRoot + "/" + path);
        } catch (const std::exception& e) {
            core::Log::Error(e.what());
        }
    }
    // The map keeps ownership, so the caller gets a bare pointer that must not outlive this
    // context.
    return _fonts.emplace(p, font).first->second.get();
}

void UiDrawContext::AddQuad(const Rect& pixels, core::Color color,
                            std::shared_ptr<const render::Image> texture, Rect uv) {
    render::ScreenQuad q;
    q.Pixels = render::Rect{pixels.X, pixels.Y, pixels.Width, pixels.Height};
    q.Color = color;
    q.Texture = std::move(texture);
    q.Uv = render::Rect{uv.X, uv.Y, uv.Width, uv.Height};
    _quads.push_back(std::move(q));
}

void UiDrawContext::Build(const scene::SceneManager& scenes, core::Vector2 screenSize) {
    _quads.clear();
    const std::vector<Canvas*>& roots = _roots.Get(scenes);
    for (Canvas* c : roots)
        c->Layout(screenSize);
    _order.Build(roots);
    for (const GraphicEntry& e : _order.Entries()) {
        // Set before Populate, since Image scales its borders and Text its font size by it.
        _scale = e.Scale;
        e.Target->Populate(*this, e.Alpha);
    }
}

}  // namespace engine::ui::canvas
