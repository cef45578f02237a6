#pragma once
// Typed access to small per-device values by key.
//
// The typed calls are templates over one type-erased core that each implementation provides;
// which value types an implementation accepts is its own rule (PersistentPrefsManager: 32-bit
// integers, bools, floats and strings; InMemoryPrefsManager: anything copyable).
#include <any>
#include <string>
#include <typeindex>

namespace utils::prefs {

class IPrefsManager {
public:
    virtual ~IPrefsManager() = default;

    /// Stores `val` under `key`.
    template <class T>
    void SetValue(const std::string& key, const T& val) {
        SetAny(key, std::any(val), typeid(T));
    }
    /// Text literals are stored as strings.
    void SetValue(const std::string& key, const char* val) {
        SetValue<std::string>(key, std::string(val));
    }
    /// The value stored under `key` (what happens for an absent key is the implementation's).
    template <class T>
    T GetValue(const std::string& key) {
        return std::any_cast<T>(GetAny(key, typeid(T)));
    }
    /// The value under `key`, or `defaultValue` when the key is absent; never creates the key.
    template <class T>
    T GetValue(const std::string& key, const T& defaultValue) {
        return HasKey(key) ? GetValue<T>(key) : defaultValue;
    }

    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    /// Removes every entry of the application.
    virtual void DeleteAll() = 0;
    /// Writes pending changes to persistent storage.
    virtual void Save() = 0;

protected:
    virtual void SetAny(const std::string& key, const std::any& val, std::type_index type) = 0;
    /// Returns a std::any holding exactly `type`.
    virtual std::any GetAny(const std::string& key, std::type_index type) = 0;
};

/// A readable name of a C++ type for error texts ("int", "bool", "std::vector<int>").
std::string TypeName(std::type_index type);

}  // namespace utils::prefs
