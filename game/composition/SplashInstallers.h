#pragma once
// The splash scene's composition: SplashInstaller binds the splash window and the scene's
// initialiser; SplashUiPrefabInstaller makes the splash canvas in the scene and binds the splash
// view with its controller (not enabled). The controller sends the player on to the stored
// level as soon as the container starts; the initialiser opens the splash window first.
#include <memory>
#include <string>

#include "engine/di/Deps.h"
#include "engine/di/Installer.h"
#include "engine/di/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "utils/services/IAnalyticsService.h"

namespace game::composition {

class SplashInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

class SplashUiPrefabInstaller final : public engine::di::Installer {
public:
    struct Templates {
        std::string canvas = "ui/MenuCanvas.json";
        std::string splash = "ui/MenuSplashScreen.json";
    };
    /// `scene` (the loaded splash scene) must outlive the context.
    explicit SplashUiPrefabInstaller(engine::scene::Scene& scene);
    SplashUiPrefabInstaller(engine::scene::Scene& scene, Templates templates)
        : _scene(&scene), _templates(std::move(templates)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::scene::Scene* _scene;
    Templates _templates;
};

/// Opens the splash window on the Local layer, then reports the launch ("game_launched"): the
/// splash is the first screen of every run, while the main menu is not on a player's way.
class SplashInitializer final : public engine::di::IInitializable {
public:
    static constexpr const char* GAME_LAUNCHED = "game_launched";
    using Inject = engine::di::Deps<engine::signals::SignalBus>;
    using InjectMethod = engine::di::Deps<utils::services::IAnalyticsService>;

    explicit SplashInitializer(std::shared_ptr<engine::signals::SignalBus> signalBus)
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
