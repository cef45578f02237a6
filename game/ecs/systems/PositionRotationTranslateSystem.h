#pragma once
// PositionRotationTranslateSystem: pins views to their entity's PositionComponent and
// RotationComponent every pass (overriding physics), except while InTweenComponent is there.
#include <memory>

#include "engine/di/Deps.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/InTweenComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PositionComponent.h"
#include "game/ecs/core/RotationComponent.h"

namespace game::ecs::systems {

class PositionRotationTranslateSystem final : public core::IEcsUpdateSystem {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit PositionRotationTranslateSystem(std::shared_ptr<engine::ecs::World> world);

    /// Throws std::logic_error for a linked entity whose view is gone.
    void Run() override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::LinkComponent, core::PositionComponent>,
                        engine::ecs::Exc<core::InTweenComponent>>
        _positions;
    engine::ecs::Filter<engine::ecs::Inc<core::LinkComponent, core::RotationComponent>,
                        engine::ecs::Exc<core::InTweenComponent>>
        _rotations;
};

}  // namespace game::ecs::systems
