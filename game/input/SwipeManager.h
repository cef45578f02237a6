#pragma once
// SwipeManager: reports quick straight strokes of the primary pointer. On press it keeps the
// position; on release it takes release - press, ignores strokes shorter than minSwipeLength
// pixels, normalises the stroke and reports one Swipe through onSwipeDetected: Up when y > 0
// and |x| < 0.5, else Down when y < 0 and |x| < 0.5, else Left when |y| < 0.5 and x < 0, else
// Right when |y| < 0.5 and x > 0, else nothing. Levels may place it and wire listeners.
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"

namespace game::input {

enum class Swipe { Up = 0, Down = 1, Left = 2, Right = 3 };

class SwipeManager : public engine::scene::Component {
public:
    float minSwipeLength = 200.0f;

    /// The frame's pointer events; only the primary pointer (the first one down) counts.
    void Process(const std::vector<engine::input::PointerEvent>& events);
    const engine::rx::Subject<Swipe>& onSwipeDetected() const { return _onSwipeDetected; }

    static void Describe(engine::assets::TypeBuilder<SwipeManager>& type) {
        type.Field("minSwipeLength", &SwipeManager::minSwipeLength);
    }

private:
    void Released(engine::core::Vector2 position);

    engine::rx::Subject<Swipe> _onSwipeDetected;
    bool _down = false;
    int _pointer = 0;
    engine::core::Vector2 _pressAt;
};

}  // namespace game::input
