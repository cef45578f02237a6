#pragma once
// GamePauseSystem: tells the pausable views about a stage request. For every
// ChangeStageComponent (on the stage entity), every linked view that implements IPause gets
// Pause() when the request is Pause and UnPause() for any other stage. The request stays for
// GameStageSystem, which applies and removes it later in the pass. On a level that has ended
// (Complete or Lose) the request is refused by GameStageSystem, so the views are told nothing
// either: an end sequence that is staging bodies must not have them frozen under it.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/ChangeStageComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/ReactiveSystem.h"

namespace game::ecs::systems {

class GamePauseSystem final : public core::ReactiveSystem<core::ChangeStageComponent> {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit GamePauseSystem(std::shared_ptr<engine::ecs::World> world);

protected:
    bool DeleteEvent() const override { return false; }
    void Execute(engine::ecs::Entity entity) override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::LinkComponent>> _linked;
};

}  // namespace game::ecs::systems
