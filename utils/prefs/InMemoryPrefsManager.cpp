/*
 * Keeps each preference in a map as the value plus the type it was written under, and gives it
 * back only to a reader asking for that same type. Reads use a plain lookup and never insert, so a
 * key stays absent after its default was returned.
 */
#include "utils/prefs/InMemoryPrefsManager.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::prefs {

void InMemoryPrefsManager::SetAny(const std::string& key, const std::any& val,
                                  std::type_index type) {
    // Replaces the type together with the value: a key written as int32 and then as string reads
    // only as string.
    _values.insert_or_assign(key, Entry{val, type});
}

std::any InMemoryPrefsManager::GetAny(const std::string& key, std::type_index type) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        if (it->second.Type != type)
            throw std::invalid_argument(ErrorPrefix<InMemoryPrefsManager>() + "Key " + key +
                                        " holds a " + TypeName(it->second.Type) + ", not a " +
                                        TypeName(type));
        return it->second.Value;
    }
    // The type's default. Only the types the game stores have one here; others are refused.
    if (type == typeid(std::int32_t))
        return std::int32_t{0};
    if (type == typeid(bool))
        return false;
    if (type == typeid(float))
        return 0.0f;
    if (type == typeid(double))
        return 0.0;
    if (type == typeid(std::int64_t))
        return std::int64_t{0};
    if (type == typeid(std::string))
        return std::string();
    // Reached for absent keys only; a stored value of such a type was already returned above.
    throw std::invalid_argument(ErrorPrefix<InMemoryPrefsManager>() + "No default for type " +
                                TypeName(type) + " of absent key " + key);
}

}  // namespace utils::prefs
