#pragma once
// The window layers. Each layer keeps its own window stack, its own WindowsController and
// its own WindowState; every framework signal carries the layer as its identifier.
#include <cstdint>
#include <string>

namespace ui::framework {

enum class EWindowLayer : std::int32_t {
    Local = 0,    // the current scene's windows
    Project = 1,  // run-wide windows (the black screen)
    Cheat = 2,    // declared; nothing in the game opens a window here
};

/// "Local", "Project", "Cheat"; the number for a value outside the enumeration.
inline std::string ToString(EWindowLayer layer) {
    switch (layer) {
        case EWindowLayer::Local:
            return "Local";
        case EWindowLayer::Project:
            return "Project";
        case EWindowLayer::Cheat:
            return "Cheat";
    }
    return std::to_string(static_cast<std::int32_t>(layer));
}

}  // namespace ui::framework
