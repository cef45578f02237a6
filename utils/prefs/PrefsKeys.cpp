/*
 * Builds a key string from the enumerator's spelling, lowered character by character: MusicOn
 * becomes musicon.
 */
#include "utils/prefs/PrefsKeys.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::prefs {

namespace {

const char* Name(PrefsKeys key) {
    switch (key) {
        case PrefsKeys::MusicOn:
            return "MusicOn";
        case PrefsKeys::SoundFxOn:
            return "SoundFxOn";
        case PrefsKeys::VibrationOn:
            return "VibrationOn";
    }
    // A cast can give the enum a value without an enumerator; 7 would end here and appear as 7 in
    // the message.
    throw std::invalid_argument(ErrorPrefix<PrefsKeysExtension>() + "Unknown key " +
                                std::to_string(static_cast<int>(key)));
}

}  // namespace

std::string PrefsKeysExtension::Value(PrefsKeys key) {
    std::string text = Name(key);
    // tolower is undefined for most negative values, hence the unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace utils::prefs
