/*
 * Runs a tree of contexts, each owning a container whose lookups fall back to its parent's. Run
 * fills the container through the installers, builds the objects that take part in the lifecycle,
 * and sorts them into one list per lifecycle interface. Tick and LateTick then walk those lists
 * and pass the call down to the children. Dispose takes the tree apart in the opposite direction,
 * children before parents.
 */
#include "engine/di/Context.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace engine::di {

using Impl::Binding;

Context::Context(std::string name, Context* parent)
    : _name(std::move(name)),
      _parent(parent),
      _container(std::make_unique<Container>(parent ? &parent->GetContainer() : nullptr, _name)) {
    // The parent holds a plain pointer and does not own the child, so Dispose, also reached from
    // the destructor, has to take it out again.
    if (_parent)
        _parent->_children.push_back(this);
}

Context::~Context() {
    Dispose();
}

void Context::AddInstaller(std::shared_ptr<Installer> installer) {
    if (!installer)
        throw std::invalid_argument(ErrorPrefix<Context>() + _name + ": null installer");
    // The lambda's copy of the pointer keeps the installer alive until Run calls it.
    _installers.push_back([installer](Container& c) { installer->InstallBindings(c); });
}

void Context::AddInstaller(std::function<void(Container&)> install) {
    _installers.push_back(std::move(install));
}

template <class I>
void Context::Sort(std::vector<Entry<I>>& entries) {
    // Entries ordered 0 (binding 2), -1000 (binding 5) and 0 (binding 1) come out as bindings 5,
    // 1, 2.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry<I>& a, const Entry<I>& b) {
        return a.Order != b.Order ? a.Order < b.Order : a.BindingOrder < b.BindingOrder;
    });
}

void Context::Run() {
    if (_state != State::Created)
        throw std::logic_error(ErrorPrefix<Context>() + _name + " has already been run");
    if (_parent && _parent->_state != State::Running)
        throw std::logic_error(ErrorPrefix<Context>() + _name + " cannot run before its parent " +
                               _parent->_name);
    // Set before any installer runs, so a child context created and run from an installer or an
    // Initialize passes the parent check above.
    _state = State::Running;
    Container& c = *_container;
    for (auto& install : _installers)
        install(c);

    // Index-based: a factory may add bindings while we walk.
    for (std::size_t i = 0; i < c._bindings.size(); ++i) {
        // The reference survives growth of the vector, which stores pointers to bindings.
        Binding& b = *c._bindings[i];
        if (b.NonLazy) {
            Impl::ResolveState state;
            c.Produce(b, state);
        }
    }

    // An object reachable through several bindings is entered once per interface, with the order
    // of the first binding that yields it.
    std::unordered_set<const void*> seenInit, seenTick, seenLate, seenDispose;
    for (std::size_t i = 0; i < c._bindings.size(); ++i) {
        Binding& b = *c._bindings[i];
        // Transient objects are never collected here, so the context does not initialise, tick or
        // dispose them.
        if (b.Lifetime != Scope::Single ||
            !(b.AsInitializable || b.AsTickable || b.AsLateTickable || b.AsDisposable))
            continue;
        Impl::ResolveState state;
        Impl::ErasedPtr object = c.Produce(b, state);
        int order = c.ExecutionOrderOf(b);
        if (b.AsInitializable && seenInit.insert(object.get()).second)
            _initializables.push_back(
                {Impl::Typed<IInitializable>(b.AsInitializable(object)), order, b.Order});
        if (b.AsTickable && seenTick.insert(object.get()).second)
            _tickables.push_back({Impl::Typed<ITickable>(b.AsTickable(object)), order, b.Order});
        if (b.AsLateTickable && seenLate.insert(object.get()).second)
            _lateTickables.push_back(
                {Impl::Typed<ILateTickable>(b.AsLateTickable(object)), order, b.Order});
        if (b.AsDisposable && seenDispose.insert(object.get()).second)
            _disposables.push_back(
                {Impl::Typed<IDisposable>(b.AsDisposable(object)), order, b.Order});
    }
    Sort(_initializables);
    Sort(_tickables);
    Sort(_lateTickables);
    Sort(_disposables);
    // Not guarded: an exception here leaves Run, and the remaining objects stay uninitialised.
    for (auto& e : _initializables)
        e.Object->Initialize();
}

namespace {
// Logs whatever the call throws, so one failing object does not keep the others from their turn.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::core::Log::Error(e.what());
    } catch (...) {
        engine::core::Log::Error(ErrorPrefix<Context>() + "unknown exception");
    }
}
}  // namespace

void Context::Tick() {
    if (_state != State::Running)
        return;
    // Both conditions are re-read on each pass because a tick can call Dispose, which empties the
    // list.
    for (std::size_t i = 0; i < _tickables.size() && _state == State::Running; ++i) {
        auto object = _tickables[i].Object;  // a tick may dispose this context
        Guarded([&] { object->Tick(); });
    }
    for (std::size_t i = 0; i < _children.size() && _state == State::Running; ++i)
        if (Context* child = _children[i])
            child->Tick();
    // Entries nulled by DetachChild are removed only now, since erasing during the walk would
    // shift the indices.
    std::erase(_children, nullptr);
}

void Context::LateTick() {
    if (_state != State::Running)
        return;
    for (std::size_t i = 0; i < _lateTickables.size() && _state == State::Running; ++i) {
        auto object = _lateTickables[i].Object;
        Guarded([&] { object->LateTick(); });
    }
    for (std::size_t i = 0; i < _children.size() && _state == State::Running; ++i)
        if (Context* child = _children[i])
            child->LateTick();
    std::erase(_children, nullptr);
}

void Context::DetachChild(Context* child) {
    // Null it rather than erase it: the parent may be walking the list right now.
    for (auto& c : _children)
        if (c == child)
            c = nullptr;
}

void Context::Dispose() {
    if (_state == State::Disposed)
        return;
    // Set first, so a nested Dispose returns at once and a running tick loop stops.
    _state = State::Disposed;
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if (Context* child = *it) {
            child->Dispose();
            // Matters for a child already in the middle of its own Dispose: the call above
            // returned immediately, and the child must not reach for this parent afterwards.
            child->_parent = nullptr;
            child->_container->_parent = nullptr;
        }
    }
    _children.clear();
    // Reverse of the initialisation order: objects ordered -1000, 0 and 5 are disposed as 5, 0,
    // -1000.
    for (auto it = _disposables.rbegin(); it != _disposables.rend(); ++it) {
        auto object = it->Object;
        Guarded([&] { object->Dispose(); });
    }
    // These lists share ownership, so they are emptied before the container releases its
    // instances.
    _initializables.clear();
    _tickables.clear();
    _lateTickables.clear();
    _disposables.clear();
    _lifetime.End();
    _container->Clear();
    if (_parent) {
        _parent->DetachChild(this);
        _parent = nullptr;
    }
}

}  // namespace engine::di
