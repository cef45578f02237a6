#pragma once
// EcsMainBootstrap: the game scene's pipeline. Owns the system runner over the scene's world.
//
// Built from the world, the per-frame systems and the init systems. The runner's list is:
// the init systems in list order, then the update systems in list order, then the removal
// steps of the one-frame events. A system found in both lists is therefore initialised and
// run twice. Initialize() once, then Tick() once per rendered frame, then Dispose(); the scene's
// context calls them when the pipeline is bound under the three lifecycle interfaces.
#include <memory>
#include <vector>

#include "engine/di/Lifecycle.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "game/ecs/core/IEcsUpdateSystem.h"

namespace game::ecs::core {

class EcsMainBootstrap final : public engine::di::IInitializable,
                               public engine::di::ITickable,
                               public engine::di::IDisposable {
public:
    EcsMainBootstrap(std::shared_ptr<engine::ecs::World> world,
                     std::vector<std::shared_ptr<IEcsUpdateSystem>> updateSystems,
                     std::vector<std::shared_ptr<engine::ecs::IInitSystem>> initSystems);
    ~EcsMainBootstrap() override;
    EcsMainBootstrap(const EcsMainBootstrap&) = delete;
    EcsMainBootstrap& operator=(const EcsMainBootstrap&) = delete;

    /// Makes sure the world holds the sets of UIdComponent and PlayerComponent, then runs
    /// every init system's Init() in list order. Once only.
    void Initialize() override;
    /// One pipeline pass. An error thrown by a system ends the pass and propagates.
    /// Throws std::logic_error before Initialize() or after Dispose().
    void Tick() override;
    /// Destroys the runner, then every entity of the world. Idempotent.
    void Dispose() override;

    engine::ecs::World& GetWorld() const { return *_world; }

private:
    std::shared_ptr<engine::ecs::World> _world;
    std::unique_ptr<engine::ecs::Systems> _initUpdateSystems;
    bool _initialised = false;
    bool _disposed = false;
};

}  // namespace game::ecs::core
