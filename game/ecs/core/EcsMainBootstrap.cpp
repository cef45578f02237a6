/*
 * Runs a scene's systems over a shared world through a fixed lifecycle: construct, Initialize
 * once, Tick repeatedly, Dispose. The constructor settles the running order, and two flags make
 * calls out of order throw std::logic_error.
 */
#include "game/ecs/core/EcsMainBootstrap.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/core/UIdComponent.h"

using engine::core::ErrorPrefix;

namespace game::ecs::core {

EcsMainBootstrap::EcsMainBootstrap(
    std::shared_ptr<engine::ecs::World> world,
    std::vector<std::shared_ptr<IEcsUpdateSystem>> updateSystems,
    std::vector<std::shared_ptr<engine::ecs::IInitSystem>> initSystems)
    : _world(std::move(world)) {
    if (!_world)
        throw std::invalid_argument(ErrorPrefix<EcsMainBootstrap>() + "The world is missing");
    _initUpdateSystems = std::make_unique<engine::ecs::Systems>(*_world);
    for (auto& system : initSystems)
        _initUpdateSystems->Add(system);
    for (auto& system : updateSystems)
        _initUpdateSystems->Add(system);
    // Declared last so that an event raised by one system is still there for the systems after it
    // in the same pass.
    EcsExtensions::DeclareOneFrameEvents(*_initUpdateSystems);
}

EcsMainBootstrap::~EcsMainBootstrap() = default;

void EcsMainBootstrap::Initialize() {
    if (_disposed || _initialised)
        throw std::logic_error(ErrorPrefix<EcsMainBootstrap>() +
                               "Initialize runs once, before Dispose");
    // Set before Init(), so a second call throws even if an init system failed.
    _initialised = true;
    // The returned filters are dropped; the calls are made so that both sets exist before the init
    // systems run.
    _world->GetFilter<engine::ecs::Inc<UIdComponent>>();
    _world->GetFilter<engine::ecs::Inc<PlayerComponent>>();
    _initUpdateSystems->Init();
}

void EcsMainBootstrap::Tick() {
    if (!_initialised || _disposed)
        throw std::logic_error(ErrorPrefix<EcsMainBootstrap>() +
                               "Tick needs Initialize first and no Dispose");
    _initUpdateSystems->Run();
}

void EcsMainBootstrap::Dispose() {
    if (_disposed)
        return;
    _disposed = true;
    // The runner was built on a reference to the world, so it goes first.
    _initUpdateSystems->Destroy();
    _initUpdateSystems.reset();
    _world->Destroy();
}

}  // namespace game::ecs::core
