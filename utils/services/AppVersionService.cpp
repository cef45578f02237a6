/*
 * Takes the build's version text from a compile-time macro and writes the service's version text
 * to the preference store on initialisation.
 */
#include "utils/services/AppVersionService.h"

#ifndef BALLAST_APP_VERSION
#error "BALLAST_APP_VERSION is set by utils/services/CMakeLists.txt"
#endif

namespace utils::services::Impl {

const char* const AppVersionService::APPLICATION_VERSION = BALLAST_APP_VERSION;

void AppVersionService::Initialize() {
    _prefs.SetValue<std::string>(AppVersionKey, _applicationVersion);
    _prefs.Save();
}

}  // namespace utils::services::Impl
