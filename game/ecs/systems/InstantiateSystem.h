#pragma once
// InstantiateSystem: spawns the view of every entity whose template was just requested
// (EventAddComponent<PrefabComponent>), links it and stores it in LinkComponent (an empty view
// when the template has none). A failing spawn leaves the event for the next pass.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/PrefabComponent.h"
#include "game/ecs/core/ReactiveSystem.h"
#include "game/ecs/views/SpawnService.h"

namespace game::ecs::systems {

class InstantiateSystem final
    : public core::ReactiveSystem<core::EventAddComponent<core::PrefabComponent>> {
public:
    using Spawner = views::ISpawnService<engine::ecs::Entity, core::ILinkable*>;
    using Inject = engine::di::Deps<engine::ecs::World, Spawner>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    InstantiateSystem(std::shared_ptr<engine::ecs::World> world, std::shared_ptr<Spawner> spawn);

protected:
    void Execute(engine::ecs::Entity entity) override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<Spawner> _spawnService;
};

}  // namespace game::ecs::systems
