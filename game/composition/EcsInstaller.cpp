#include "game/composition/EcsInstaller.h"

#include "engine/di/Container.h"
#include "game/ecs/core/EcsMainBootstrap.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "game/ecs/systems/GameInitializeSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/InstantiateSystem.h"
#include "game/ecs/systems/IsAvailableSetViewSystem.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/systems/PlayerMovementSystem.h"
#include "game/ecs/systems/PositionRotationTranslateSystem.h"
#include "game/ecs/systems/RopeViewSystem.h"
#include "game/ecs/systems/WalkableViewSystem.h"

namespace game::composition {

using namespace game::ecs::systems;
using engine::di::Container;

void EcsInstaller::InstallBindings(Container& container) {
    container.Bind<ecs::views::ScreenVariables>().FromInstance(*_screenVariables);
    container.BindInterfacesAndSelfTo<engine::ecs::World>().AsSingle().NonLazy();
    BindSystems(container);
    container.BindInterfacesTo<ecs::core::EcsMainBootstrap>()
        .FromMethod([](Container& c) {
            return std::make_shared<ecs::core::EcsMainBootstrap>(
                c.Resolve<engine::ecs::World>(), c.ResolveAll<ecs::core::IEcsUpdateSystem>(),
                c.ResolveAll<engine::ecs::IInitSystem>());
        })
        .AsSingle();
}

void EcsInstaller::BindSystems(Container& container) {
    // Pass order. Not yet written (they slot in here when they come): GameTimerSystem after
    // InstantiateSystem, ElapsedTimeSystem, EnemyTargetSystem, PlayerPickUpSystem,
    // PlayerTakeHitSystem and TriggersDistanceSystem after PlayerMovementSystem,
    // DelayCleanUpSystem, LevelEndSystem and GamePauseSystem after RopeViewSystem,
    // CleanUpSystem after GameStageSystem.
    container.BindInterfacesAndSelfTo<IsAvailableSetViewSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<GameInitializeSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<InstantiateSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PositionRotationTranslateSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<LevelStartSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<WalkableViewSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<PlayerMovementSystem>().AsSingle();
    container.BindInterfacesAndSelfTo<RopeViewSystem>().AsSingle();
    container.Bind<ecs::core::IEcsUpdateSystem>()
        .FromMethod([](Container& c) -> std::shared_ptr<ecs::core::IEcsUpdateSystem> {
            auto world = c.Resolve<engine::ecs::World>();
            auto state = c.Resolve<services::state::IGameStateService<ecs::save::GameState>>();
            // The system keeps references; the deleter keeps what they point at alive.
            auto* system = new ecs::save::SaveGameSystem(*world, *state);
            return std::shared_ptr<ecs::save::SaveGameSystem>(
                system, [world, state](ecs::save::SaveGameSystem* s) { delete s; });
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<GameStageSystem>().AsSingle();
}

}  // namespace game::composition
