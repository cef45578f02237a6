#pragma once
// GameModule: the game's composition in the executable. When the start scene (SplashScene unless
// --scene names another) has a composition object, it starts the run's project context
// (ProjectContext: run-wide services, the black screen on the Project layer, scene loading, the
// live state, analytics) and, through it, composes the start scene by running that object with
// the installers it lists: at Start when the scene is already loaded, else at the start of the
// first frame that has it (a failure there is logged and ends the run). Later scenes are
// composed by the scene-loading manager through the same runner, so a level reloaded through it
// plays again on a fresh pipeline.
//
// Each frame it hands the pointers to the level's swipe detectors in the UI-events stage (the
// UI module has already given them to the touch pad's event system), ticks the project context
// (and with it the game pipeline) in the update stage and late-ticks it in the late-update
// stage (then plays the loaded scenes' audio sources through the mixer, opened on the first
// frame, once the window exists; silent headless), and adds the trace members "windows",
// "covered" and "level" of the flow (FlowTrace.h) and "stage", "player", "ball", "ballSpeed",
// "hp" and "enemies" of the running level (null while none runs, e.g. during a scene change).
// The main menu's exit is the app's quit request. Analytics events go to the local analytics
// backend's file in the data folder. The app's background and close reach the running level's
// live save through SavePoint.
#include <memory>

#include "app/AppModule.h"
#include "engine/core/Lifetime.h"

namespace engine::audio {
class AudioListener;
namespace mixer {
class AudioMixer;
}
}  // namespace engine::audio
namespace engine::platform::analytics {
class AnalyticsBackend;
class SocialNetworkBackend;
}  // namespace engine::platform::analytics
namespace engine::di {
class Context;
}
namespace engine::scene {
class SceneContextObject;
}
namespace game::input {
class DeviceControls;
class MenuButtons;
}  // namespace game::input
namespace game::composition::project {
class ProjectContext;
}

namespace app {

class SavePoint;

class GameModule : public AppModule {
public:
    GameModule();
    ~GameModule() override;
    std::string Name() const override { return "Game"; }
    void RegisterTypes(engine::assets::TypeRegistry& registry) override;
    void Start(AppRuntime& runtime) override;
    void Shutdown() override;
    /// True once the start scene has been composed.
    bool Active() const { return _composed; }
    /// The run's project context (null before Start and for scenes that are not game
    /// scenes); tools and tests reach the run-wide services through it.
    game::composition::project::ProjectContext* Project() const { return _project.get(); }
    /// The running level's stage by name ("Play", "Complete", ...), empty outside a level.
    std::string Stage() const;

private:
    class FrameMirror;
    bool SceneLoaded(AppRuntime& rt) const;
    /// The start scene's composition object (its first), or nullptr.
    engine::scene::SceneContextObject* StartContext(AppRuntime& rt) const;
    void ComposeStartScene(AppRuntime& rt);

    bool _failed = false;
    bool _composed = false;
    std::unique_ptr<FrameMirror> _clock;
    std::unique_ptr<engine::audio::AudioListener> _listener;
    std::unique_ptr<engine::audio::mixer::AudioMixer> _mixer;
    std::unique_ptr<engine::platform::analytics::AnalyticsBackend> _analytics;
    std::unique_ptr<engine::platform::analytics::SocialNetworkBackend> _socialNetwork;
    std::unique_ptr<game::composition::project::ProjectContext> _project;
    std::unique_ptr<SavePoint> _savePoint;
    // The running scene context's input services, as last resolved, and that context.
    struct SceneInput {
        const engine::di::Context* Context = nullptr;
        engine::core::LifetimeWatch Watch;
        std::weak_ptr<game::input::DeviceControls> Devices;
        std::weak_ptr<game::input::MenuButtons> Buttons;
    };
    SceneInput _input;
};

}  // namespace app
