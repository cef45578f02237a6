#pragma once
// ElapsedTimeSystem: the play-time clock. In every pass of stage Play it adds the real time
// since the previous played pass to every ElapsedTimeComponent (those with a
// ConditionComponent<ElapsedTimeComponent> only while its Value is true) and publishes that
// delta to IElapsedTimeService. Cooldowns, invincibility and delayed clean-up all count with
// it, so they stand still outside Play.
//
// Time spent outside Play is never counted: the first played pass after any other stage
// re-uses the delta of the last played pass (0 when there was none, so the very first played
// pass of a level adds nothing). A stall while the stage stays Play is counted in full.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/time/FrameClock.h"
#include "game/ecs/core/ConditionComponent.h"
#include "game/ecs/core/ElapsedTimeComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/systems/IElapsedTimeService.h"

namespace game::ecs::systems {

class ElapsedTimeSystem final : public core::IEcsUpdateSystem {
public:
    using Inject =
        engine::di::Deps<engine::ecs::World, engine::time::FrameClock, IElapsedTimeService>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    /// `clock` gives the real (unscaled) time since the run started, in seconds.
    ElapsedTimeSystem(std::shared_ptr<engine::ecs::World> world,
                      std::shared_ptr<engine::time::FrameClock> clock,
                      std::shared_ptr<IElapsedTimeService> service);

    /// Throws std::out_of_range when the world has no stage entity.
    void Run() override;

private:
    using Gate = core::ConditionComponent<core::ElapsedTimeComponent>;

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::time::FrameClock> _clock;
    std::shared_ptr<IElapsedTimeService> _elapsedTimeService;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::ElapsedTimeComponent>, engine::ecs::Exc<Gate>> _free;
    engine::ecs::Filter<engine::ecs::Inc<core::ElapsedTimeComponent, Gate>> _gated;
    // Seconds since the run started at the previous played pass. Double: a float of a few
    // hours' worth of seconds would round single frames to a coarse step.
    double _time = 0.0;
    float _elapsedTime = 0.0f;
    bool _onPause = true;
};

}  // namespace game::ecs::systems
