#pragma once
// A shared library opened while the game runs instead of when it starts, so a run that never
// needs it (a headless run, one that makes no web request) neither loads nor binds it.
#include <string>

namespace engine::core {

class SharedLibrary {
public:
    /// Opens `soname`; stays open for the rest of the run, since what the library hands out
    /// (chunks, handles, global state) may outlive any one user of it.
    explicit SharedLibrary(const char* soname);

    /// Why the library or one of the symbols asked for could not be had; empty while all
    /// went well. Only the first failure is kept.
    const std::string& Error() const { return _error; }

    /// Fills `slot` with the symbol `name`, or leaves it null and records the failure.
    template <class Function>
    void Find(Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* Symbol(const char* name);

    std::string _soname;
    void* _handle = nullptr;
    std::string _error;
};

}  // namespace engine::core
