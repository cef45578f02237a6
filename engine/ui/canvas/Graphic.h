#pragma once
// Graphic: the base of everything a canvas draws and raycasts (Image, Text). A graphic needs a
// RectTransform on its object and a Canvas on it or an ancestor.
//
// Its drawn colour is Color() times the tint that selectable controls fade (CrossFadeColor)
// times the alpha of the canvas groups above it.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Rect.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::ui::canvas {

class Canvas;
class DrawOrder;
class RectTransform;
class UiDrawContext;

class Graphic : public scene::Component {
public:
    core::Color Color() const { return _color; }
    void SetColor(core::Color c) { _color = c; }
    /// Whether pointer hits stop at this graphic.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    RectTransform* GetRectTransform() const;
    /// The nearest Canvas on this object or above, or nullptr.
    Canvas* GetCanvas() const;

    /// Whether the screen point (pixels, bottom-left origin) lies on the graphic.
    virtual bool Raycast(core::Vector2 screenPoint) const;

    /// Fades the tint towards `target` over `duration` seconds (0 or less: at once), on real
    /// time when `ignoreTimeScale` (so a paused game's menus still fade) or on scaled time.
    /// `useAlpha` false keeps the current tint alpha.
    void CrossFadeColor(core::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    /// The tint applied on top of Color() right now.
    core::Color CurrentTint() const { return _tint; }
    /// The tint the current fade ends at.
    core::Color TargetTint() const { return _tintTo; }
    /// Advances the fade by the clock it runs on (see AdvanceGraphicFades).
    void AdvanceFade(float deltaTime, float unscaledDeltaTime);

    /// Appends this graphic's quads (screen pixels) with `alpha` from the canvas groups.
    virtual void Populate(UiDrawContext& context, float alpha) const = 0;

    static void Describe(assets::TypeBuilder<Graphic>& type) {
        type.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
    }

protected:
    /// Color() * tint * alpha.
    core::Color DrawColor(float alpha) const;

private:
    core::Color _color = core::Color::White();
    bool _raycastTarget = true;
    core::Color _tint = core::Color::White();
    core::Color _tintFrom = core::Color::White();
    core::Color _tintTo = core::Color::White();
    float _fadeElapsed = 0.0f;
    float _fadeDuration = 0.0f;
    bool _fadeUnscaled = true;
    mutable core::Ref<RectTransform> _rectTransform;  // found on first use
};

/// Advances the tint fades of every graphic of the loaded scenes; the app's UI pass calls it
/// once per frame with the frame's scaled and real deltas (seconds).
void AdvanceGraphicFades(const scene::SceneManager& scenes, float deltaTime,
                         float unscaledDeltaTime);
/// The same for the graphics of a drawing order (the canvases' active graphics; cheaper than
/// searching the scenes).
void AdvanceGraphicFades(const DrawOrder& order, float deltaTime, float unscaledDeltaTime);

}  // namespace engine::ui::canvas
