#pragma once
// Well-known preference keys. The key string of an enumerator is its name in lower case.
#include <string>

namespace utils::prefs {

enum class PrefsKeys { MusicOn = 0, SoundFxOn = 1, VibrationOn = 2 };

class PrefsKeysExtension {
public:
    /// "musicon", "soundfxon", "vibrationon".
    static std::string Value(PrefsKeys key);
};

/// Keys of the device services, stored as they are spelled.
inline constexpr const char* GAME_FIRST_START = "Game.FirstStart";
inline constexpr const char* GAME_FIRST_START_TIME = "Game.FirstStartTime";
inline constexpr const char* APP_VERSION = "AppVersion";
inline constexpr const char* GEO_LOC = "GeoLoc";

}  // namespace utils::prefs
