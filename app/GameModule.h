#pragma once
// GameModule: the playable core in the executable. When --scene names a game scene
// ("Level_*") it composes that scene's "[GAME CONTEXT]" through a PlaySession, hands the
// frame's pointers to the level's swipe detectors in the UI-events stage (the UI module has
// already given them to the touch pad's event system), runs one pipeline pass per frame in the
// update stage, and adds the trace members "stage", "player", "ball", "ballSpeed", "hp" and
// "enemies". Analytics events go to the local analytics backend's file in the data folder.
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
    std::unique_ptr<FrameMirror> _clock;
    std::unique_ptr<engine::platform::analytics::AnalyticsBackend> _analytics;
    std::unique_ptr<game::composition::PlaySession> _session;
};

}  // namespace app
