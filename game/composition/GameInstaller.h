#pragma once
// GameInstaller: the game scene's services and its initialiser. Binds the spawn service and
// GameInitializer (after the pipeline in the initialisation order). The game's windows and the
// pause, play-time and analytics services join here when they exist.
#include "engine/di/Installer.h"

namespace game::composition {

class GameInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
