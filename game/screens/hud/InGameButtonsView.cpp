#include "game/screens/hud/InGameButtonsView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "game/services/sceneloading/SceneNames.h"

using engine::core::ErrorPrefix;

namespace game::screens::hud {

using engine::core::Vector3;
using engine::ui::canvas::RectTransform;
using game::services::state::EScene;

std::string InGameButtonsView::LevelText(EScene level) {
    std::string text;
    try {
        text = game::services::sceneloading::SceneName(level);
    } catch (const std::invalid_argument&) {
        // A value read from a damaged progress file: show its number rather than nothing.
        text = std::to_string(static_cast<int>(level));
    }
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}

void InGameButtonsView::SetTweens(std::shared_ptr<engine::tween::TweenManager> tweens) {
    _tweens = std::move(tweens);
    if (auto* bar = _hpBar.Get())
        bar->SetTweens(_tweens);
}

RectTransform& InGameButtonsView::Require(const engine::core::Ref<RectTransform>& rect,
                                          const char* field) const {
    if (!rect)
        throw std::logic_error(ErrorPrefix<InGameButtonsView>() + "object \"" +
                               GetGameObject().Name() + "\": " + field + " is not set");
    return *rect;
}

void InGameButtonsView::Show(EScene currentLevel, engine::ecs::World*) {
    if (auto* label = _levelN.Get())
        label->SetText(LevelText(currentLevel));
    TakeJoystickRects();
    _lastHp = _maxHp;
}

void InGameButtonsView::TakeJoystickRects() {
    auto rectOf = [](const engine::core::Ref<engine::ui::canvas::Image>& image) {
        RectTransform* rect =
            image ? image->GetGameObject().GetComponent<RectTransform>() : nullptr;
        return rect ? rect->SelfRef<RectTransform>() : engine::core::Ref<RectTransform>();
    };
    _joystickButtonRect = rectOf(JoystickButton);
    _joystickOriginRect = rectOf(JoystickOrigin);
}

void InGameButtonsView::UpdateJoystick(const game::ecs::systems::SignalJoystickUpdate& signal) {
    if (auto* knob = JoystickButton.Get())
        knob->GetGameObject().SetActive(signal.IsPressed);
    if (auto* base = JoystickOrigin.Get())
        base->GetGameObject().SetActive(signal.IsPressed);
    if (!signal.IsPressed)
        return;
    // Movement signals every frame of play, also before the heads-up window was first shown
    // (a start screen in front of it): take the rectangles then rather than fail the pass.
    if (!_joystickButtonRect || !_joystickOriginRect)
        TakeJoystickRects();
    Require(_joystickButtonRect, "JoystickButton")
        .SetAnchoredPosition(ToCanvasUnits(signal.ButtonPosition));
    Require(_joystickOriginRect, "JoystickOrigin")
        .SetAnchoredPosition(ToCanvasUnits(signal.OriginPosition));
}

void InGameButtonsView::UpdateHp(const game::ecs::systems::SignalHpUpdate& signal) {
    const int hp = signal.Hp;
    if (hp < _lastHp)
        Flash();
    if (hp > 70)
        _currentColor = COLOR_1;
    else if (hp >= 30)
        _currentColor = COLOR_2;
    else
        _currentColor = COLOR_3;
    if (!_hpBar)
        throw std::logic_error(ErrorPrefix<InGameButtonsView>() + "object \"" +
                               GetGameObject().Name() + "\": _hpBar is not set");
    _hpBar->Repaint(static_cast<float>(hp) / static_cast<float>(_maxHp), _currentColor);
    RectTransform& barRect = Require(_hpBarRect, "_hpBarRect");
    barRect.SetAnchoredPosition(KeptOnScreen(barRect, ToCanvasUnits(signal.Position)));
    _lastHp = hp;
}

engine::core::Vector2 InGameButtonsView::ToCanvasUnits(engine::core::Vector2 screen) const {
    // Without a canvas (a view not placed yet) one unit is a pixel, as on an unscaled canvas.
    const engine::scene::Scene& scene = GetGameObject().GetScene();
    engine::scene::ComponentRegistry* registry =
        scene.Manager() && scene.IsLoaded() ? &scene.Manager()->Components() : nullptr;
    engine::ui::canvas::Canvas* canvas = _canvas.Get();
    if (!registry || !_canvasKept || !canvas || registry->HierarchyVersion() != _canvasHierarchy ||
        registry->LiveMembershipVersion<engine::ui::canvas::Canvas>() != _canvasMembership) {
        canvas = GetGameObject().GetComponentInParent<engine::ui::canvas::Canvas>();
        _canvas = canvas ? canvas->SelfRef<engine::ui::canvas::Canvas>() : nullptr;
        _canvasKept = registry != nullptr;
        if (registry) {
            _canvasHierarchy = registry->HierarchyVersion();
            _canvasMembership = registry->LiveMembershipVersion<engine::ui::canvas::Canvas>();
        }
    }
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? screen / scale : screen;
}

engine::core::Vector2 InGameButtonsView::KeptOnScreen(const RectTransform& element,
                                                      engine::core::Vector2 at) {
    // A character by the arena's side wall would carry half its bar off the screen: the bar
    // stops at the edge instead, still above the character. The bar is anchored at its
    // parent's corner, so its size is its size delta and `at` is its pivot in the parent.
    const RectTransform* parent = element.ParentRect();
    if (!parent)
        return at;
    const engine::core::Vector2 area = parent->GetRect().Size();
    // Before the canvas's first layout the parent has no size yet: nothing to keep inside.
    if (area.x <= 0.0f || area.y <= 0.0f)
        return at;
    const engine::core::Vector2 size = element.SizeDelta();
    const engine::core::Vector2 pivot = element.Pivot();
    const auto keep = [](float v, float low, float high) {
        return high < low ? low : std::clamp(v, low, high);
    };
    return {keep(at.x, size.x * pivot.x, area.x - size.x * (1.0f - pivot.x)),
            keep(at.y, size.y * pivot.y, area.y - size.y * (1.0f - pivot.y))};
}

void InGameButtonsView::Flash() {
    RectTransform& vignette = Require(Vignette, "Vignette");
    if (!_tweens)
        throw std::logic_error(ErrorPrefix<InGameButtonsView>() + "object \"" +
                               GetGameObject().Name() + "\": no tween manager");
    // Killed, not completed: the next flash starts from whatever scale this one reached.
    _tweens->KillTarget(&vignette);
    vignette.GetGameObject().SetActive(true);
    auto ref = Vignette;
    auto getScale = [ref] { return ref ? ref->GetTransform().LocalScale() : Vector3::One(); };
    auto setScale = [ref](Vector3 s) {
        if (ref)
            ref->GetTransform().SetLocalScale(s);
    };
    const Vector3 peak(FLASH_PEAK_SCALE, FLASH_PEAK_SCALE, FLASH_PEAK_SCALE);
    const Vector3 end(FLASH_END_SCALE, FLASH_END_SCALE, FLASH_END_SCALE);
    _tweens->To(getScale, setScale, peak, _vignetteDuration)
        .SetEase(engine::tween::Ease::Linear)
        .SetTarget(&vignette, vignette.Watch());
    _tweens->To(getScale, setScale, end, _vignetteDuration)
        .SetEase(engine::tween::Ease::Linear)
        .SetDelay(_vignetteDuration)
        .SetTarget(&vignette, vignette.Watch())
        .OnComplete([ref] {
            if (ref)
                ref->GetGameObject().SetActive(false);
        });
}

}  // namespace game::screens::hud
