/*
 * Advances the level time and announces each change of the whole second. Init takes the starting
 * time from the timer entity; Run then adds to the running total in _timer, writes it into the
 * component and compares the second with _cacheSecond to decide whether to raise the tick event
 * and the callback.
 */
#include "game/ecs/systems/GameTimerSystem.h"

#include <functional>

#include "game/ecs/core/ListenerComponent.h"
#include "game/ecs/core/MultiplierComponent.h"
#include "game/ecs/core/TimerTickEventComponent.h"

namespace game::ecs::systems {

GameTimerSystem::GameTimerSystem(std::shared_ptr<engine::ecs::World> world,
                                 std::shared_ptr<engine::time::FrameClock> clock)
    : _world(std::move(world)),
      _clock(std::move(clock)),
      _gameStage(_world->GetFilter<engine::ecs::Inc<core::GameStageComponent>>()),
      _timers(_world->GetFilter<engine::ecs::Inc<core::TimerComponent>>()) {}

void GameTimerSystem::Init() {
    for (std::int32_t i : _timers.Walk()) {
        const core::Timer& value = _timers.Get<core::TimerComponent>(i).Value;
        _timer = value.ToFloat();
        _cacheSecond = value.ToInt();
    }
}

void GameTimerSystem::Run() {
    for (std::int32_t i = 0; i < _gameStage.Count(); ++i)
        if (_gameStage.Get<core::GameStageComponent>(i).Value != core::EGameStage::Play)
            return;
    if (_timers.Count() == 0)
        return;
    engine::ecs::Entity entity = _timers.GetEntity(0);

    std::int32_t multiplier = entity.Get<core::MultiplierComponent>().Value;
    if (multiplier == 0)
        multiplier = 1;
    // With a frame of 0.02 s and a multiplier of 3, one run adds 0.03 s and the two runs of a pass
    // add 0.06 s.
    _timer += _clock->Now().DeltaTime * 0.5f * static_cast<float>(multiplier);

    core::Timer& timer = entity.Get<core::TimerComponent>().Value;
    timer.Increment(_timer);
    std::int32_t second = timer.ToInt();
    // The test is for a difference, not for growth, so the step from 3599 back to 0 at a full hour
    // is announced as well.
    if (second == _cacheSecond)
        return;
    entity.Get<core::TimerTickEventComponent>().Second = second;
    // Stored before the callback is called, so a callback that throws does not cause the same
    // second to be announced again.
    _cacheSecond = second;
    const core::Timer current = entity.Get<core::TimerComponent>().Value;
    // A copy: the callback may replace or remove its own listener.
    std::function<void(core::Timer)> action =
        entity.Get<core::ListenerComponent<core::Timer>>().Action;
    if (action)
        action(current);
}

}  // namespace game::ecs::systems
