#include "game/tutorial/TutorialHints.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/canvas/Rect.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::tutorial {

using engine::core::Vector3;

namespace {

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Keeps the box's middle where the whole box stays on a portrait screen.
constexpr float EDGE_X = 0.3f, EDGE_BOTTOM = 0.08f, EDGE_TOP = 0.84f;
// ...and a box hanging below its spot.
constexpr float EDGE_BELOW = 0.16f;

// Whether the box (screen pixels) covers any of the disc lying flat at `disc` (its scale's x
// across), as the camera shows it.
bool Covers(const engine::ui::canvas::Rect& box, const engine::render::Camera& camera,
            const engine::scene::Transform* disc) {
    if (!disc)
        return false;
    const Vector3 c = disc->Position();
    const float r = disc->LossyScale().x * 0.5f;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vector3 d :
         {Vector3{r, 0, 0}, Vector3{-r, 0, 0}, Vector3{0, 0, r}, Vector3{0, 0, -r}}) {
        const Vector3 p = camera.WorldToScreenPoint(c + d);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return box.Overlaps({minX, minY, maxX - minX, maxY - minY});
}

}  // namespace

void TutorialHints::Awake() {
    const std::string where =
        ErrorPrefix<TutorialHints>() + "object \"" + GetGameObject().Name() + "\": ";
    if (!_panel.Get() || !_label.Get() || !_camera.Get())
        throw std::runtime_error(where + "_panel, _label and _camera must be set");
    for (std::size_t i = 0; i < _steps.size(); ++i) {
        const HintStep& s = _steps[i];
        const std::string step = where + "step " + std::to_string(i + 1) + ": ";
        engine::scene::GameObject* target = s.Target.Get();
        if (s.Until == HintCondition::Break &&
            (!target || !target->GetComponent<ecs::views::DestructibleBlockView>()))
            throw std::runtime_error(step + "Break needs a Target with a DestructibleBlockView");
        if (s.Until == HintCondition::KnockOut &&
            (!target || !target->GetComponent<ecs::views::EnemyView>()))
            throw std::runtime_error(step + "KnockOut needs a Target with an EnemyView");
        if (s.Until == HintCondition::Reach && !target)
            throw std::runtime_error(step + "Reach needs a Target");
    }
    _learnt.assign(_steps.size(), false);
    Show(-1);
}

bool TutorialHints::IsLearnt(const HintStep& step) const {
    engine::scene::GameObject* target = step.Target.Get();
    switch (step.Until) {
        case HintCondition::Walk:
            return _walked >= step.Amount;
        case HintCondition::BallMoves:
            return _ballMoved >= step.Amount;
        case HintCondition::Launch:
            return _fastestBall >= step.Amount;
        case HintCondition::Break: {
            // A smashed crate hides its mesh and is cleared away a little later.
            auto* crate =
                target ? target->GetComponent<ecs::views::DestructibleBlockView>() : nullptr;
            return !crate || !crate->GetMesh() || !crate->GetMesh()->ActiveInHierarchy();
        }
        case HintCondition::KnockOut: {
            // A knocked-out enemy hides its model and is cleared away a little later.
            auto* enemy = target ? target->GetComponent<ecs::views::EnemyView>() : nullptr;
            return !enemy || !enemy->GetRoot() ||
                   !enemy->GetRoot()->GetGameObject().ActiveInHierarchy();
        }
        case HintCondition::Reach:
            return target && Flat(_playerAt, target->GetTransform().Position()) <= step.Amount;
    }
    return false;
}

void TutorialHints::Update(float) {
    // The player and the ball are made when the level starts; until the ball is tied to the
    // player there is nothing to teach.
    std::vector<ecs::views::BallView*> balls;
    GetGameObject().GetScene().CollectObjectsOfType(balls, false);
    ecs::views::BallView* ball = balls.empty() ? nullptr : balls.back();
    ecs::views::PlayerView* player = ball ? ball->GetPlayerView() : nullptr;
    if (!player) {
        Show(-1);
        return;
    }
    _playerAt = player->GetTransform().Position();
    _ballAt = ball->GetTransform().Position();
    if (_tracking) {
        _walked += Flat(_playerAt, _lastPlayer);
        _ballMoved += Flat(_ballAt, _lastBall);
    }
    _tracking = true;
    _lastPlayer = _playerAt;
    _lastBall = _ballAt;
    if (auto* body = ball->GetRigidbody())
        _fastestBall = std::max(_fastestBall, body->Velocity().Magnitude());

    int current = -1;
    for (std::size_t i = 0; i < _steps.size(); ++i) {
        if (!_learnt[i])
            _learnt[i] = IsLearnt(_steps[i]);
        if (!_learnt[i] && current < 0)
            current = int(i);
    }
    Show(current);
}

void TutorialHints::Show(int step) {
    _current = step;
    auto* panel = _panel.Get();
    if (!panel)
        return;
    engine::scene::GameObject& box = panel->GetGameObject();
    if (step < 0) {
        if (box.ActiveSelf())
            box.SetActive(false);
        return;
    }
    const HintStep& s = _steps[std::size_t(step)];
    if (auto* label = _label.Get(); label && label->GetText() != s.Text)
        label->SetText(s.Text);
    Vector3 at = s.OnBall ? _ballAt : _playerAt;
    if (auto* anchor = s.Anchor.Get())
        at = anchor->Position();
    const Vector3 over = at + Vector3{0.0f, _height, 0.0f};
    // Below its anchor's foot when above it the box would hide the goal (and not there too).
    const bool above = !Covers(Place(over, true), *_camera, _keepClear.Get()) ||
                       Covers(Place(at, false), *_camera, _keepClear.Get());
    Place(above ? over : at, above);
    if (!box.ActiveSelf())
        box.SetActive(true);
}

engine::ui::canvas::Rect TutorialHints::Place(Vector3 at, bool above) {
    auto* panel = _panel.Get();
    const Vector3 v = _camera->WorldToViewportPoint(at);
    const engine::core::Vector2 spot{std::clamp(v.x, EDGE_X, 1.0f - EDGE_X),
                                     std::clamp(v.y, above ? EDGE_BOTTOM : EDGE_BELOW, EDGE_TOP)};
    panel->SetPivot({0.5f, above ? 0.0f : 1.0f});
    panel->SetAnchorMin(spot);
    panel->SetAnchorMax(spot);
    // Where it is drawn once laid out: its size as last drawn, hung from the spot.
    const engine::ui::canvas::Rect drawn = panel->WorldBounds();
    const engine::core::Vector2 screen = _camera->ScreenSize();
    return {spot.x * screen.x - drawn.Width * 0.5f,
            spot.y * screen.y - (above ? 0.0f : drawn.Height), drawn.Width, drawn.Height};
}

void RegisterTutorialTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<TutorialHints>("TutorialHints");
}

}  // namespace game::tutorial
