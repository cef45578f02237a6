/*
 * Makes type names readable for error messages.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "utils/prefs/IPrefsManager.h"

namespace utils::prefs {

std::string TypeName(std::type_index type) {
    // Demangling would give the long basic_string template name instead.
    if (type == typeid(std::string))
        return "std::string";
    int status = 0;
    // The demangler allocates with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace utils::prefs
