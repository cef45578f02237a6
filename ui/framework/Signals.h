#pragma once
// The window framework's signals. Each is declared, fired and subscribed with the window
// layer as its identifier, so every layer has its own stream of them.
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "ui/framework/IWindow.h"

namespace ui::framework {

/// Open a window, named either by its class or by its Name (exactly one is set).
struct SignalOpenWindow {
    explicit SignalOpenWindow(std::type_index type) : Type(type) {}
    explicit SignalOpenWindow(std::string name) : Name(std::move(name)) {}

    std::optional<std::type_index> Type;
    std::optional<std::string> Name;
};

/// Close windows until only the bottom one is left.
struct SignalOpenRootWindow {};

/// Close the top window (unless it refuses).
struct SignalBackWindow {};

/// A window was just closed.
struct SignalCloseWindow {
    std::shared_ptr<IWindow> Window;
};

/// A window became the active one of its layer.
struct SignalActiveWindow {
    std::shared_ptr<IWindow> Window;
};

/// A window got the focus of its layer.
struct SignalFocusWindow {
    std::shared_ptr<IWindow> Window;
};

}  // namespace ui::framework
