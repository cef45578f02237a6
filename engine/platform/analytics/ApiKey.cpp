/*
 * Settles on one key from two sources and treats "no key" as a normal result, an empty ApiKey;
 * only a file that is there but cannot be read ends in an exception.
 */
#include "engine/platform/analytics/ApiKey.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::platform::analytics {

ApiKey ApiKey::Load(const std::string& settingFile, const EnvLookup& env) {
    const char* fromEnv = env ? env(ENV_VARIABLE) : std::getenv(ENV_VARIABLE);
    if (fromEnv && *fromEnv)
        return ApiKey(fromEnv);
    if (settingFile.empty())
        return ApiKey();
    std::error_code ec;
    // This overload does not throw: a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(settingFile, ec))
        return ApiKey();
    std::string value;
    try {
        value = engine::platform::files::Files::ReadAll(settingFile);
    } catch (const engine::platform::files::FileError& e) {
        throw std::runtime_error(ErrorPrefix<ApiKey>() + "Can't read the analytics key file: " +
                                 settingFile + ": " + e.what());
    }
    const auto first = value.find_first_not_of(" \t\r\n");
    const auto last = value.find_last_not_of(" \t\r\n");
    // Both searches give npos together, so one test is enough. For " ab\n" first is 1 and last is
    // 2, and substr(1, 2) yields "ab".
    if (first == std::string::npos)
        return ApiKey();
    return ApiKey(value.substr(first, last - first + 1));
}

}  // namespace engine::platform::analytics
