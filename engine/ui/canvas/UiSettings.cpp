/*
 * Joins a relative font path to the assets folder on each call, and makes the load throw on an
 * empty path, before any font is opened.
 */
#include "engine/ui/canvas/UiSettings.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::ui::canvas {

std::string UiSettings::ResolvedFontPath(const std::filesystem::path& assetsRoot) const {
    std::filesystem::path p(_fontPath);
    return p.is_absolute() ? p.string() : (assetsRoot / p).string();
}

void UiSettings::OnLoaded() {
    if (_fontPath.empty())
        throw std::runtime_error(ErrorPrefix<UiSettings>() + "_fontPath is empty");
}

}  // namespace engine::ui::canvas
