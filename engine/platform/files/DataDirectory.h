#pragma once
// The per-user folder of the game and the paths derived from it.
//
// The root is chosen, first match wins, from:
//   1. the value of the `--data-dir` flag (passed in by the app; empty = not given),
//   2. the environment variable BALLAST_DATA_DIR (non-empty),
//   3. $XDG_DATA_HOME/ballast (when XDG_DATA_HOME is an absolute path),
//   4. $HOME/.local/share/ballast.
// With none of them available Resolve() throws std::runtime_error.
//
// The persistent data directory lies one level below the root ("<root>/persistent"), because
// the simple storage appends its keys to that path without a separator: its files
// ("<root>/persistentplayerSettings") then still land inside the root, never beside it.
// "<root>/cache" holds what can be rebuilt.
#include <functional>
#include <string>

namespace engine::platform::files {

class DataDirectory {
public:
    /// Looks up an environment variable; returns nullptr when it is not set.
    using EnvLookup = std::function<const char*(const char*)>;

    static constexpr const char* ENV_VARIABLE = "BALLAST_DATA_DIR";
    static constexpr const char* PERSISTENT_FOLDER = "persistent";
    static constexpr const char* PREFS_FILE = "prefs.json";
    static constexpr const char* CACHE_FOLDER = "cache";

    /// A directory rooted at `root` (used as given; no checks, nothing is created).
    explicit DataDirectory(std::string root);

    /// Resolves the root by the rules above. `env` defaults to the process environment.
    static DataDirectory Resolve(const std::string& flagValue, const EnvLookup& env = {});

    /// The game's own folder, without a trailing separator.
    const std::string& Root() const { return _root; }
    /// The application's persistent data directory, without a trailing separator.
    std::string PersistentDataPath() const;
    /// The preference store's file.
    std::string PrefsFilePath() const;
    /// What the game keeps only to start faster (baked navigation meshes): anything in it can
    /// be rebuilt, so deleting it loses nothing.
    std::string CachePath() const;

private:
    std::string _root;
};

}  // namespace engine::platform::files
