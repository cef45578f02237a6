/*
 * Replays a frame's pointer events on the touch pad, choosing the pad's handler by phase.
 */
#include "game/input/PointerInputAdapter.h"

namespace game::input {

void PointerInputAdapter::Feed(const std::vector<engine::input::PointerEvent>& events) const {
    for (const engine::input::PointerEvent& e : events) {
        // Looked up anew for each event, since a handler may end the pad; the remaining events are
        // then dropped.
        TouchpadView* view = _view.Get();
        if (!view)
            return;
        switch (e.Phase) {
            case engine::input::PointerPhase::Down:
                view->OnPointerDown(e);
                break;
            case engine::input::PointerPhase::Drag:
                view->OnDrag(e);
                break;
            case engine::input::PointerPhase::Up:
                view->OnPointerUp(e);
                break;
        }
    }
}

}  // namespace game::input
