#pragma once
// The player's settings record, stored by the simple storage under PLAYER_SETTINGS_KEY as the
// JSON object {"LanguageIndex":..,"FontSizeIndex":..,"ResolutionIndex":..,"WindowedMode":..,
// "VolumeValue":..}. A new record holds zeros and false.
#include <cstdint>
#include <tuple>

#include "utils/storage/JsonSerializer.h"

namespace utils::prefs {

inline constexpr const char* PLAYER_SETTINGS_KEY = "playerSettings";

struct PlayerSettings {
    std::int32_t LanguageIndex = 0;
    std::int32_t FontSizeIndex = 0;
    std::int32_t ResolutionIndex = 0;
    bool WindowedMode = false;
    float VolumeValue = 0.0f;

    bool operator==(const PlayerSettings&) const = default;

    static auto JsonFields() {
        using utils::storage::JsonField;
        return std::tuple{JsonField("LanguageIndex", &PlayerSettings::LanguageIndex),
                          JsonField("FontSizeIndex", &PlayerSettings::FontSizeIndex),
                          JsonField("ResolutionIndex", &PlayerSettings::ResolutionIndex),
                          JsonField("WindowedMode", &PlayerSettings::WindowedMode),
                          JsonField("VolumeValue", &PlayerSettings::VolumeValue)};
    }
};

}  // namespace utils::prefs
