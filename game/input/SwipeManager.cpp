/*
 * Follows one press at a time: Process stores where it began, and Released classifies the stroke
 * by its direction. Drag events are ignored, so only the two end points count.
 */
#include "game/input/SwipeManager.h"

namespace game::input {

void SwipeManager::Process(const std::vector<engine::input::PointerEvent>& events) {
    for (const auto& e : events) {
        // A second pointer cannot replace the first while it is down, and its release fails the id
        // test below.
        if (e.Phase == engine::input::PointerPhase::Down && !_down) {
            _down = true;
            _pointer = e.PointerId;
            _pressAt = e.Position;
        } else if (e.Phase == engine::input::PointerPhase::Up && _down && e.PointerId == _pointer) {
            _down = false;
            Released(e.Position);
        }
    }
}

void SwipeManager::Released(engine::core::Vector2 position) {
    engine::core::Vector2 stroke = position - _pressAt;
    if (stroke.Magnitude() < minSwipeLength)
        return;
    engine::core::Vector2 d = stroke.Normalized();
    // A component below 0.5 puts the stroke within 30 degrees of the other axis: (90, 240) becomes
    // about (0.35, 0.94), so Up, while (200, 200) gives 0.71 twice and reports nothing.
    const bool narrowX = -0.5f < d.x && d.x < 0.5f;
    const bool narrowY = -0.5f < d.y && d.y < 0.5f;
    if (d.y > 0 && narrowX)
        _onSwipeDetected.OnNext(Swipe::Up);
    else if (d.y < 0 && narrowX)
        _onSwipeDetected.OnNext(Swipe::Down);
    else if (narrowY && d.x < 0)
        _onSwipeDetected.OnNext(Swipe::Left);
    else if (narrowY && d.x > 0)
        _onSwipeDetected.OnNext(Swipe::Right);
}

}  // namespace game::input
