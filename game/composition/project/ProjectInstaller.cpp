/*
 * Fills the project container with the platform's objects and the run's services, storages,
 * executors and black-screen window. InstallBindings validates the platform first, since
 * BindPlatform and the later steps dereference its pointers. Engine objects are handed over by
 * reference and stay the caller's, while the signal bus, the preference manager and the analytics
 * service are created here. Several services pass through ResourceSubstitute, so a substitute
 * counts only if it was registered before this installer runs.
 */
#include "game/composition/project/ProjectInstaller.h"

#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/signals/SignalBus.h"
#include "game/composition/project/ResourceSubstitute.h"
#include "game/data/catalogues/IAudioBase.h"
#include "game/ecs/save/GameState.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/screens/menus/IApplicationQuit.h"
#include "game/services/sceneloading/SceneLoadingManager.h"
#include "game/services/state/CommonPlayerDataInstaller.h"
#include "game/services/state/GameDataManager.h"
#include "game/services/state/GameStateService.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "utils/audio/CatalogueClipResources.h"
#include "utils/audio/MiboAudioInitializer.h"
#include "utils/prefs/PersistentPrefsManager.h"
#include "utils/prefs/PlayerSettingsService.h"
#include "utils/services/AnalyticsService.h"
#include "utils/storage/LocalStorageDao.h"

using engine::core::ErrorPrefix;

