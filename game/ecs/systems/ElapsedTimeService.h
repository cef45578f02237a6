#pragma once
// ElapsedTimeService: the game scene's holder of the last played frame's delta.
#include "engine/di/Deps.h"
#include "game/ecs/systems/IElapsedTimeService.h"

namespace game::ecs::systems::Impl {

class ElapsedTimeService final : public IElapsedTimeService {
public:
    using Interfaces = engine::di::Implements<IElapsedTimeService>;

    float GetElapsedTime() const override { return _elapsedTime; }
    void SetElapsedTime(float elapsedTime) override { _elapsedTime = elapsedTime; }

private:
    float _elapsedTime = 0.0f;
};

}  // namespace game::ecs::systems::Impl
