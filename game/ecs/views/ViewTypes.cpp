/*
 * Fills the type registry with the component types that level data may name, and has to run before
 * such data is loaded.
 */
#include "game/ecs/views/ViewTypes.h"

#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"

namespace game::ecs::views {

// Each string is the name used in data files, so it must stay the same even if the class is
// renamed. A new view needs its own line here; the shared base LinkableView is not registered.
void RegisterViewTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<PlayerView>("PlayerView");
    registry.Register<EnemyView>("EnemyView");
    registry.Register<BallView>("BallView");
    registry.Register<AidKitView>("AidKitView");
    registry.Register<DestructibleBlockView>("DestructibleBlockView");
    registry.Register<DistanceTriggerView>("DistanceTriggerView");
    registry.Register<CameraView>("CameraView");
    registry.Register<ScreenVariables>("ScreenVariables");
}

}  // namespace game::ecs::views
