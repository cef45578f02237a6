#pragma once
// PointerInputAdapter: hands the engine's pointer events of a frame to the touch pad, in the
// order they happened, until the UI event system delivers them itself. The pad covers the
// whole screen, so every event reaches it. To switch to the canvas, bind the pad's handlers to
// the event system and stop calling Feed.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "game/input/TouchpadView.h"

namespace game::input {

class PointerInputAdapter {
public:
    explicit PointerInputAdapter(TouchpadView& view) : _view(view.SelfRef<TouchpadView>()) {}

    /// Forwards each event to OnPointerDown / OnDrag / OnPointerUp; nothing once the pad is gone.
    void Feed(const std::vector<engine::input::PointerEvent>& events) const;

private:
    engine::core::Ref<TouchpadView> _view;
};

}  // namespace game::input
