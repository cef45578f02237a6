#pragma once
// Image: a rectangle drawn plain (its colour) or with a sprite (a PNG path under assets/,
// tinted by the colour). Types: Simple stretches the sprite over the rectangle; Sliced keeps
// the sprite's borders (pixels, one sprite pixel per canvas unit) at their size and stretches
// the middle; Filled shows the fraction FillAmount of it, horizontally or vertically from the
// fill origin (0 = left/bottom, 1 = right/top). Plain images fill too (a bar needs no sprite).
#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/UiEnums.h"

namespace engine::ui::canvas {

class Image : public Graphic {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string path) { _sprite = std::move(path); }
    /// Drawn instead of Sprite() while not empty (a control's sprite-swap state); not saved.
    const std::string& OverrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(std::string path) { _overrideSprite = std::move(path); }
    /// The sprite drawn now.
    const std::string& ActiveSprite() const {
        return _overrideSprite.empty() ? _sprite : _overrideSprite;
    }
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    /// 0..1 (clamped; a file value outside is read as the nearest end).
    float FillAmount() const { return _fillAmount < 0 ? 0 : (_fillAmount > 1 ? 1 : _fillAmount); }
    void SetFillAmount(float f) { _fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    /// Sliced borders in sprite pixels: (left, bottom) and (right, top).
    core::Vector2 BorderMin() const { return _borderMin; }
    core::Vector2 BorderMax() const { return _borderMax; }
    void SetBorder(core::Vector2 min, core::Vector2 max) {
        _borderMin = min;
        _borderMax = max;
    }

    /// The screen rectangle the fill covers (the whole rectangle unless Filled).
    Rect FilledScreenRect() const;

    void Populate(UiDrawContext& context, float alpha) const override;

    static void Describe(assets::TypeBuilder<Image>& type) {
        type.Base<Graphic>()
            .AssetPathField("_sprite", &Image::_sprite)
            .Field("_type", &Image::_type)
            .Field("_fillMethod", &Image::_fillMethod)
            .Field("_fillOrigin", &Image::_fillOrigin)
            .Field("_fillAmount", &Image::_fillAmount)
            .Field("_borderMin", &Image::_borderMin)
            .Field("_borderMax", &Image::_borderMax);
    }

private:
    std::string _sprite;
    std::string _overrideSprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    core::Vector2 _borderMin;
    core::Vector2 _borderMax;
};

}  // namespace engine::ui::canvas
