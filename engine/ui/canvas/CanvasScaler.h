#pragma once
// CanvasScaler: how many screen pixels one canvas unit covers on a root canvas. With
// ScaleWithScreenSize a layout made for the reference resolution fills any screen: with
// MatchWidthOrHeight the factor blends (in log2 space) between the width ratio and the height
// ratio by matchWidthOrHeight (0 = follow the width, 1 = follow the height); Expand takes the
// smaller ratio, so the reference rectangle always fits on screen (a portrait layout on a
// landscape screen follows the height, on a taller phone the width) and nothing anchored in it
// is clipped; Shrink takes the larger.
#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/UiEnums.h"

namespace engine::ui::canvas {

class CanvasScaler : public scene::Component {
public:
    ScaleMode UiScaleMode() const { return _uiScaleMode; }
    void SetUiScaleMode(ScaleMode m) { _uiScaleMode = m; }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float f) { _scaleFactor = f; }
    core::Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(core::Vector2 r) { _referenceResolution = r; }
    ScreenMatchMode GetScreenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { _screenMatchMode = m; }
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }

    /// Screen pixels per canvas unit for a screen of `screenSize` pixels (always > 0).
    float ComputeScale(core::Vector2 screenSize) const;

    static void Describe(assets::TypeBuilder<CanvasScaler>& type) {
        type.Field("_uiScaleMode", &CanvasScaler::_uiScaleMode)
            .Field("_scaleFactor", &CanvasScaler::_scaleFactor)
            .Field("_referenceResolution", &CanvasScaler::_referenceResolution)
            .Field("_screenMatchMode", &CanvasScaler::_screenMatchMode)
            .Field("_matchWidthOrHeight", &CanvasScaler::_matchWidthOrHeight);
    }

private:
    ScaleMode _uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float _scaleFactor = 1.0f;
    core::Vector2 _referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.5f;
};

}  // namespace engine::ui::canvas
