#pragma once
// ProjectInstaller: the first installer of the project context, run once per run. In order:
// the platform objects (scene manager, assets, tweens, frame clock, data folder, the audio
// listener with the sound catalogue as the clip source; the main-thread dispatcher), a new signal
// bus, the progress storage and service, the social-network and product-analytics platforms
// initialised, the live-state storage (threaded, "gameState", a new object per request), the three
// background executors, the scene-loading manager, the live-state service (loads the stored state
// when the context starts), the settings service, the preference manager over the run's store, the
// audio initialiser (non-lazy: switches music and effects on at every start), the settings storage
// ("playerSettings"), the game data manager, the black-screen window, and the analytics service
// every scene reports through. The services marked "substitutable" go through ResourceSubstitute
// (see there).
#include "engine/di/Installer.h"
#include "game/composition/project/ProjectPlatform.h"

namespace game::composition::project {

class ProjectInstaller final : public engine::di::Installer {
public:
    explicit ProjectInstaller(ProjectPlatform platform) : _platform(platform) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    void BindPlatform(engine::di::Container& container);
    void BindWindows(engine::di::Container& container);
    ProjectPlatform _platform;
};

}  // namespace game::composition::project
