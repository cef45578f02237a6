/*
 * Maps typed preferences onto the store's integer, float and string entries, picking the accessor
 * by type index. Bool shares the integer entries, so SetAny and GetAny must keep the same 1 / 0
 * mapping.
 */
#include "utils/prefs/PersistentPrefsManager.h"

#include <cstdint>
#include <stdexcept>

namespace utils::prefs {

void PersistentPrefsManager::SetAny(const std::string& key, const std::any& val,
                                    std::type_index type) {
    // any_cast needs the exact type: if val holds something other than what type names,
    // std::bad_any_cast leaves this method.
    if (type == typeid(std::int32_t))
        _store.SetInt(key, std::any_cast<std::int32_t>(val));
    else if (type == typeid(bool))
        _store.SetInt(key, std::any_cast<bool>(val) ? 1 : 0);
    else if (type == typeid(float))
        _store.SetFloat(key, std::any_cast<float>(val));
    else if (type == typeid(std::string))
        _store.SetString(key, std::any_cast<std::string>(val));
    else
        throw std::invalid_argument("Cannot store value with type + " + TypeName(type) +
                                    " in the preference store");
}

std::any PersistentPrefsManager::GetAny(const std::string& key, std::type_index type) {
    const bool known = type == typeid(std::int32_t) || type == typeid(bool) ||
                       type == typeid(float) || type == typeid(std::string);
    // Tested before the key, so asking for a double reports the type even when the key is absent
    // too.
    if (!known)
        throw std::invalid_argument("Cannot get value with type + " + TypeName(type) + " by key " +
                                    key + " from the preference store");
    if (!_store.HasKey(key))
        throw std::invalid_argument("The preference store does not contain the key " + key);
    if (type == typeid(std::int32_t))
        return _store.GetInt(key);
    // An entry of 2, written as int32, reads as false here.
    if (type == typeid(bool))
        return _store.GetInt(key) == 1;
    if (type == typeid(float))
        return _store.GetFloat(key);
    return _store.GetString(key);
}

}  // namespace utils::prefs
