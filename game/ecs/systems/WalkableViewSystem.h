#pragma once
// WalkableViewSystem: in stage Play, shows the walk animation of every walker that is moving
// and the idle animation of the others (each view writes only when the value differs).
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/di/Deps.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/WalkableComponent.h"

namespace game::ecs::views {
class IWalkableView;
}

namespace game::ecs::systems {

class WalkableViewSystem final : public core::IEcsUpdateSystem {
public:
    using Inject = engine::di::Deps<engine::ecs::World>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    explicit WalkableViewSystem(std::shared_ptr<engine::ecs::World> world);
    void Run() override;

private:
    // The view as a walker. The cast's offset is found once per type of view (there are two)
    // and kept, so a frame casts nothing.
    views::IWalkableView* Walkable(core::ILinkable* linked);

    struct KnownType {
        const std::type_info* Type;
        std::ptrdiff_t Offset;
    };
    static constexpr std::size_t MAX_KNOWN_TYPES = 8;
    std::vector<KnownType> _known;
    std::shared_ptr<engine::ecs::World> _world;
    engine::ecs::Filter<engine::ecs::Inc<core::WalkableComponent, core::LinkComponent>> _walkables;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
};

}  // namespace game::ecs::systems
