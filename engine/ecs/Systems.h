#pragma once
// Systems: the runner that initialises and runs a world's systems in list order.
//
// A system is any object deriving (virtually) from ISystem and implementing one or more of
// IInitSystem, IRunSystem, IDestroySystem. Systems declare their entity sets themselves,
// usually in their constructor from the world they are given (World::GetFilter creates a set
// on first request and keeps it up to date, so declaring early is fine).
//
// The runner keeps one list. Add() appends a system (no duplicate check: a system added twice
// is initialised twice and runs twice); OneFrame<T>() appends a step that removes T from every
// entity, walking T's set from its last entity to its first. Run() goes through the list.
// Systems are shared: the runner keeps them alive until Destroy().
#include <memory>
#include <vector>

#include "engine/ecs/World.h"

namespace engine::ecs {

class ISystem {
public:
    virtual ~ISystem() = default;
};

class IInitSystem : public virtual ISystem {
public:
    /// Called once by Systems::Init, in list order.
    virtual void Init() = 0;
};

class IRunSystem : public virtual ISystem {
public:
    /// Called once per Systems::Run, in list order.
    virtual void Run() = 0;
};

class IDestroySystem : public virtual ISystem {
public:
    /// Called once by Systems::Destroy, in list order.
    virtual void Destroy() = 0;
};

class Systems {
public:
    explicit Systems(World& world) : _world(&world) {}
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    World& GetWorld() const { return *_world; }

    /// Appends a system; throws for a null pointer or after Init().
    Systems& Add(std::shared_ptr<ISystem> system);
    /// Appends the removal step of a one-frame component at the current end of the list.
    template <class T>
    Systems& OneFrame();

    /// Calls Init() of every init system in list order. Once only.
    void Init();
    /// One pass: Run() of every run system and one-frame step in list order. An error thrown
    /// by a system ends the pass and propagates; the next Run() starts from the beginning.
    void Run();
    /// Calls Destroy() of every destroy system in list order and releases all systems.
    void Destroy();

    /// Number of entries in the list (systems and one-frame steps).
    std::size_t Size() const { return _entries.size(); }

private:
    struct Entry {
        std::shared_ptr<ISystem> System;
        IInitSystem* AsInit;
        IRunSystem* AsRun;
        IDestroySystem* AsDestroy;
    };
    void Append(std::shared_ptr<ISystem> system);

    World* _world;
    std::vector<Entry> _entries;
    enum class State { Building, Initialised, Destroyed } _state = State::Building;
};

namespace Impl {
template <class T>
class RemoveOneFrame final : public IRunSystem {
public:
    explicit RemoveOneFrame(World& world) : _filter(world.GetFilter<Inc<T>>()) {}
    void Run() override {
        // From the last to the first: each removal only ever takes the set's last entry.
        for (std::int32_t i = _filter.Count() - 1; i >= 0; --i) {
            if (i >= _filter.Count())
                continue;
            Entity entity = _filter.GetEntity(i);
            if (entity.IsAlive())
                entity.template Del<T>();
        }
    }

private:
    Filter<Inc<T>> _filter;
};
}  // namespace Impl

template <class T>
Systems& Systems::OneFrame() {
    Append(std::make_shared<Impl::RemoveOneFrame<T>>(*_world));
    return *this;
}

}  // namespace engine::ecs
