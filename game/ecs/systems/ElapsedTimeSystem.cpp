/*
 * Measures the time between played passes, adds it to the entities' timers and then publishes it.
 * Passes outside Play only set the pause flag, so timers and the published delta keep their last
 * values.
 */
#include "game/ecs/systems/ElapsedTimeSystem.h"

namespace game::ecs::systems {

ElapsedTimeSystem::ElapsedTimeSystem(std::shared_ptr<engine::ecs::World> world,
                                     std::shared_ptr<engine::time::FrameClock> clock,
                                     std::shared_ptr<IElapsedTimeService> service)
    : _world(std::move(world)),
      _clock(std::move(clock)),
      _elapsedTimeService(std::move(service)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _free(
          _world
              ->GetFilter<engine::ecs::Inc<core::ElapsedTimeComponent>, engine::ecs::Exc<Gate>>()),
      _gated(_world->GetFilter<engine::ecs::Inc<core::ElapsedTimeComponent, Gate>>()) {}

void ElapsedTimeSystem::Run() {
    if (_gameStage.Get<core::GameStageComponent>(0).Value != core::EGameStage::Play) {
        _onPause = true;
        return;
    }
    const double now = _clock->Now().UnscaledTime;
    // After a pause _time is stale, so no difference is taken. With passes at 10.00 and 10.02 and
    // a resume at 50.00, the resuming pass adds 0.02 again instead of 39.98.
    if (_onPause)
        _onPause = false;
    else
        _elapsedTime = static_cast<float>(now - _time);
    // Updated on the resuming pass too, so the next difference starts from there.
    _time = now;

    for (std::int32_t i : _free.Walk())
        _free.Get<core::ElapsedTimeComponent>(i).Value += _elapsedTime;
    for (std::int32_t i : _gated.Walk())
        if (_gated.Get<Gate>(i).Value)
            _gated.Get<core::ElapsedTimeComponent>(i).Value += _elapsedTime;
    _elapsedTimeService->SetElapsedTime(_elapsedTime);
}

}  // namespace game::ecs::systems
