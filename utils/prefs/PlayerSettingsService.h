#pragma once
// The player's settings, read through and written to their storage.
#include <memory>

#include "utils/prefs/PlayerSettings.h"
#include "utils/storage/IDao.h"

namespace utils::prefs {

class IPlayerSettingsService {
public:
    virtual ~IPlayerSettingsService() = default;
    /// Loads the record from storage on every call; nullptr when none is stored.
    virtual std::shared_ptr<::utils::prefs::PlayerSettings> PlayerSettings() = 0;
    virtual void SaveSettings(const ::utils::prefs::PlayerSettings& settings) = 0;
};

class PlayerSettingsService : public IPlayerSettingsService {
public:
    explicit PlayerSettingsService(
        std::shared_ptr<storage::IDao<::utils::prefs::PlayerSettings>> dao)
        : _dao(std::move(dao)) {}

    std::shared_ptr<::utils::prefs::PlayerSettings> PlayerSettings() override {
        _playerSettings = _dao->Load();
        return _playerSettings;
    }

    void SaveSettings(const ::utils::prefs::PlayerSettings& settings) override {
        _playerSettings = std::make_shared<::utils::prefs::PlayerSettings>(settings);
        _dao->Save(settings);
    }

private:
    std::shared_ptr<storage::IDao<::utils::prefs::PlayerSettings>> _dao;
    std::shared_ptr<::utils::prefs::PlayerSettings> _playerSettings;
};

}  // namespace utils::prefs
