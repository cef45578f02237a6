/*
 * Turns a compiler's type name into readable text through the C++ ABI; __cxa_demangle allocates
 * its result with malloc, hence std::free as the deleter.
 */
#include "engine/signals/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::signals {

std::string DemangledName(const char* implementationName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(implementationName, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(implementationName);
}

}  // namespace engine::signals
