#pragma once
// GameInitializer: starts the level once the pipeline has built the level's entities: the
// scene's UI initialisables run (the touch pad's controller wires its view), the player gets
// LevelStartEventComponent, and the touch pad is switched on.
//
// It must initialise after EcsMainBootstrap; GameInstaller gives it a later execution order.
#include <memory>
#include <vector>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/ecs/World.h"
#include "engine/signals/SignalBus.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"
#include "game/input/IUiInitializable.h"
#include "game/input/TouchpadViewController.h"

namespace game::composition {

class GameInitializer final : public engine::di::IInitializable {
public:
    using StateService = services::state::IGameStateService<ecs::save::GameState>;
    using Inject = engine::di::Deps<engine::signals::SignalBus, input::ITouchpadViewController,
                                    engine::di::List<input::IUiInitializable>, StateService,
                                    engine::ecs::World>;

    /// Initialises after everything of the default order (the pipeline among them).
    static constexpr int EXECUTION_ORDER = 100;

    GameInitializer(std::shared_ptr<engine::signals::SignalBus> signalBus,
                    std::shared_ptr<input::ITouchpadViewController> touchpad,
                    std::vector<std::shared_ptr<input::IUiInitializable>> uiInitializables,
                    std::shared_ptr<StateService> state, std::shared_ptr<engine::ecs::World> world);

    /// Throws engine::ecs::EcsError when the world has no player entity.
    void Initialize() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<input::ITouchpadViewController> _touchpadViewController;
    std::vector<std::shared_ptr<input::IUiInitializable>> _uiInitializables;
    std::shared_ptr<StateService> _gameStateService;
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::composition
