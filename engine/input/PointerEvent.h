#pragma once
// One pointer event as the UI event system receives it.
#include <string_view>

#include "engine/core/Vector2.h"

namespace engine::input {

enum class PointerPhase { Down, Drag, Up };

/// Pointer id of the mouse's left button. Fingers get ids 0, 1, ... (lowest free id first).
inline constexpr int MOUSE_POINTER_ID = -1;

struct PointerEvent {
    int PointerId = 0;
    PointerPhase Phase = PointerPhase::Down;
    core::Vector2 Position;  // screen pixels, origin bottom-left
    core::Vector2 Delta;     // movement since the previous event of this pointer (0 for Down)

    bool operator==(const PointerEvent&) const = default;
};

std::string_view ToString(PointerPhase phase);

}  // namespace engine::input
