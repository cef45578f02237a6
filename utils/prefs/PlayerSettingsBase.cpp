/*
 * Turns JSON text into a settings asset by deserializing a local wrapper shaped like the file's
 * outer object and copying the record out of it.
 */
#include "utils/prefs/PlayerSettingsBase.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::prefs {

namespace {
struct Asset {
    PlayerSettings playerSettings;
    static auto JsonFields() {
        return std::tuple{utils::storage::JsonField("playerSettings", &Asset::playerSettings)};
    }
};
}  // namespace

PlayerSettingsBase PlayerSettingsBase::FromJson(const std::string& text,
                                                const std::string& source) {
    try {
        auto asset = utils::storage::JsonSerializer::Deserialize<Asset>(
            text, utils::storage::JsonSerializerSettings{});
        return PlayerSettingsBase(asset.playerSettings);
    } catch (const std::exception& e) {
        // Whatever standard exception the parsing raised, callers see a std::runtime_error that
        // starts with the class and the source.
        throw std::runtime_error(ErrorPrefix<PlayerSettingsBase>() + source + ": " + e.what());
    }
}

}  // namespace utils::prefs
