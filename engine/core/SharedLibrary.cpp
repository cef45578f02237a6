/*
 * Opens a shared library with dlopen and looks up its symbols, keeping the first failure as text
 * instead of throwing.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine::core {

SharedLibrary::SharedLibrary(const char* soname) : _soname(soname) {
    _handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* why = dlerror();
        _error = why ? why : _soname + " not found";
    }
}

void* SharedLibrary::Symbol(const char* name) {
    // The failed open has already filled _error.
    if (!_handle)
        return nullptr;
    void* symbol = dlsym(_handle, name);
    if (!symbol && _error.empty())
        _error = _soname + " has no " + name;
    return symbol;
}

}  // namespace engine::core
