/*
 * Drives scene loads without a window and records what happens, so that tests can compare whole
 * sequences and frame distances. The constructor sets up types, loaders and the project bindings;
 * Start then loads a first scene, runs the project context and subscribes to the signals. After
 * that Frame moves every engine part by one fixed step and turns changes in the set of loaded
 * scenes into journal entries, while signals and compositions write theirs through callbacks.
 * Start has to come first, because the manager pointer that RunLoad uses is null until then.
 */
#pragma once
// A headless run for scene loading: a real scene manager over tests/data, the main-thread
// scheduler, tweens, the signal bus and a project context holding the black screen on the
// Project layer (made from the real UI template) and the scene-loading manager. The journal
// notes, frame by frame, what a player would see change: the cover and uncover signals,
// scenes appearing and going, compositions run, SignalGameInit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/di/Context.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/UiCanvasTypes.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "game/services/sceneloading/SceneLoadingManager.h"
#include "game/services/sceneloading/SignalGameInit.h"
#include "ui/framework/IWindowsController.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace game::services::sceneloading::testing {

using game::screens::blackscreen::SignalBlackScreen;
using ui::framework::EWindowLayer;
using Strings = std::vector<std::string>;

class SceneLoadingFixture : public ::testing::Test {
protected:
    SceneLoadingFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          uiAssets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets", registry),
          scenes(std::make_shared<engine::scene::SceneManager>(assets, registry)) {
        engine::scene::RegisterSceneTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::scene::AddSceneLoaders(uiAssets);
        engine::ui::canvas::RegisterUiCanvasTypes(registry);
        game::screens::blackscreen::RegisterBlackScreenTypes(registry);
        auto blackScreen = uiAssets.Load<engine::scene::Template>("ui/BlackScreen.json");
        // The canvas sits in the persistent scene, which Loaded() leaves out, so it stays clear of
        // the scene changes and adds nothing to the journal.
        canvas = &scenes->PersistentScene().CreateGameObject("Project Canvas");

        // Stands in for building a composition: a context that is run only leaves an entry such as
        // "run [GAME CONTEXT] in Flow_Other". A test can replace this runner to make the step
        // fail.
        scenes->SetContextRunner([this](engine::scene::SceneContextObject& context) {
            Note("run " + context.GetGameObject().Name() + " in " +
                 context.GetGameObject().GetScene().Name());
        });
        project.AddInstaller([this, blackScreen](engine::di::Container& c) {
            // The container gets the fixture's own bus, scene manager, scheduler and tweens rather
            // than new ones. These are the objects Frame moves, so whatever is resolved from the
            // project advances only when a test steps a frame.
            c.Bind<engine::signals::SignalBus>().FromInstance(bus);
            c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
            c.Bind<engine::rx::MainThreadScheduler>().FromInstance(scheduler);
            c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
            c.DeclareSignal<SignalGameInit>();
            c.DeclareSignal<SignalBlackScreen>();
            c.BindInterfacesAndSelfTo<SceneLoadingManager>().AsSingle();
            c.BindInterfacesAndSelfTo<game::screens::blackscreen::BlackScreenWindow>().AsSingle();
            ui::framework::UiBindExtensions::BindUiView<
                game::screens::blackscreen::BlackScreenViewController,
                game::screens::blackscreen::BlackScreenView>(
                c, blackScreen, canvas->GetTransform().SelfRef<engine::scene::Transform>());
        });
        project.AddInstaller(
            std::make_shared<ui::framework::PaneloInstaller>(EWindowLayer::Project));
    }

    /// Loads `start` as the game would have it at launch, then starts the project context.
    void Start(const std::string& start) {
        // Only EndOfFrame is pumped, not Frame(), so the frame counter stays at 0 and this first
        // load leaves no journal entries.
        auto op = scenes->LoadSceneAsync(start);
        while (!op->IsDone())
            scenes->EndOfFrame();
        ASSERT_FALSE(op->Failed()) << op->Error();
        // The scene has to be loaded before the project runs, because the manager takes its
        // current scene from the scene that is active when it is made.
        project.Run();
        manager = project.GetContainer().Resolve<SceneLoadingManager>();
        bus->Subscribe<SignalBlackScreen>(
               [this](const SignalBlackScreen& s) { Note(s.IsShow ? "cover" : "uncover"); })
            .AddTo(subscriptions);
        bus->Subscribe<SignalGameInit>([this] { Note("game init"); }).AddTo(subscriptions);
        manager->OnLoadFailed()
            .Subscribe([this](const std::string& e) { Note("failed: " + e); })
            .AddTo(subscriptions);
        // Sets the baseline for the comparison in Frame; without it the first frame would report
        // the start scene as "+Flow_Level".
        loaded = Loaded();
    }

