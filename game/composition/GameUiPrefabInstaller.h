#pragma once
// GameUiPrefabInstaller: the heads-up user interface of a game scene. Makes the canvas from its
// template in the game scene (so it goes with the scene), binds it (Canvas, from instance), makes
// the scene's EventSystem and binds it, and binds each controller with its view from its
// template under the canvas, not enabled (UiBindExtensions::BindUiView), in this order: the pause
// menu, the touch pad, the buttons layer, the start screen. Later views draw above earlier ones,
// so the buttons lie over the pad.
//
// Templates are paths under the asset root of the container's SceneManager; a missing or broken
// one fails the composition with the asset database's error naming the file.
#include <string>

#include "engine/di/Installer.h"
#include "engine/scene/Scene.h"

namespace game::composition {

class GameUiPrefabInstaller final : public engine::di::Installer {
public:
    static constexpr const char* EVENT_SYSTEM_NAME = "EventSystem";

    /// The template of each element, relative to the asset root.
    struct Templates {
        std::string canvas = "ui/HudCanvas.json";
        std::string inGameMenu = "ui/HudInGameMenu.json";
        std::string touchpadView = "ui/HudTouchpad.json";
        std::string inGameButtonsView = "ui/HudInGameButtons.json";
        std::string startToPlayView = "ui/HudStartToPlay.json";
    };

    /// `scene` (the loaded game scene) must outlive the context.
    explicit GameUiPrefabInstaller(engine::scene::Scene& scene);
    GameUiPrefabInstaller(engine::scene::Scene& scene, Templates templates)
        : _scene(&scene), _templates(std::move(templates)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::scene::Scene* _scene;
    Templates _templates;
};

}  // namespace game::composition
