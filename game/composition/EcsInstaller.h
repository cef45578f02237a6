#pragma once
// EcsInstaller: the entity world, the systems in their pass order, and the pipeline.
//
// Binds the level's ScreenVariables (a scene object, not owned), the world (non-lazy), every
// system once under its interfaces and itself, in pass order, and EcsMainBootstrap built from
// every IEcsUpdateSystem and every init system bound here, in binding order.
#include "engine/di/Installer.h"
#include "game/ecs/views/ScreenVariables.h"

namespace game::composition {

class EcsInstaller final : public engine::di::Installer {
public:
    /// The scene's screen variables; must outlive the context.
    explicit EcsInstaller(ecs::views::ScreenVariables& screenVariables)
        : _screenVariables(&screenVariables) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    void BindSystems(engine::di::Container& container);
    ecs::views::ScreenVariables* _screenVariables;
};

}  // namespace game::composition
