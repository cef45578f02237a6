/*
 * Turns the flag and the environment into one root string, and derives the other paths from it by
 * joining fixed names. Nothing here touches the disk, so a resolved folder need not exist yet.
 */
#include "engine/platform/files/DataDirectory.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::platform::files {

namespace {

std::string WithoutTrailingSeparators(std::string path) {
    // "/data//" becomes "/data". The size test keeps "/" whole and keeps back() off an empty
    // string.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

DataDirectory::DataDirectory(std::string root)
    : _root(WithoutTrailingSeparators(std::move(root))) {}

DataDirectory DataDirectory::Resolve(const std::string& flagValue, const EnvLookup& env) {
    // An empty std::function throws when called, so the process environment stands in for it.
    EnvLookup lookup = env ? env : EnvLookup([](const char* name) { return std::getenv(name); });
    if (!flagValue.empty())
        return DataDirectory(flagValue);
    // A variable that is set but empty counts as not set, and the search goes on.
    if (const char* v = lookup(ENV_VARIABLE); v && *v)
        return DataDirectory(v);
    // The XDG base-directory rules say a relative value is to be ignored.
    if (const char* xdg = lookup("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return DataDirectory(Files::Join(xdg, "ballast"));
    if (const char* home = lookup("HOME"); home && *home)
        return DataDirectory(Files::Join(Files::Join(home, ".local/share"), "ballast"));
    throw std::runtime_error(ErrorPrefix<DataDirectory>() +
                             "No data directory: pass --data-dir or set BALLAST_DATA_DIR, "
                             "XDG_DATA_HOME or HOME");
}

std::string DataDirectory::PersistentDataPath() const {
    return Files::Join(_root, PERSISTENT_FOLDER);
}

std::string DataDirectory::PrefsFilePath() const {
    return Files::Join(_root, PREFS_FILE);
}

std::string DataDirectory::CachePath() const {
    return Files::Join(_root, CACHE_FOLDER);
}

}  // namespace engine::platform::files
