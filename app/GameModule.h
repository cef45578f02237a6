#pragma once
// GameModule: the playable core in the executable. When --scene names a game scene
// ("Level_*") it composes that scene's "[GAME CONTEXT]" through a PlaySession: at Start when the
// scene is already loaded, else at the start of the first frame that has it (a failure there is
// logged and ends the run). It hands the frame's pointers to the level's swipe detectors in the
// UI-events stage (the UI module has already given them to the touch pad's event system), runs
// one pipeline pass per frame in the update stage, and adds the trace members "stage",
// "player", "ball", "ballSpeed", "hp" and "enemies". Analytics events go to the local analytics
// backend's file in the data folder.
#include <memory>

#include "app/AppModule.h"

namespace engine::platform::analytics {
class AnalyticsBackend;
}
namespace game::composition {
class PlaySession;
}

namespace app {

class GameModule : public AppModule {
public:
    GameModule();
    ~GameModule() override;
    std::string Name() const override { return "Game"; }
    void RegisterTypes(engine::assets::TypeRegistry& registry) override;
    void Start(AppRuntime& runtime) override;
    void Shutdown() override;
    /// True once Start() composed a game scene.
    bool Active() const { return _session != nullptr; }

private:
    class FrameMirror;
    bool SceneLoaded(AppRuntime& rt) const;
    void Compose(AppRuntime& rt);

    bool _failed = false;
    std::unique_ptr<FrameMirror> _clock;
    std::unique_ptr<engine::platform::analytics::AnalyticsBackend> _analytics;
    std::unique_ptr<game::composition::PlaySession> _session;
};

}  // namespace app
