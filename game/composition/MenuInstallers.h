#pragma once
// The main menu scene's composition: MenuInstaller binds the scene's initialiser, then the
// main-menu window and the question pop-up, the devices' menu buttons (MenuButtons, fed by the
// app) and the buttons' click sound; MenuUiPrefabInstaller makes the menu canvas in the
// scene, binds it, and binds the question pop-up's and the main menu's views with their
// controllers (not enabled). Analytics and the application's quit come from the project
// context.
#include <memory>
#include <string>

#include "engine/di/Deps.h"
#include "engine/di/Installer.h"
#include "engine/di/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "utils/services/IAnalyticsService.h"

namespace game::composition {

class MenuInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

class MenuUiPrefabInstaller final : public engine::di::Installer {
public:
    struct Templates {
        std::string canvas = "ui/MenuCanvas.json";
        std::string mainMenu = "ui/MenuMainMenu.json";
        std::string quit = "ui/ConsentPopUp.json";
    };
    /// `scene` (the loaded menu scene) must outlive the context.
    explicit MenuUiPrefabInstaller(engine::scene::Scene& scene);
    MenuUiPrefabInstaller(engine::scene::Scene& scene, Templates templates)
        : _scene(&scene), _templates(std::move(templates)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::scene::Scene* _scene;
    Templates _templates;
};

/// Opens the main menu on the Local layer, then sends "game_launched".
class MenuInitializer final : public engine::di::IInitializable {
public:
    static constexpr const char* GAME_LAUNCHED = "game_launched";
    using Inject = engine::di::Deps<engine::signals::SignalBus>;
    using InjectMethod = engine::di::Deps<utils::services::IAnalyticsService>;

    explicit MenuInitializer(std::shared_ptr<engine::signals::SignalBus> signalBus)
        : _signalBus(std::move(signalBus)) {}
    void Construct(std::shared_ptr<utils::services::IAnalyticsService> analyticsService) {
        _analyticsService = std::move(analyticsService);
    }
    void Initialize() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<utils::services::IAnalyticsService> _analyticsService;
};

}  // namespace game::composition
