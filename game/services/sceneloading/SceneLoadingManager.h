#pragma once
// SceneLoadingManager: the run's only way of changing scene.
//
// LoadScene(key) clears the uid generator, then runs, one after another: cover the screen
// (the black screen opens at once, then fades in over 1 s), load "LoadingScene" additively,
// unload the current scene (releasing unused assets), load `key` additively, unload
// "LoadingScene", run the new scene's composition ("[MENU CONTEXT]" for "MainMenu",
// "[GAME CONTEXT]" for every other scene), wait 15 frames, uncover the screen (the next step
// does not wait for the fade out) and fire SignalGameInit. CurrentScene() names `key` as soon
// as LoadScene returns.
//
// One load at a time: a request while a load runs is refused with a warning (the black screen
// covers every control meanwhile, so only code can ask). A step that fails (a scene that
// cannot be loaded or unloaded, a scene without its composition object, a composition that
// throws) ends the load: the error is logged at error level and emitted on OnLoadFailed(), the
// screen is uncovered, SignalGameInit is not fired, and CurrentScene() becomes the scene that
// is active then, so the next load starts from what is really loaded.
//
// Needs SignalBlackScreen and SignalGameInit declared on the bus and BlackScreenWindow bound
// on the Project layer. Main-thread only.
#include <memory>
#include <string>

#include "engine/di/Deps.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/SceneManager.h"
#include "engine/signals/SignalBus.h"
#include "game/services/sceneloading/ISceneLoadingManager.h"
#include "utils/sceneloading/LoadingProcessor.h"

namespace game::services::sceneloading {

class SceneLoadingManager final : public ISceneLoadingManager {
public:
    static constexpr const char* MENU_SCENE = "MainMenu";
    static constexpr const char* LOAD_SCENE = "LoadingScene";
    static constexpr const char* MENU_CONTEXT = "[MENU CONTEXT]";
    static constexpr const char* GAME_CONTEXT = "[GAME CONTEXT]";
    /// Frames between running the new composition and uncovering the screen.
    static constexpr int DELAY_FRAMES = 15;

    using Inject = engine::di::Deps<engine::signals::SignalBus, engine::scene::SceneManager,
                                    engine::rx::MainThreadScheduler>;
    using Interfaces = engine::di::Implements<ISceneLoadingManager>;

    SceneLoadingManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                        std::shared_ptr<engine::scene::SceneManager> scenes,
                        std::shared_ptr<engine::rx::MainThreadScheduler> scheduler);

    const std::string& CurrentScene() const override { return _currentScene; }
    void LoadScene(state::EScene key) override;
    void LoadScene(const std::string& key) override;
    void ReloadScene() override;

    /// Progress of the latest load (its two scene loads), 0 before the first.
    float GetProgress() const;
    /// A load has started and not ended yet.
    bool IsLoading() const;
    /// The error of each load that failed.
    engine::rx::Observable<std::string> OnLoadFailed() const { return _loadFailed.AsObservable(); }

    /// The composition object a scene's load runs.
    static std::string ContextNameFor(const std::string& sceneName);

private:
    void OnFailed(const std::string& key, const std::string& error);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<engine::scene::SceneManager> _scenes;
    std::shared_ptr<engine::rx::MainThreadScheduler> _scheduler;
    std::unique_ptr<utils::sceneloading::LoadingProcessor> _processor;
    std::string _currentScene;
    engine::rx::Subject<std::string> _loadFailed;
};

}  // namespace game::services::sceneloading
