#pragma once
// InGameButtonsView: the heads-up layer over the touch pad: the level label, the on-screen
// joystick (knob and base, shown only while the pad is pressed), the health bar that follows
// the character and the full-screen hit flash, and the pause button.
//
// Positions from the game signals are screen pixels; the knob, the base and the bar are
// anchored at the bottom-left corner of the view, which covers its canvas, so a pixel position
// becomes an anchored position by the canvas's scale (canvas units = pixels / scale). The
// canvas scales with the screen from its reference resolution, so the elements keep their
// size relative to the screen while they follow the finger and the character in pixels.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ecs/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/screens/hud/ProgressBar.h"
#include "game/services/sceneloading/EScene.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace engine::ui::canvas {
class Canvas;
}

namespace game::screens::hud {

class InGameButtonsView : public ui::framework::UiView {
public:
    static constexpr engine::core::Color COLOR_1{0.347f, 0.964f, 0.185f, 1.0f};
    static constexpr engine::core::Color COLOR_2{0.965f, 0.922f, 0.185f, 1.0f};
    static constexpr engine::core::Color COLOR_3{0.965f, 0.185f, 0.34f, 1.0f};
    /// The vignette's scale at the end of each half of the flash.
    static constexpr float FLASH_PEAK_SCALE = 3.0f;
    static constexpr float FLASH_END_SCALE = 15.0f;

    using ui::framework::UiView::Show;
    /// Prepares the view for a level: the label shows the scene's name with "_" as " ", the
    /// knob's and base's rectangles are taken, and the last shown health is reset to the
    /// maximum. The world is not used.
    void Show(game::services::state::EScene currentLevel, engine::ecs::World* world);

    /// Knob and base active exactly while pressed; when pressed, they move to the signal's
    /// button and origin positions; a release leaves them where they were.
    void UpdateJoystick(const game::ecs::systems::SignalJoystickUpdate& signal);
    /// A loss below the last shown health runs the hit flash; every update picks the bar's
    /// colour, repaints it with Hp / max (not clamped), and moves it to the signal's position.
    void UpdateHp(const game::ecs::systems::SignalHpUpdate& signal);

    /// The tween manager for the flash and the bar (given by the controller).
    void SetTweens(std::shared_ptr<engine::tween::TweenManager> tweens);

    ui::controls::CustomButton* InGameMenuButtonControl() const { return InGameMenuButton.Get(); }
    engine::ui::canvas::Text* LevelLabel() const { return _levelN.Get(); }
    engine::ui::canvas::RectTransform* VignetteRect() const { return Vignette.Get(); }
    ProgressBar* HpBar() const { return _hpBar.Get(); }
    engine::ui::canvas::RectTransform* HpBarRect() const { return _hpBarRect.Get(); }
    engine::ui::canvas::Image* Knob() const { return JoystickButton.Get(); }
    engine::ui::canvas::Image* Base() const { return JoystickOrigin.Get(); }
    int LastHp() const { return _lastHp; }
    int MaxHp() const { return _maxHp; }
    float VignetteDuration() const { return _vignetteDuration; }
    engine::core::Color CurrentColor() const { return _currentColor; }

    /// The level label's text for a scene: its name with every "_" replaced by " ".
    static std::string LevelText(game::services::state::EScene level);

    static void Describe(engine::assets::TypeBuilder<InGameButtonsView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("JoystickButton", &InGameButtonsView::JoystickButton)
            .Field("JoystickOrigin", &InGameButtonsView::JoystickOrigin)
            .Field("_levelN", &InGameButtonsView::_levelN)
            .Field("Vignette", &InGameButtonsView::Vignette)
            .Field("_vignetteDuration", &InGameButtonsView::_vignetteDuration)
            .Field("_maxHp", &InGameButtonsView::_maxHp)
            .Field("_hpBar", &InGameButtonsView::_hpBar)
            .Field("_hpBarRect", &InGameButtonsView::_hpBarRect)
            .Field("InGameMenuButton", &InGameButtonsView::InGameMenuButton);
    }

private:
    void Flash();
    /// A screen position in pixels as canvas units of this view's canvas.
    engine::core::Vector2 ToCanvasUnits(engine::core::Vector2 screen) const;
    /// `at` (canvas units, in the parent) moved the least that keeps `element` wholly inside
    /// its parent's rectangle.
    static engine::core::Vector2 KeptOnScreen(const engine::ui::canvas::RectTransform& element,
                                              engine::core::Vector2 at);
    void TakeJoystickRects();
    engine::ui::canvas::RectTransform& Require(
        const engine::core::Ref<engine::ui::canvas::RectTransform>& rect, const char* field) const;

    engine::core::Ref<engine::ui::canvas::Image> JoystickButton;
    engine::core::Ref<engine::ui::canvas::Image> JoystickOrigin;
    engine::core::Ref<engine::ui::canvas::Text> _levelN;
    engine::core::Ref<engine::ui::canvas::RectTransform> Vignette;
    float _vignetteDuration = 0.3f;
    int _maxHp = 100;
    engine::core::Ref<ProgressBar> _hpBar;
    engine::core::Ref<engine::ui::canvas::RectTransform> _hpBarRect;
    engine::core::Ref<ui::controls::CustomButton> InGameMenuButton;

    engine::core::Ref<engine::ui::canvas::RectTransform> _joystickButtonRect;
    engine::core::Ref<engine::ui::canvas::RectTransform> _joystickOriginRect;
    int _lastHp = 100;
    engine::core::Color _currentColor = COLOR_1;
    std::shared_ptr<engine::tween::TweenManager> _tweens;
    // The canvas above, as last searched for, and the registry's hierarchy and canvas counts
    // then: the joystick and the bar convert through it every frame.
    mutable engine::core::Ref<engine::ui::canvas::Canvas> _canvas;
    mutable bool _canvasKept = false;
    mutable std::uint64_t _canvasHierarchy = 0;
    mutable std::uint64_t _canvasMembership = 0;
};

}  // namespace game::screens::hud
