#pragma once
// The state a window stack hands to a window. The stack only ever passes the three shared
// instances below, so windows may compare by address as well as by value.

namespace ui::framework {

struct UiWindowState {
    bool IsActive = false;
    bool InFocus = false;

    static const UiWindowState IsActiveAndFocus;
    static const UiWindowState IsActiveNotFocus;
    static const UiWindowState NotActiveNotFocus;

    friend bool operator==(const UiWindowState&, const UiWindowState&) = default;
};

inline const UiWindowState UiWindowState::IsActiveAndFocus{true, true};
inline const UiWindowState UiWindowState::IsActiveNotFocus{true, false};
inline const UiWindowState UiWindowState::NotActiveNotFocus{false, false};

}  // namespace ui::framework
