/*
 * Starts a composed level in one pass, with no state of its own beyond the injected objects. The
 * order matters: the UI objects are initialised before the pad they may wire is activated.
 */
#include "game/composition/GameInitializer.h"

#include "game/ecs/core/EcsExtensions.h"
#include "game/ecs/core/LevelStartEventComponent.h"
#include "game/ecs/core/PlayerComponent.h"

namespace game::composition {

GameInitializer::GameInitializer(
    std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<input::ITouchpadViewController> touchpad,
    std::vector<std::shared_ptr<input::IUiInitializable>> uiInitializables,
    std::shared_ptr<StateService> state, std::shared_ptr<engine::ecs::World> world)
    : _signalBus(std::move(signalBus)),
      _touchpadViewController(std::move(touchpad)),
      _uiInitializables(std::move(uiInitializables)),
      _gameStateService(std::move(state)),
      _world(std::move(world)) {}

void GameInitializer::Initialize() {
    for (auto& initializable : _uiInitializables)
        initializable->Initialize();
    // A missing player throws here, after the UI objects have run but before the pad is switched
    // on.
    engine::ecs::Entity player =
        ecs::core::EcsExtensions::GetEntity<ecs::core::PlayerComponent>(*_world);
    // Called for its effect on the player, so the result is dropped.
    player.Get<ecs::core::LevelStartEventComponent>();
    _touchpadViewController->SetActive(true);
}

}  // namespace game::composition
