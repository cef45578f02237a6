#pragma once
// A settings asset holding one default PlayerSettings record ("playerSettings" member of its
// JSON file).
#include <string>

#include "utils/prefs/PlayerSettings.h"

namespace utils::prefs {

class IPlayerSettingsBase {
public:
    virtual ~IPlayerSettingsBase() = default;
    virtual PlayerSettings DefaultSettings() const = 0;
};

class PlayerSettingsBase : public IPlayerSettingsBase {
public:
    PlayerSettingsBase() = default;
    explicit PlayerSettingsBase(PlayerSettings settings) : playerSettings(settings) {}

    /// Reads the asset from JSON text; `source` names the file in errors. Throws
    /// std::runtime_error "[PlayerSettingsBase] <source>: <member>: <fault>".
    static PlayerSettingsBase FromJson(const std::string& text, const std::string& source);

    PlayerSettings DefaultSettings() const override { return playerSettings; }

    PlayerSettings playerSettings;
};

}  // namespace utils::prefs