    /// One frame in the engine's order.
    void Frame() {
        const auto& t = clock.Advance();
        scheduler->Tick(t);
        scenes->Update(t.DeltaTime);
        tweens->Update(t.DeltaTime, t.UnscaledDeltaTime);
        scenes->LateUpdate(t.DeltaTime);
        scenes->EndOfFrame();
        // Raised after the engine calls and before the comparison below. During the 50th call a
        // signal is therefore noted with frame 49, but a scene that appeared in that same call
        // with frame 50.
        ++frame;
        auto now = Loaded();
        // Scenes are compared by name at the end of the frame and removals are noted first. A swap
        // within one frame reads "-A", "+B" whatever its real order, and a scene replaced by one
        // of the same name within one frame would leave no entry.
        for (const auto& name : loaded)
            if (std::find(now.begin(), now.end(), name) == now.end())
                Note("-" + name);
        for (const auto& name : now)
            if (std::find(loaded.begin(), loaded.end(), name) == loaded.end())
                Note("+" + name);
        loaded = now;
    }
    /// Frames until the manager is idle and the black screen closed (at most `limit`).
    void RunLoad(int limit = 400) {
        // Both conditions are needed: the manager is already idle one frame after the uncover,
        // while the black screen takes about another second to close. The default limit is 8 s of
        // game time, and reaching it is not reported here, so callers must check the end state.
        for (int i = 0; i < limit && (manager->IsLoading() || BlackScreenOpen()); ++i)
            Frame();
    }

    Strings Loaded() const {
        Strings names;
        for (auto* s : scenes->LoadedScenes())
            if (s != &scenes->PersistentScene())
                names.push_back(s->Name());
        return names;
    }
    // Takes any window on the controller for the black screen, which fits because the project
    // installer above binds only that one.
    bool BlackScreenOpen() {
        return !project.GetContainer()
                    .Resolve<ui::framework::IWindowsController>()
                    ->Windows()
                    .empty();
    }
    // The three lists grow together, and FrameOf and ProgressAt use a journal index to read the
    // other two. The lookups are only meaningful while the lists stay the same length, so do not
    // use them after clearing the journal alone.
    void Note(const std::string& what) {
        journal.push_back(what);
        frames.push_back(frame);
        progress.push_back(manager ? manager->GetProgress() : -1.0f);
    }
    /// Frame of the first journal entry `what` (-1 when absent).
    int FrameOf(const std::string& what) const {
        auto it = std::find(journal.begin(), journal.end(), what);
        return it == journal.end() ? -1 : frames[std::size_t(it - journal.begin())];
    }
    // Looks at the first entry of that name only. A result of -1 means there is no such entry, or
    // that it was noted before Start had resolved the manager.
    float ProgressAt(const std::string& what) const {
        auto it = std::find(journal.begin(), journal.end(), what);
        return it == journal.end() ? -1.0f : progress[std::size_t(it - journal.begin())];
    }

    // Members are built in the order of declaration. The constructor hands registry to both
    // databases and assets to the scene manager, so registry must stay ahead of the databases and
    // assets ahead of scenes.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::assets::AssetDatabase uiAssets;
    std::shared_ptr<engine::scene::SceneManager> scenes;
    std::shared_ptr<engine::rx::MainThreadScheduler> scheduler =
        std::make_shared<engine::rx::MainThreadScheduler>();
    std::shared_ptr<engine::tween::TweenManager> tweens =
        std::make_shared<engine::tween::TweenManager>();
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    engine::time::FixedStepClock clock{0.02f};
    engine::scene::GameObject* canvas = nullptr;
    engine::di::Context project{"project"};
    std::shared_ptr<SceneLoadingManager> manager;
    engine::rx::CompositeDisposable subscriptions;
    engine::core::LogCapture log;
    int frame = 0;
    Strings loaded;
    Strings journal;
    std::vector<int> frames;
    std::vector<float> progress;
};

}  // namespace game::services::sceneloading::testing
