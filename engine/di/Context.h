#pragma once
// Context: a container with a lifecycle, as one node of the context tree.
//
// The project context (no parent) lives for the whole run; each loaded scene has a context
// whose parent is the project context, so its container falls back to the project's. A scene
// context is created with its installers and run on demand.
//
// Run(): the installers run in order; then every NonLazy binding is created, in binding order;
// then every single-instance binding that was bound under its interfaces and implements
// IInitializable / ITickable / ILateTickable / IDisposable is created, and Initialize() is
// called on them sorted by execution order (lower first: -1001 before -1000 before the default
// 0), binding order breaking ties. An object bound several times is initialised once.
// Transient bindings take no part in the lifecycle.
//
// Tick() / LateTick(): this context's tickables in the same order, then the running child
// contexts in creation order. A tickable that throws is logged at error level and the others
// still run.
//
// Dispose() (also from the destructor): running child contexts end first (newest first), then
// IDisposable::Dispose in exactly the reverse of the initialisation order (each failure logged,
// the rest still disposed), then the context's Lifetime ends (subscriptions tied to Watch()
// are disposed), then the container withdraws its signal declarations and releases its objects.
//
// A child must not outlive its parent's Dispose: the parent disposes it and detaches it.
// Main-thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/di/Container.h"
#include "engine/di/Installer.h"

namespace engine::di {

class Context {
public:
    enum class State { Created, Running, Disposed };

    explicit Context(std::string name, Context* parent = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void AddInstaller(std::shared_ptr<Installer> installer);
    void AddInstaller(std::function<void(Container&)> install);

    /// Installs and starts the context. Throws if it was run before; errors of installers,
    /// resolution or Initialize propagate (the context is then left to be disposed).
    void Run();
    void Tick();
    void LateTick();
    void Dispose();

    State CurrentState() const { return _state; }
    bool IsRunning() const { return _state == State::Running; }
    const std::string& Name() const { return _name; }
    Context* Parent() const { return _parent; }
    Container& GetContainer() { return *_container; }
    /// Ends when the context is disposed.
    engine::core::LifetimeWatch Watch() const { return _lifetime.Watch(); }

private:
    template <class I>
    struct Entry {
        std::shared_ptr<I> Object;
        int Order;
        std::size_t BindingOrder;
    };
    template <class I>
    static void Sort(std::vector<Entry<I>>& entries);
    void DetachChild(Context* child);

    std::string _name;
    Context* _parent;
    std::unique_ptr<Container> _container;
    std::vector<std::function<void(Container&)>> _installers;
    std::vector<Context*> _children;
    State _state = State::Created;
    std::vector<Entry<IInitializable>> _initializables;
    std::vector<Entry<ITickable>> _tickables;
    std::vector<Entry<ILateTickable>> _lateTickables;
    std::vector<Entry<IDisposable>> _disposables;
    engine::core::Lifetime _lifetime;
};

}  // namespace engine::di
