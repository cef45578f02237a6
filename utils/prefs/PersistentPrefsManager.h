#pragma once
// IPrefsManager over the engine's preference store.
//
//   int32   -> integer entry
//   bool    -> integer entry 1 / 0; reads true exactly when the entry is 1
//   float   -> float entry
//   string  -> string entry
// Any other type throws std::invalid_argument ("Cannot store value with type + ..." /
// "Cannot get value with type + ..."). GetValue of an absent key throws std::invalid_argument
// ending with the key. Nothing is converted between entry kinds: reading an integer entry as
// a float gives 0. SetValue does not flush; call Save() for values that must survive a crash.
#include "engine/platform/prefs/PrefsStore.h"
#include "utils/prefs/IPrefsManager.h"

namespace utils::prefs {

class PersistentPrefsManager : public IPrefsManager {
public:
    /// The store must outlive the manager.
    explicit PersistentPrefsManager(engine::platform::prefs::PrefsStore& store) : _store(store) {}

    bool HasKey(const std::string& key) override { return _store.HasKey(key); }
    void DeleteKey(const std::string& key) override { _store.DeleteKey(key); }
    void DeleteAll() override { _store.DeleteAll(); }
    void Save() override { _store.Save(); }

protected:
    void SetAny(const std::string& key, const std::any& val, std::type_index type) override;
    std::any GetAny(const std::string& key, std::type_index type) override;

private:
    engine::platform::prefs::PrefsStore& _store;
};

}  // namespace utils::prefs
