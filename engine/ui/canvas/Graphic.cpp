/*
 * Behaviour shared by drawn elements, plus the combined effect of the canvas groups above an
 * object. CrossFadeColor only sets a fade up; AdvanceGraphicFades moves it on through AdvanceFade,
 * and DrawColor multiplies the current tint into the colour.
 */
#include "engine/ui/canvas/Graphic.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui::canvas {

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(core::Vector2 screenPoint) const {
    RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsWorldPoint(screenPoint);
}

void Graphic::CrossFadeColor(core::Color target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
    _fadeUnscaled = ignoreTimeScale;
    if (!useAlpha)
        target.a = _tint.a;
    // Starting from the current tint lets a new fade interrupt a running one without a jump.
    _tintFrom = _tint;
    _tintTo = target;
    _fadeElapsed = 0.0f;
    _fadeDuration = duration;
    if (duration <= 0.0f)
        _tint = target;
}

void Graphic::AdvanceFade(float deltaTime, float unscaledDeltaTime) {
    if (_tint == _tintTo)
        return;
    _fadeElapsed += _fadeUnscaled ? unscaledDeltaTime : deltaTime;
    // With 0.05 s elapsed of 0.2 s, t is 0.25; a duration of zero counts as finished, which avoids
    // the division.
    float t = _fadeDuration > 0.0f ? _fadeElapsed / _fadeDuration : 1.0f;
    _tint = t >= 1.0f ? _tintTo : core::Color::LerpUnclamped(_tintFrom, _tintTo, t);
}

core::Color Graphic::DrawColor(float alpha) const {
    core::Color c = _color * _tint;
    c.a *= alpha;
    return c;
}

void AdvanceGraphicFades(const scene::SceneManager& scenes, float deltaTime,
                         float unscaledDeltaTime) {
    scenes.Components().ForEachLive<Graphic>([&](Graphic& g) {
        if (g.GetGameObject().ActiveInHierarchy())
            g.AdvanceFade(deltaTime, unscaledDeltaTime);
    });
}

// Use one overload per frame: a graphic reached by both would fade twice as fast. Graphics absent
// from the order keep their fade where it stands.
void AdvanceGraphicFades(const DrawOrder& order, float deltaTime, float unscaledDeltaTime) {
    for (const GraphicEntry& e : order.Entries())
        e.Target->AdvanceFade(deltaTime, unscaledDeltaTime);
}

GroupState GroupStateOf(const scene::GameObject& object) {
    GroupState s;
    for (const scene::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const scene::GameObject& o = t->GetGameObject();
        for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
            if (!g->Enabled())
                continue;
            s.Alpha *= g->Alpha();
            s.Interactable = s.Interactable && g->Interactable();
            s.BlocksRaycasts = s.BlocksRaycasts && g->BlocksRaycasts();
            // Its own values are already applied here, so ignoring parents drops only what would
            // come later in the walk.
            if (g->IgnoreParentGroups())
                return s;
        }
        // Checked after the object's groups, so a group on the root canvas itself still counts.
        if (auto* c = o.GetComponent<Canvas>(); c && c->IsRootCanvas())
            break;
    }
    return s;
}

}  // namespace engine::ui::canvas
