#pragma once
// SignalMakeHudButtonsVisible: declared with the game signals; nothing fires or receives it yet
// (kept so a heads-up window can show or hide its buttons on request).
namespace game::composition {

struct SignalMakeHudButtonsVisible {
    bool Visible = false;
};

}  // namespace game::composition
