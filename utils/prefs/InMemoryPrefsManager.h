#pragma once
// IPrefsManager on a dictionary: any copyable type, nothing persisted, Save() does nothing.
// GetValue of an absent key gives the type's default (0, false, empty); of a key holding
// another type throws std::invalid_argument.
#include <map>

#include "utils/prefs/IPrefsManager.h"

namespace utils::prefs {

class InMemoryPrefsManager : public IPrefsManager {
public:
    bool HasKey(const std::string& key) override { return _values.count(key) != 0; }
    void DeleteKey(const std::string& key) override { _values.erase(key); }
    void DeleteAll() override { _values.clear(); }
    void Save() override {}

protected:
    void SetAny(const std::string& key, const std::any& val, std::type_index type) override;
    std::any GetAny(const std::string& key, std::type_index type) override;

private:
    struct Entry {
        std::any Value;
        std::type_index Type;
    };
    std::map<std::string, Entry> _values;
};

}  // namespace utils::prefs
