#pragma once
// GameUiPrefabInstaller: the user interface of a game scene. Makes the canvas from its template
// in the game scene (so it goes with the scene), binds it (Canvas, from instance), binds the
// level's camera under ECameraType::GameCamera (the canvas draws as a screen overlay and has no
// camera of its own), makes the scene's EventSystem and binds it, and binds each controller
// with its view from its template, not enabled (UiBindExtensions::BindUiView), in this order:
// the pause menu, the focus backdrop (its own canvas, under a root object of the scene; made at
// container start, as no window opens it), the question pop-up, the touch pad, the game-over
// screen, the level-complete screen, the buttons layer, the start screen; all but the focus
// backdrop under the canvas. Later views draw above earlier ones, so the buttons lie over the
// pad.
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
    static constexpr const char* FOCUS_ROOT_NAME = "[FOCUS VIEW]";

    /// The template of each element, relative to the asset root.
    struct Templates {
        std::string canvas = "ui/HudCanvas.json";
        std::string inGameMenu = "ui/HudInGameMenu.json";
        std::string focusView = "ui/FocusBackdrop.json";
        std::string consentPopUpTarget = "ui/ConsentPopUp.json";
        std::string touchpadView = "ui/HudTouchpad.json";
        std::string gameOverView = "ui/GameOver.json";
        std::string levelCompleteView = "ui/LevelComplete.json";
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
