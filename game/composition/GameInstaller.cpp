#include "game/composition/GameInstaller.h"

#include "engine/di/Container.h"
#include "game/composition/GameInitializer.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/views/SpawnService.h"

namespace game::composition {

void GameInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesTo<ecs::views::SpawnService>().AsSingle();
    container.BindInterfacesTo<ecs::systems::Impl::ElapsedTimeService>().AsSingle();
    container.BindExecutionOrder<GameInitializer>(GameInitializer::EXECUTION_ORDER);
    container.BindInterfacesAndSelfTo<GameInitializer>().AsSingle();
}

}  // namespace game::composition
