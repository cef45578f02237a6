#pragma once
// PlaySession: runs the composition of one game scene for the executable and the tests.
//
// It holds the run-wide services these systems need (the signal bus with the game signals,
// the template catalogue, the live-state service, the player's progress, scene loading,
// analytics, and the engine's scene manager, tweens and clock, mostly given by the caller) in a
// parent context, and starts the scene's
// "[GAME CONTEXT]" under it: GameInstaller, the heads-up interface, EcsInstaller, the window
// framework on the Local layer. Starting builds the level's entities and puts the level start on
// the player; the first Tick() spawns the player and the ball and starts the level.
//
// Frame use (main thread): the UI-event stage hands the pointer events to the touch pad
// (the scene's event system, see DispatchUiEvents), Tick() in the update stage runs one
// pipeline pass.
// Destroying the session disposes the game context (pipeline, world) before the services.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Vector2.h"
#include "engine/di/Context.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/input/NavigationEvent.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/SceneManager.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"
#include "game/services/sceneloading/ISceneLoadingManager.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "utils/audio/IMiboAudio.h"
#include "utils/services/IAnalyticsService.h"

namespace game::composition {

struct PlaySessionDesc {
    /// Required; must outlive the session. The game scene is already loaded in `Scenes`.
    engine::scene::SceneManager* Scenes = nullptr;
    engine::assets::AssetDatabase* Assets = nullptr;
    engine::tween::TweenManager* Tweens = nullptr;
    /// Gives the movement system the frame's duration.
    engine::time::FrameClock* Clock = nullptr;
    /// Required: where "level_start" goes.
    std::shared_ptr<utils::services::IAnalyticsService> Analytics;
    /// The live-state service; none: an in-memory one that holds nothing saved, so the level
    /// is built from its scene.
    std::shared_ptr<services::state::IGameStateService<ecs::save::GameState>> GameState;
    /// The player's progress (the level label reads it); none: an in-memory one holding
    /// nothing stored.
    std::shared_ptr<services::state::ICommonPlayerDataService<services::state::CommonPlayerData>>
        PlayerData;
    /// What the pause menu's restart asks; none: one that cannot change scenes and logs an
    /// error for each request (a session composes one scene).
    std::shared_ptr<services::sceneloading::ISceneLoadingManager> SceneLoading;
    /// The audio service the level's effects and clicks go to; none: the level is silent.
    std::shared_ptr<utils::audio::IMiboAudio> Audio;
    /// The template catalogue asset (a PrefabsBase settings file, path under assets/).
    std::string PrefabsBase = "settings/PrefabsBase.json";
};

class PlaySession {
public:
    static constexpr const char* GAME_CONTEXT = "[GAME CONTEXT]";

    /// True for the game scenes: names that begin with "Level_".
    static bool IsGameScene(std::string_view sceneName);

    /// Throws std::invalid_argument when a required member of `desc` is missing.
    explicit PlaySession(PlaySessionDesc desc);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    /// Composes and starts the loaded scene `sceneName`. Throws std::runtime_error
    /// "[PlaySession] ..." when the scene is not loaded or has no ScreenVariables, and passes
    /// on the errors of the catalogue, the container and the level's initialisation. Once.
    void Start(const std::string& sceneName);
    bool IsStarted() const { return _game != nullptr; }

    /// The frame's pointer and navigation events through the touch pad's event system, at
    /// `screen` pixels (`unscaledTime` in seconds), then to the swipe detectors. For hosts that
    /// do not run the UI event system themselves (tests, tools); the executable's UI stage
    /// hands the events to the current event system, the pad's, and calls ObservePointers.
    /// Nothing before Start().
    void DispatchUiEvents(engine::core::Vector2 screen,
                          const std::vector<engine::input::PointerEvent>& pointers,
                          const std::vector<engine::input::NavigationEvent>& navigation,
                          float unscaledTime);
    /// The frame's keyboard and game pad (held walking keys, the stick, Space, the menu
    /// buttons) through the level's DeviceControls, at `screen` pixels: after the UI events,
    /// before Tick(), as the executable's UI stage does. Nothing before Start().
    void UpdateDevices(const engine::input::Input& input, engine::core::Vector2 screen);
    /// The frame's pointer events for the swipe detectors placed in the level.
    void ObservePointers(const std::vector<engine::input::PointerEvent>& pointers);
    /// One pipeline pass (errors are logged by the context and the next frame runs again).
    void Tick();

    /// The trace members of the running level: "stage" (its name), "player" and "ball"
    /// (world positions [x, y, z]), "ballSpeed" (m/s), "hp", "enemies" (enemies not killed).
    /// Members whose entity or view does not exist (yet) are null. Empty before Start().
    nlohmann::json TraceMembers() const;

    /// The game context's world and the signal bus. Valid after Start().
    engine::ecs::World& GetWorld() const;
    engine::signals::SignalBus& GetSignalBus() const { return *_signalBus; }
    engine::di::Context& GetGameContext() const;

private:
    PlaySessionDesc _desc;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::unique_ptr<engine::di::Context> _project;
    std::unique_ptr<engine::di::Context> _game;
    std::shared_ptr<engine::ecs::World> _world;
};

}  // namespace game::composition
