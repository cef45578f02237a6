#pragma once
// PauseService: the pause the in-game menu asks for. PauseGame(true) requests stage Pause,
// PauseGame(false) stage Play whatever the stage was; the request sits on the stage entity
// (overwriting an earlier one not yet handled) and the next pipeline pass applies it, where
// GamePauseSystem tells the pausable views and GameStageSystem changes the stage.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/ecs/World.h"
#include "game/services/pause/IPauseService.h"

namespace game::services::pause::Impl {

class PauseService final : public game::screens::hud::IPauseService {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<game::screens::hud::IPauseService>;

    /// The world must hold its stage entity whenever PauseGame is called.
    explicit PauseService(std::shared_ptr<engine::ecs::World> world) : _world(std::move(world)) {}

    void PauseGame(bool pause) override;

private:
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::services::pause::Impl
