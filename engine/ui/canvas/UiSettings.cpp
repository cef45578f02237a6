#include "engine/ui/canvas/UiSettings.h"

#include <stdexcept>

namespace engine::ui::canvas {

std::string UiSettings::ResolvedFontPath(const std::filesystem::path& assetsRoot) const {
    std::filesystem::path p(_fontPath);
    return p.is_absolute() ? p.string() : (assetsRoot / p).string();
}

void UiSettings::OnLoaded() {
    if (_fontPath.empty())
        throw std::runtime_error("[UiSettings] _fontPath is empty");
}

}  // namespace engine::ui::canvas
