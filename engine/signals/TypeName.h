#pragma once
// TypeName<T>(): a readable name of a type for error texts ("game::SignalHpUpdate").
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine::signals {

/// Demangles an implementation type name; returns it unchanged when that fails.
std::string DemangledName(const char* implementationName);
inline std::string DemangledName(const std::type_info& type) {
    return DemangledName(type.name());
}
inline std::string DemangledName(std::type_index type) {
    return DemangledName(type.name());
}

template <class T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace engine::signals
