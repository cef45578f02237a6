#pragma once
// UiSettings: the run-wide UI settings asset, `settings/UiSettings.json`:
//
//   {"type": "UiSettings", "_fontPath": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}
//
// `_fontPath` is the font of every Text that names none: an absolute path, or a path under the
// assets folder (a font shipped with the game). Without the file the packaged DejaVu Sans is
// used. An empty path is rejected when the file loads.
#include <filesystem>
#include <string>

#include "engine/assets/SettingsAsset.h"
#include "engine/ui/canvas/Font.h"

namespace engine::ui::canvas {

class UiSettings : public assets::SettingsAsset {
public:
    static constexpr const char* ASSET_PATH = "settings/UiSettings.json";

    const std::string& FontPath() const { return _fontPath; }
    /// The font file to open: `FontPath()` as is when absolute, else under `assetsRoot`.
    std::string ResolvedFontPath(const std::filesystem::path& assetsRoot) const;

    void OnLoaded() override;

    static void Describe(assets::TypeBuilder<UiSettings>& type) {
        type.Field("_fontPath", &UiSettings::_fontPath);
    }

private:
    std::string _fontPath = DEFAULT_FONT_PATH;
};

}  // namespace engine::ui::canvas
