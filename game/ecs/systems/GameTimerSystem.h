#pragma once
// GameTimerSystem: the level timer. Keeps the first timer entity's TimerComponent as hours,
// minutes and seconds of level time and, whenever its whole-second count (minutes * 60 +
// seconds, hours left out) changes, puts TimerTickEventComponent on that entity and calls its
// ListenerComponent<Timer> callback.
//
// The pipeline registers this system both as an init system and as a run system, and the
// pass therefore runs it twice; each run adds HALF the frame's delta time (times the entity's
// MultiplierComponent, 0 counting as 1), so the level timer advances by one frame time per
// pass. It only advances while every stage entity is in stage Play.
#include <cstdint>
#include <memory>

#include "engine/di/Deps.h"
#include "engine/ecs/Systems.h"
#include "engine/time/FrameClock.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/TimerComponent.h"

namespace game::ecs::systems {

class GameTimerSystem final : public engine::ecs::IInitSystem, public core::IEcsUpdateSystem {
public:
    using Inject = engine::di::Deps<engine::ecs::World, engine::time::FrameClock>;
    using Interfaces = engine::di::Implements<engine::ecs::IInitSystem, core::IEcsUpdateSystem>;

    /// `clock` gives the frame's (scaled) DeltaTime in seconds.
    GameTimerSystem(std::shared_ptr<engine::ecs::World> world,
                    std::shared_ptr<engine::time::FrameClock> clock);

    /// Takes the level time from the timer entities (the last one wins; a level has one), so a
    /// restored timer continues from its saved value without announcing it. Idempotent.
    void Init() override;
    void Run() override;

    /// Total seconds of level time.
    float TotalSeconds() const { return _timer; }

private:
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::time::FrameClock> _clock;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::TimerComponent>> _timers;
    float _timer = 0.0f;
    std::int32_t _cacheSecond = 2147483647;
};

}  // namespace game::ecs::systems
