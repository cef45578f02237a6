#pragma once
// GameInstaller: the game scene's services and its initialiser. Binds the spawn service, the
// play-time service and GameInitializer (after the pipeline in the initialisation order). The
// game's windows and the pause service join here when they exist; analytics comes from the
// parent context.
#include "engine/di/Installer.h"

namespace game::composition {

class GameInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
