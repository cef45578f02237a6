/*
 * Registers what a level's entity pipeline is made of, then a factory that assembles it.
 * Installing mostly records bindings; the factories resolve their parts from the container later,
 * when their object is made. The order of the lines in BindSystems is behaviour, because the
 * bootstrap receives the systems in that order.
 */
#include "game/composition/EcsInstaller.h"

#include "engine/di/Container.h"
#include "game/ecs/core/EcsMainBootstrap.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "game/ecs/systems/CleanUpSystem.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/EnemyTargetSystem.h"
#include "game/ecs/systems/GameInitializeSystem.h"
#include "game/ecs/systems/GamePauseSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/GameTimerSystem.h"
#include "game/ecs/systems/InstantiateSystem.h"
#include "game/ecs/systems/IsAvailableSetViewSystem.h"
#include "game/ecs/systems/LevelEndSystem.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/systems/PlayerMovementSystem.h"
#include "game/ecs/systems/PlayerPickUpSystem.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/PositionRotationTranslateSystem.h"
#include "game/ecs/systems/RopeViewSystem.h"
#include "game/ecs/systems/TriggersDistanceSystem.h"
#include "game/ecs/systems/WalkableViewSystem.h"

namespace game::composition {

using namespace game::ecs::systems;
using engine::di::Container;

void EcsInstaller::InstallBindings(Container& container) {
    container.Bind<ecs::views::ScreenVariables>().FromInstance(*_screenVariables);
    container.BindInterfacesAndSelfTo<engine::ecs::World>().AsSingle().NonLazy();
    BindSystems(container);
    // The lists are gathered inside the factory, so they cover the systems registered by the time
    // the bootstrap is made. A system bound under both interfaces appears in both lists.
    container.BindInterfacesTo<ecs::core::EcsMainBootstrap>()
        .FromMethod([](Container& c) {
            return std::make_shared<ecs::core::EcsMainBootstrap>(
                c.Resolve<engine::ecs::World>(), c.ResolveAll<ecs::core::IEcsUpdateSystem>(),
                c.ResolveAll<engine::ecs::IInitSystem>());
        })
        .AsSingle();
}

// Moving a line here changes when that system runs within a pass. A new system belongs after those
// whose results it reads and before those that read its own, and cleanup comes last.
void EcsInstaller::BindSystems(Container& container) {
    // Pass order.
    container.BindInterfacesAndSelfTo<IsAvailableSetViewSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<GameInitializeSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<InstantiateSystem>().AsSingle();
    // Both an init and a run system: the pipeline initialises and runs it twice (its runs
    // advance the level timer by half a frame each).
    container.BindInterfacesAndSelfTo<GameTimerSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<ElapsedTimeSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PositionRotationTranslateSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<LevelStartSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<WalkableViewSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PlayerMovementSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<EnemyTargetSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PlayerPickUpSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PlayerTakeHitSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<TriggersDistanceSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<RopeViewSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<DelayCleanUpSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<LevelEndSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<GamePauseSystem>().AsSingle();
    // Bound by hand because the constructor takes plain references and a level name, which the
    // factory has to gather. It is registered under the update interface alone, so it cannot be
    // resolved by its own type. Its place in the list still counts: it runs after the pause system
    // and before the stage and cleanup systems.
    container.Bind<ecs::core::IEcsUpdateSystem>()
        .FromMethod([](Container& c) -> std::shared_ptr<ecs::core::IEcsUpdateSystem> {
            auto world = c.Resolve<engine::ecs::World>();
            auto state = c.Resolve<services::state::IGameStateService<ecs::save::GameState>>();
            // Snapshots name the level they are taken in: the scene of its screen variables.
            auto level =
                c.Resolve<ecs::views::ScreenVariables>()->GetGameObject().GetScene().Name();
            // The system keeps references; the deleter keeps what they point at alive.
            auto* system = new ecs::save::SaveGameSystem(*world, *state, level);
            // The lambda's copies of world and state are released only after the deleter has run,
            // so both references stay valid through the system's destructor.
            return std::shared_ptr<ecs::save::SaveGameSystem>(
                system, [world, state](ecs::save::SaveGameSystem* s) { delete s; });
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<GameStageSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<CleanUpSystem>().AsSingle();
}

}  // namespace game::composition
