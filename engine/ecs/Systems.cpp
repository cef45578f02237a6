/*
 * Drives a list of systems through a one-way life cycle. Entries can be appended only while the
 * list is being built, Init opens it for Run, and Destroy ends it from either earlier state.
 * Append works out each entry's roles once, so a pass just tests a pointer and skips entries
 * without that role.
 */
#include "engine/ecs/Systems.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::ecs {

Systems& Systems::Add(std::shared_ptr<ISystem> system) {
    if (!system)
        throw std::invalid_argument(ErrorPrefix<Systems>() + "Can't add a null system");
    Append(std::move(system));
    return *this;
}

void Systems::Append(std::shared_ptr<ISystem> system) {
    if (_state != State::Building)
        throw std::logic_error(ErrorPrefix<Systems>() + "Can't add a system after Init or Destroy");
    // A role the system lacks becomes null. The cast must be dynamic because ISystem is a virtual
    // base, and the raw pointers stay valid as long as the entry's shared_ptr.
    Entry entry{system, dynamic_cast<IInitSystem*>(system.get()),
                dynamic_cast<IRunSystem*>(system.get()),
                dynamic_cast<IDestroySystem*>(system.get())};
    _entries.push_back(std::move(entry));
}

void Systems::Init() {
    if (_state != State::Building)
        throw std::logic_error(ErrorPrefix<Systems>() + "Init may be called once, before Destroy");
    // Set before the calls, so a system that tries to add another from its own Init gets the
    // logic_error instead of growing the list being walked.
    _state = State::Initialised;
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].AsInit)
            _entries[i].AsInit->Init();
}

void Systems::Run() {
    if (_state != State::Initialised)
        throw std::logic_error(ErrorPrefix<Systems>() + "Run needs Init first and no Destroy");
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].AsRun)
            _entries[i].AsRun->Run();
}

void Systems::Destroy() {
    if (_state == State::Destroyed)
        return;
    // Set first, so a Destroy called again from within a system returns at once.
    _state = State::Destroyed;
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].AsDestroy)
            _entries[i].AsDestroy->Destroy();
    _entries.clear();
}

}  // namespace engine::ecs
