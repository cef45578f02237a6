#pragma once
// GameInstaller: the game scene's windows, services and its initialiser. Binds the windows (the
// question pop-up, the pause menu, the heads-up window, game over, level complete, the start
// screen, the buttons layer; each under its interfaces and itself), then the spawn service, the
// pause service, the play-time service, the live save point (LiveSavePoint: when the level is
// saved and its snapshot dropped), the buttons' click sound (ButtonClickSounds), and
// GameInitializer (after the pipeline in the initialisation order). Analytics comes from the
// project context, so every scene reports through one service; the windows' views come from
// GameUiPrefabInstaller.
#include "engine/di/Installer.h"

namespace game::composition {

class GameInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
