#pragma once
// The preference store: integer, float and string entries by key, held in memory and kept in
// one file. Main-thread only.
//
// Loading: the file is read once at construction. A missing file is an empty store; a
// damaged one (unreadable, not JSON, wrong shape) is reported in the error log with the file
// and the reason and read as empty. It is kept as "<file>.damaged" when the store next writes,
// so nothing the player had is destroyed without a trace.
//
// Writing: Save() writes every entry atomically (temporary file, flush, rename) when
// something changed since the last write; the destructor does the same, which covers a
// normal exit. A write failure is logged and the entries stay pending for the next Save().
//
// Each key holds one entry of one kind; setting a key with another kind replaces the entry.
// A getter of the wrong kind returns its default, never a converted value.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine::platform::prefs {

class PrefsStore {
public:
    enum class Kind { Int, Float, String };

    /// Opens the store kept in `filePath`; the folder is created on the first write.
    explicit PrefsStore(std::string filePath);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// The entry's value, or `fallback` when the key is absent or holds another kind.
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    bool HasKey(const std::string& key) const;
    /// The kind of the entry, or nothing when the key is absent.
    std::optional<Kind> KindOf(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// Writes pending changes to the file. Returns false (and logs) when the write failed.
    bool Save();

    const std::string& FilePath() const { return _filePath; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Load();

    std::string _filePath;
    std::map<std::string, Value> _entries;
    bool _dirty = false;
    bool _damagedOnDisk = false;
};

}  // namespace engine::platform::prefs
