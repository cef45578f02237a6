/*
 * Runs one already loaded level scene outside the app's own loading sequence. Start builds two
 * contexts: a project context with the shared services, and a game context as its child, from
 * which the world is taken. After that the caller drives the session from outside, passing in UI
 * events and device input and calling Tick. The child uses its parent's bindings, so the game
 * context is created last and destroyed first. Before Start, the driving calls do nothing, while
 * the accessors for the world and the game context throw.
 */
#include "game/composition/PlaySession.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/ui/events/EventSystem.h"
#include "game/composition/GameContextInstallers.h"
#include "game/composition/GameTrace.h"
#include "game/composition/SignalInstaller.h"
#include "game/data/catalogues/PrefabsBase.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/input/DeviceControls.h"
#include "game/input/SwipeManager.h"
#include "game/services/state/GameStateService.h"
#include "utils/storage/DaoEmpty.h"

using engine::core::ErrorPrefix;

namespace game::composition {

using engine::di::Container;
using nlohmann::json;

namespace {

/// A session composes one scene and has no loading sequence: a request is refused loudly.
class NoSceneLoading final : public services::sceneloading::ISceneLoadingManager {
public:
    explicit NoSceneLoading(std::string current) : _current(std::move(current)) {}
    const std::string& CurrentScene() const override { return _current; }
    // All three requests only log an error and return, so the caller carries on in the current
    // scene and must not expect a change.
    void LoadScene(services::state::EScene) override { Refuse("a scene"); }
    void LoadScene(const std::string& key) override { Refuse(key); }
    void ReloadScene() override { Refuse(_current); }

private:
    static void Refuse(const std::string& key) {
        engine::core::Log::Error(ErrorPrefix<PlaySession>() +
                                 "No scene loading in this session: " + key + " not loaded");
    }
    std::string _current;
};

}  // namespace

// A case-sensitive prefix test: "Level_3" passes, while "Level3" and "level_3" do not.
bool PlaySession::IsGameScene(std::string_view sceneName) {
    return sceneName.starts_with("Level_");
}

PlaySession::PlaySession(PlaySessionDesc desc)
    : _desc(std::move(desc)), _signalBus(std::make_shared<engine::signals::SignalBus>()) {
    // Tests the member, as the parameter has been moved from. Only these five are required; game
    // state, player data and scene loading have fallbacks in Start, and audio may be absent.
    if (!_desc.Scenes || !_desc.Assets || !_desc.Tweens || !_desc.Clock || !_desc.Analytics)
        throw std::invalid_argument(
            ErrorPrefix<PlaySession>() +
            "The scene manager, assets, tweens, clock and analytics are required");
}

PlaySession::~PlaySession() {
    // The game context first: its systems hold subscriptions on views and the bus.
    _game.reset();
    _project.reset();
}

void PlaySession::Start(const std::string& sceneName) {
    // Only a finished or running composition sets _game, so Start can be called again after a
    // failure but not after a success.
    if (_game)
        throw std::logic_error(ErrorPrefix<PlaySession>() + "The session has already started");
    // Start does not load the scene; the caller must have done so. This check and the next come
    // before any context exists, so a wrong scene leaves the session as it was.
    engine::scene::Scene* scene = _desc.Scenes->GetSceneByName(sceneName);
    if (!scene || !scene->IsLoaded())
        throw std::runtime_error(ErrorPrefix<PlaySession>() + "The scene " + sceneName +
                                 " is not loaded");
    if (!FindScreenVariables(*scene))
        throw std::runtime_error(ErrorPrefix<PlaySession>() + "The scene " + sceneName +
                                 " has no ScreenVariables");
    // The scene's composition object names the context composed here. It is not run: a
    // context runner set on the scene manager would compose the scene a second time.
    if (!_desc.Scenes->FindContext(GAME_CONTEXT))
        engine::core::Log::Warning(ErrorPrefix<PlaySession>() + "The scene " + sceneName +
                                   " has no " + GAME_CONTEXT +
                                   " object; composing it all the same");

    // Loaded ahead of the contexts, so a failing asset stops Start before anything is composed.
    auto prefabs = _desc.Assets->Load<data::catalogues::PrefabsBase>(_desc.PrefabsBase);
    auto state = _desc.GameState;
    // Without a service from the caller, the session makes its own over a DaoEmpty; player data
    // below is handled the same way.
    if (!state)
        state = std::make_shared<services::state::GameStateService>(
            std::make_shared<utils::storage::DaoEmpty<ecs::save::GameState>>("gameState"));

    auto playerData = _desc.PlayerData;
    if (!playerData)
        playerData = std::make_shared<services::state::CommonPlayerDataService>(
            std::make_shared<utils::storage::DaoEmpty<services::state::CommonPlayerData>>(
                "commonPlayerData"));
    std::shared_ptr<services::sceneloading::ISceneLoadingManager> sceneLoading = _desc.SceneLoading;
    if (!sceneLoading)
        sceneLoading = std::make_shared<NoSceneLoading>(sceneName);

    _project = std::make_unique<engine::di::Context>("[PLAY SESSION]");
    // The shared pointers are captured by value, so the installer keeps them alive after Start
    // returns. The raw this is valid because the session owns the context that holds the lambda.
    _project->AddInstaller([this, prefabs, state, playerData, sceneLoading](Container& c) {
        c.Bind<engine::signals::SignalBus>().FromInstance(_signalBus);
        c.Bind<engine::scene::SceneManager>().FromInstance(*_desc.Scenes);
        c.Bind<engine::tween::TweenManager>().FromInstance(*_desc.Tweens);
        c.Bind<engine::time::FrameClock>().FromInstance(*_desc.Clock);
        c.Bind<data::catalogues::IPrefabsBase>().FromInstance(
            std::shared_ptr<data::catalogues::IPrefabsBase>(prefabs));
        c.Bind<services::state::IGameStateService<ecs::save::GameState>>().FromInstance(state);
        c.Bind<utils::services::IAnalyticsService>().FromInstance(_desc.Analytics);
        c.Bind<services::state::ICommonPlayerDataService<services::state::CommonPlayerData>>()
            .FromInstance(playerData);
        c.Bind<services::sceneloading::ISceneLoadingManager>().FromInstance(sceneLoading);
        // Audio has no fallback: without it the interface stays unbound, and whatever uses it has
        // to cope with that.
        if (_desc.Audio)
            c.Bind<utils::audio::IMiboAudio>().FromInstance(_desc.Audio);
    });
    _project->AddInstaller(std::make_shared<SignalInstaller>());
    // The parent must run first, because installers in the child may resolve from it while
    // installing, as GameUiPrefabInstaller does with the scene manager.
    _project->Run();

    _game = std::make_unique<engine::di::Context>(GAME_CONTEXT, _project.get());
    try {
        AddGameContextInstallers(*_game, *scene);
        _game->Run();
    } catch (...) {
        // A half-built game context is dropped before its parent, and the error goes on to the
        // caller. Since _world is not yet assigned, TraceMembers and GetWorld still treat the
        // session as not started.
        _game.reset();
        _project.reset();
        throw;
    }
    // Assigned last, so a non-null _world means that the whole composition succeeded.
    _world = _game->GetContainer().Resolve<engine::ecs::World>();
}

void PlaySession::DispatchUiEvents(engine::core::Vector2 screen,
                                   const std::vector<engine::input::PointerEvent>& pointers,
                                   const std::vector<engine::input::NavigationEvent>& navigation,
                                   float unscaledTime) {
    if (!_game)
        return;
    auto events = _game->GetContainer().Resolve<engine::ui::events::EventSystem>();
    events->Process(*_desc.Scenes, screen, pointers, navigation, unscaledTime);
    // The swipe managers get the same pointer events once the event system has processed them. A
    // caller that also passes these events to ObservePointers itself would feed them twice.
    ObservePointers(pointers);
}

void PlaySession::UpdateDevices(const engine::input::Input& input, engine::core::Vector2 screen) {
    if (!_game)
        return;
    _game->GetContainer().Resolve<input::DeviceControls>()->Update(input, screen);
}

void PlaySession::ObservePointers(const std::vector<engine::input::PointerEvent>& pointers) {
    if (!_game)
        return;
    // Searched anew on each call, so managers that appear or go while the level runs are taken
    // into account without any registration.
    for (auto* swipes : _desc.Scenes->FindObjectsOfType<input::SwipeManager>())
        swipes->Process(pointers);
}

void PlaySession::Tick() {
    // Both contexts hang from the project context, which exists only from Start on; earlier ticks
    // are ignored.
    if (_project)
        _project->Tick();
}

json PlaySession::TraceMembers() const {
    // Before Start this is an empty object with no keys. Once started, the keys are present and a
    // missing entity shows as null.
    return _world ? GameTraceMembers(*_world) : json::object();
}

engine::ecs::World& PlaySession::GetWorld() const {
    // Throws instead of returning null, because a reference cannot express that there is no world
    // yet.
    if (!_world)
        throw std::logic_error(ErrorPrefix<PlaySession>() + "The session has not started");
    return *_world;
}

engine::di::Context& PlaySession::GetGameContext() const {
    if (!_game)
        throw std::logic_error(ErrorPrefix<PlaySession>() + "The session has not started");
    return *_game;
}

}  // namespace game::composition
