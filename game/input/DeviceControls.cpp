/*
 * Translates walk direction and hold key into press, drag and release calls on the touch pad. Each
 * Update first passes on the menu events, then, if play is live, compares the devices with the
 * remembered finger and sends only the changes. The finger's state lives in _pressed and _at,
 * which change together with the calls sent.
 */
#include "game/input/DeviceControls.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/window/PlatformEvent.h"
#include "game/ecs/core/EGameStage.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/views/PlayerView.h"

using engine::core::ErrorPrefix;

namespace game::input {

using engine::core::Vector2;

DeviceControls::DeviceControls(std::shared_ptr<engine::ecs::World> world,
                               std::shared_ptr<TouchpadViewController> touchpad,
                               std::shared_ptr<MenuButtons> menuButtons)
    : _world(std::move(world)),
      _touchpad(std::move(touchpad)),
      _menuButtons(menuButtons ? std::move(menuButtons) : std::make_shared<MenuButtons>()) {
    // Only these two are required; a missing MenuButtons was replaced above by a private one.
    if (!_world || !_touchpad)
        throw std::invalid_argument(ErrorPrefix<DeviceControls>() +
                                    "The world and the touch pad are required");
}

Vector2 DeviceControls::Reach(Vector2 walk, float movementLimit) {
    float edge = std::max(std::fabs(walk.x), std::fabs(walk.y));
    // A zero walk would divide by zero below.
    if (edge <= 0.0f)
        return {};
    // The circle's point stretched onto the square of the same "radius": a full diagonal push
    // reaches the limit on both axes, as a finger dragged far along the diagonal does.
    float push = std::min(1.0f, walk.Magnitude());
    // With limit 0.045, a push of (1, 0) gives (0.045, 0), the diagonal (0.707, 0.707) gives about
    // (0.045, 0.045), and a half push (0.5, 0) gives (0.0225, 0).
    return walk * (push * movementLimit / edge);
}

bool DeviceControls::IsLive() const {
    if (!_touchpad->IsPadActive())
        return false;
    // Without a stage entity the level counts as not live.
    auto stage = _world->GetFilter<engine::ecs::Inc<ecs::core::GameStageComponent>>();
    return stage.Count() > 0 &&
           stage.Get<ecs::core::GameStageComponent>(0).Value == ecs::core::EGameStage::Play;
}

float DeviceControls::MovementLimit() const {
    auto players =
        _world->GetFilter<engine::ecs::Inc<ecs::core::PlayerComponent, ecs::core::LinkComponent>>();
    // A player whose link yields no PlayerView is passed over for the one before it.
    for (int i = players.Count() - 1; i >= 0; --i)  // the last player, as the movement takes
        if (auto* view = players.Get<ecs::core::LinkComponent>(i).Get<ecs::views::PlayerView>())
            return view->GetMovementLimit();
    return DEFAULT_MOVEMENT_LIMIT;
}

void DeviceControls::Update(const engine::input::Input& input, Vector2 screen) {
    Update(input.Walk(), input.IsKeyHeld(engine::platform::window::Key::Space),
           input.NavigationEvents(), screen);
}

void DeviceControls::Update(Vector2 walk, bool hold,
                            const std::vector<engine::input::NavigationEvent>& navigation,
                            Vector2 screen) {
    // Dispatched before the live check, so the menu buttons also work while the level is paused.
    _menuButtons->Dispatch(navigation);

    if (!IsLive())
        return;
    const bool walking = walk.x != 0.0f || walk.y != 0.0f;
    const Vector2 origin = Vector2::Scale(ORIGIN_VIEWPORT, screen);
    if (!walking && !hold) {
        if (_pressed) {
            _pressed = false;
            // Lifts at the last point sent, not at the origin, so the pad sees the release where
            // the drag ended.
            _touchpad->ReleaseAt(_at);
        }
        return;
    }
    // The press goes down at the origin even when a direction is already held; the drag follows in
    // the same call, giving the pad an offset to measure.
    if (!_pressed) {
        _pressed = true;
        _at = origin;
        _touchpad->PressAt(origin);
    }
    // On a 1000 by 2000 screen the origin is (500, 500), and a full push right with limit 0.045
    // targets (545, 500). With only the hold key down, the target is the origin itself.
    Vector2 target = origin + Vector2::Scale(Reach(walk, MovementLimit()), screen);
    if (target != _at) {  // a finger held still sends no drags either
        _at = target;
        _touchpad->DragTo(target);
    }
}

}  // namespace game::input
