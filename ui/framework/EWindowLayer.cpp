/*
 * Turns a window layer into its name, falling back to the decimal number for a value that matches
 * no case.
 */
#include "ui/framework/EWindowLayer.h"

namespace ui::framework {

std::string ToString(EWindowLayer layer) {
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
