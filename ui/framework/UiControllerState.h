#pragma once
// The state a window hands to one of its controllers: visibility, focus and the
// controller's order index in its window (0 for the first controller added).
#include <cstdint>

namespace ui::framework {

struct UiControllerState {
    UiControllerState(bool isActive, bool inFocus, std::int32_t order)
        : IsActive(isActive), InFocus(inFocus), Order(order) {}

    bool IsActive;
    bool InFocus;
    std::int32_t Order;

    friend bool operator==(const UiControllerState&, const UiControllerState&) = default;
};

}  // namespace ui::framework
