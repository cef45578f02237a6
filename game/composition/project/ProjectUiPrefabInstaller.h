#pragma once
// ProjectUiPrefabInstaller: the run-wide UI. Instantiates the project canvas template into the
// persistent scene (it survives scene changes and is destroyed when the project context ends)
// and binds the black-screen view under it: BindUiView of BlackScreenViewController and
// BlackScreenView with the black-screen template, not enabled. The canvas is a screen canvas
// drawn over every scene's, so it needs no camera of its own. Needs SceneManager bound before
// it (ProjectInstaller); template paths are under assets/, and a template that does not load
// fails the context with the asset database's error.
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Installer.h"

namespace game::composition::project {

class ProjectUiPrefabInstaller final : public engine::di::Installer {
public:
    static constexpr const char* CANVAS = "ui/ProjectCanvas.json";
    static constexpr const char* BLACK_SCREEN = "ui/BlackScreen.json";

    /// `assets` must outlive the installer's run.
    explicit ProjectUiPrefabInstaller(engine::assets::AssetDatabase& assets,
                                      std::string canvas = CANVAS,
                                      std::string blackScreen = BLACK_SCREEN)
        : _assets(assets), _canvas(std::move(canvas)), _blackScreen(std::move(blackScreen)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::assets::AssetDatabase& _assets;
    std::string _canvas;
    std::string _blackScreen;
};

}  // namespace game::composition::project