namespace game::composition::project {

using engine::di::Container;

// The checks run in order and stop at the first null: with Tweens and Clock both missing, the
// error names only the tween manager. Quit is not checked, because ApplicationQuit copes with an
// empty one.
void ProjectPlatform::Validate() const {
    auto require = [](const void* p, const char* what) {
        if (!p)
            throw std::invalid_argument(ErrorPrefix<ProjectPlatform>() + what + " is required");
    };
    require(Scenes, "the scene manager");
    require(Assets, "the asset database");
    require(Tweens, "the tween manager");
    require(Scheduler, "the main-thread scheduler");
    require(Clock, "the frame clock");
    require(Data, "the data directory");
    require(Prefs, "the preference store");
    require(EventAnalytics, "the event-analytics platform");
    require(ProductAnalytics, "the product-analytics platform");
    require(SocialNetwork, "the social-network platform");
    require(Listener, "the audio listener");
}

void ProjectInstaller::InstallBindings(Container& c) {
    // Repeated although ProjectContext's constructor has done it, because this installer can also
    // be constructed without a ProjectContext.
    _platform.Validate();
    BindPlatform(c);
    c.Bind<engine::signals::SignalBus>().FromInstance(
        std::make_shared<engine::signals::SignalBus>());
    services::state::CommonPlayerDataInstaller::InstallServices(c);
    // Unlike the bindings around them, these two calls act at once. The product-analytics platform
    // is therefore initialised before AnalyticsService is built on it at the end of this method.
    _platform.SocialNetwork->Initialize();
    _platform.ProductAnalytics->Initialize();

    using ecs::save::GameState;
    c.BindInterfacesTo<::storage::ThreadedLocalStorageDao<GameState>>().AsTransient().WithArguments(
        std::string("gameState"));
    // Each template argument makes a type of its own, so AsSingle() gives three separate executors
    // and not one shared by all.
    c.BindInterfacesTo<::storage::DefaultSeparateThreadExecutor<std::string>>().AsSingle();
    c.BindInterfacesTo<::storage::DefaultSeparateThreadExecutor<>>().AsSingle();
    c.BindInterfacesTo<::storage::DefaultSeparateThreadExecutor<::storage::DataPoolPtr>>()
        .AsSingle();
    // Only the registry's table of types is consulted here and for the live-state service below. A
    // substitute registered as an instance does not affect these two bindings; it has to be
    // registered as a type.
    ResourceSubstitute::BindSubstituteInterfacesTo<services::sceneloading::ISceneLoadingManager,
                                                   services::sceneloading::SceneLoadingManager>(c)
        .AsSingle();
    ResourceSubstitute::BindSubstituteInterfacesTo<services::state::IGameStateService<GameState>,
                                                   services::state::GameStateService>(c)
        .AsSingle();
    // The settings service takes its storage in its constructor and declares no injection, so
    // it is built here; a registered substitute instance still wins.
    if (auto substitute = ResourceSubstitute::InstanceOf<utils::prefs::IPlayerSettingsService>())
        c.Bind<utils::prefs::IPlayerSettingsService>().FromInstance(substitute);
    else
        c.Bind<utils::prefs::IPlayerSettingsService>()
            .FromMethod([](Container& in) {
                // The storage is resolved inside the method because its binding is only added
                // further down.
                return std::make_shared<utils::prefs::PlayerSettingsService>(
                    in.Resolve<utils::storage::IDao<utils::prefs::PlayerSettings>>());
            })
            .AsSingle();
    // Here only a substitute instance counts, not a substitute type. The manager is an argument of
    // the call, so it is constructed even when a substitute ends up bound; the same holds for the
    // analytics service below.
    ResourceSubstitute::BindFromSubstitute<utils::prefs::IPrefsManager>(
        c, std::make_shared<utils::prefs::PersistentPrefsManager>(*_platform.Prefs))
        .AsSingle();
    // Switches the sounds on at every start; the service itself comes with AudioInstaller.
    c.BindInterfacesTo<utils::audio::Impl::MiboAudioInitializer>().AsSingle().NonLazy();
    c.BindInterfacesTo<utils::storage::LocalStorageDao<utils::prefs::PlayerSettings>>()
        .AsTransient()
        .WithArguments(std::string(utils::prefs::PLAYER_SETTINGS_KEY));
    c.BindInterfacesAndSelfTo<services::state::GameDataManager>().AsSingle();
    BindWindows(c);
    // Every scene sends its events through the same service (the menu's initialiser needs it
    // as much as the game scene's systems).
    auto* events = _platform.EventAnalytics;
    auto* product = _platform.ProductAnalytics;
    ResourceSubstitute::BindFromSubstitute<utils::services::IAnalyticsService>(
        c, std::make_shared<utils::services::Impl::AnalyticsService>(*events, *product))
        .AsSingle();
}

namespace {

// The main menu's exit: the executable's quit request.
class ApplicationQuit final : public game::screens::menus::IApplicationQuit {
public:
    explicit ApplicationQuit(std::function<void()> quit) : _quit(std::move(quit)) {}
    void Quit() override {
        if (_quit)
            _quit();
        else
            engine::core::Log::Warning(ErrorPrefix<ApplicationQuit>() +
                                       "Nothing to quit in this run");
    }

private:
    // A copy of ProjectPlatform::Quit. Quit() tests it first because calling an empty
    // std::function throws std::bad_function_call.
    std::function<void()> _quit;
};

}  // namespace

// Needs a validated platform. Prefs, ProductAnalytics and SocialNetwork are not bound here: the
// first two reach their users through PersistentPrefsManager and AnalyticsService, and the last is
// only initialised.
void ProjectInstaller::BindPlatform(Container& c) {
    c.Bind<engine::rx::MainThreadScheduler>().FromInstance(*_platform.Scheduler);
    c.Bind<engine::scene::SceneManager>().FromInstance(*_platform.Scenes);
    c.Bind<engine::assets::AssetDatabase>().FromInstance(*_platform.Assets);
    c.Bind<engine::tween::TweenManager>().FromInstance(*_platform.Tweens);
    c.Bind<engine::time::FrameClock>().FromInstance(*_platform.Clock);
    c.Bind<engine::audio::AudioListener>().FromInstance(*_platform.Listener);
    c.Bind<engine::platform::analytics::IEventAnalytics>().FromInstance(*_platform.EventAnalytics);
    c.Bind<game::screens::menus::IApplicationQuit>().FromInstance(
        std::make_shared<ApplicationQuit>(_platform.Quit));
    // Sounds are found by their full names in the sound catalogue.
    c.Bind<utils::audio::IAudioClipResources>()
        .To<utils::audio::Impl::CatalogueClipResources<data::catalogues::IAudioBase>>()
        .AsSingle();
    // A copy: the storages only read the folder's paths.
    c.Bind<engine::platform::files::DataDirectory>().FromInstance(
        std::make_shared<engine::platform::files::DataDirectory>(*_platform.Data));
}

void ProjectInstaller::BindWindows(Container& c) {
    // Bound under its own class as well, so code can ask for the window itself or for one of its
    // interfaces.
    c.BindInterfacesAndSelfTo<game::screens::blackscreen::BlackScreenWindow>().AsSingle();
}

}  // namespace game::composition::project
