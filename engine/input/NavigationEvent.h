#pragma once
// UI navigation from keys and game pads: move (a unit direction), submit, cancel, and the
// pad's menu button (Start), which screens may read as "open the menu" or as a back.
#include "engine/core/Vector2.h"

namespace engine::input {

enum class NavigationKind { Move, Submit, Cancel, Menu };

struct NavigationEvent {
    NavigationKind Kind = NavigationKind::Move;
    core::Vector2 Direction;  // Move only: one of (0,1), (0,-1), (-1,0), (1,0)

    bool operator==(const NavigationEvent&) const = default;
};

}  // namespace engine::input
