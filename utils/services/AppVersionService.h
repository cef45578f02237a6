#pragma once
// AppVersionService: the application's version, also written to the preference store at
// start so that a later version can tell which one ran before.
#include <string>

#include "engine/di/Lifecycle.h"
#include "utils/prefs/IPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"
#include "utils/services/IAppVersionService.h"

namespace utils::services::Impl {

class AppVersionService final : public IAppVersionService, public engine::di::IInitializable {
public:
    static constexpr const char* AppVersionKey = utils::prefs::APP_VERSION;
    /// The version this build was made as (the project's version in the build files).
    static const char* const APPLICATION_VERSION;

    /// `prefs` must outlive the service. `applicationVersion` defaults to the build's.
    explicit AppVersionService(utils::prefs::IPrefsManager& prefs,
                               std::string applicationVersion = APPLICATION_VERSION)
        : _prefs(prefs), _applicationVersion(std::move(applicationVersion)) {}

    /// Stores the version text under "AppVersion" and flushes the store.
    void Initialize() override;
    /// Version::FromString of the version text (its error when the text is malformed).
    Version GetVersion() const override { return Version::FromString(_applicationVersion); }

private:
    utils::prefs::IPrefsManager& _prefs;
    std::string _applicationVersion;
};

}  // namespace utils::services::Impl
