/*
 * Gives each test a complete set of engine services and a project that is not yet started. The
 * constructor fills the type registry and adds the asset loaders, Platform() lends the services
 * out as plain pointers, and StartProject builds and starts a ProjectContext on them, after which
 * Project() reaches its container. Load and Unload step the scene manager until their operation is
 * done. Since the project only borrows the services, it has to be destroyed before them.
 */
#pragma once
// The project composition over the repository's assets with every engine object it binds made
// here (scene manager, tweens, scheduler, a fixed clock, a temporary data folder, the preference
// store, the local analytics backend). Level_1 can be loaded to compose its game context.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "engine/render/Renderers.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/composition/GameTypes.h"
#include "game/composition/project/ProjectContext.h"
#include "game/composition/project/ResourceSubstitute.h"
#include "utils/audio/AudioServiceTypes.h"

namespace game::composition::project::testing {

namespace fs = std::filesystem;

class ProjectFixture : public ::testing::Test {
protected:
    // The process id keeps test programs that run side by side in separate folders: process 4242
    // uses ballast-project-4242.
    ProjectFixture()
        : dir(fs::temp_directory_path() / ("ballast-project-" + std::to_string(::getpid()))),
          assets((fs::path(BALLAST_SOURCE_DIR) / "assets").string(), registry),
          scenes(assets, registry),
          data(engine::platform::files::DataDirectory::Resolve((dir / "data").string())),
          prefs(data.PrefsFilePath()),
          analytics((dir / "events.jsonl").string()) {
        // The asset database and the scene manager already refer to this registry, so it is filled
        // here, before a test can load anything.
        engine::assets::RegisterAssetTypes(registry);
        engine::scene::RegisterSceneTypes(registry);
        engine::render::RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        engine::physics::components::RegisterPhysicsTypes(registry);
        engine::nav::components::RegisterNavigationTypes(registry);
        engine::audio::RegisterAudioTypes(registry);
        engine::ui::events::RegisterUiTypes(registry);
        RegisterGameTypes(registry);
        utils::audio::RegisterAudioServiceTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::anim::AnimatorController::AddLoader(assets);
        engine::audio::AddAudioLoaders(assets);
    }
    ~ProjectFixture() override {
        // The project goes first, while the members it points to are still alive.
        project.reset();
        // The substitutes are static and outlive the fixture; one left behind would replace a
        // service in the next test.
        ResourceSubstitute::Clear();
        std::error_code ec;
        // With an error code a failed removal is reported there instead of thrown, which would end
        // the program from a destructor.
        fs::remove_all(dir, ec);
    }

    // Returned by value, so a test may change its copy, for example set Quit or clear Prefs,
    // before building a project from it.
    ProjectPlatform Platform() {
        ProjectPlatform p;
        p.Scenes = &scenes;
        p.Assets = &assets;
        p.Tweens = &tweens;
        p.Scheduler = &scheduler;
        p.Clock = &clock;
        p.Data = &data;
        p.Prefs = &prefs;
        p.EventAnalytics = &analytics.EventAnalytics();
        p.ProductAnalytics = &analytics.ProductAnalytics();
        p.SocialNetwork = &social;
        p.Listener = &listener;
        return p;
    }
    void StartProject(ProjectPrefabs prefabs = {}) {
        project = std::make_unique<ProjectContext>(Platform(), std::move(prefabs));
        project->Start();
    }
    // Valid only once a project has been created, since the pointer is null until then.
    engine::di::Container& Project() { return project->Project().GetContainer(); }

    void Load(const std::string& scene) {
        auto op = scenes.LoadSceneAsync(scene, engine::scene::LoadSceneMode::Additive);
        // Loading advances at frame ends; the limit of 10000 keeps a stuck load from hanging the
        // run.
        for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
            scenes.EndOfFrame();
        ASSERT_FALSE(op->Failed()) << op->Error();
    }
    void Unload(const std::string& scene) {
        auto op = scenes.UnloadSceneAsync(scene);
        for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
            scenes.EndOfFrame();
        ASSERT_FALSE(op->Failed()) << op->Error();
    }

    // Declaration order matters: registry precedes assets, both precede scenes, and data precedes
    // prefs, because each is built from the earlier ones.
    fs::path dir;
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::tween::TweenManager tweens;
    engine::rx::MainThreadScheduler scheduler;
    engine::time::FixedStepClock clock{1.0f / 60.0f};
    engine::platform::files::DataDirectory data;
    engine::platform::prefs::PrefsStore prefs;
    engine::platform::analytics::AnalyticsBackend analytics;
    engine::platform::analytics::SocialNetworkBackend social;
    engine::audio::AudioListener listener;
    std::unique_ptr<ProjectContext> project;
};

}  // namespace game::composition::project::testing
