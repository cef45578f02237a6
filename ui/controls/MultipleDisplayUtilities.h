#pragma once
// Where a dragging pointer is, relative to the display the press began on. The game draws to
// one window, so that is the pointer's own position; the call stays the single place a second
// display would have to be handled.
#include "engine/core/Vector2.h"
#include "engine/ui/events/EventData.h"

namespace ui::controls::MultipleDisplayUtilities {

/// Writes the pointer's position (screen pixels, bottom-left origin) relative to the press's
/// display; false when the pointer is on another display (never, with one window).
inline bool GetRelativeMousePositionForDrag(const engine::ui::events::PointerEventData& e,
                                            engine::core::Vector2& position) {
    position = e.Position;
    return true;
}

}  // namespace ui::controls::MultipleDisplayUtilities
