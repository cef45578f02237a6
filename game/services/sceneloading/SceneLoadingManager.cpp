/*
 * Changes scenes by building a queue of steps for each accepted request and handing it to a
 * processor that works through them. The processor member also tells whether a load is running,
 * and the current scene name is both what the next load unloads and what a reload asks for. That
 * name moves to the target before the queue starts; if a step fails, OnFailed corrects it,
 * uncovers the screen and tells subscribers.
 */
#include "game/services/sceneloading/SceneLoadingManager.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "game/services/sceneloading/GameLoadingSteps.h"
#include "game/services/sceneloading/SceneNames.h"
#include "game/services/sceneloading/SignalGameInit.h"
#include "utils/sceneloading/LoadingProcess.h"
#include "utils/sceneloading/UnloadProcess.h"
#include "utils/uid/UidGenerator.h"

using engine::core::ErrorPrefix;

namespace game::services::sceneloading {

using engine::scene::LoadSceneMode;
using utils::sceneloading::LoadingProcess;
using utils::sceneloading::UnloadProcess;

SceneLoadingManager::SceneLoadingManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                         std::shared_ptr<engine::scene::SceneManager> scenes,
                                         std::shared_ptr<engine::rx::MainThreadScheduler> scheduler)
    : _signalBus(std::move(signalBus)),
      _scenes(std::move(scenes)),
      _scheduler(std::move(scheduler)) {
    if (auto* active = _scenes->GetActiveScene())
        _currentScene = active->Name();
}

void SceneLoadingManager::LoadScene(state::EScene key) {
    LoadScene(SceneName(key));
}

void SceneLoadingManager::LoadScene(const std::string& key) {
    if (IsLoading()) {
        engine::core::Log::Warning(ErrorPrefix<SceneLoadingManager>() + "Scene " + key +
                                   " was not loaded: the load of " + _currentScene +
                                   " is still running");
        return;
    }
    // Comes after the refusal above, so a refused request leaves the uids of the running load
    // alone.
    utils::UidGenerator::Clear();

    auto& bus = *_signalBus;
    auto& scenes = *_scenes;
    auto& scheduler = *_scheduler;
    // Made first: the cover opens the black screen as it is made.
    auto cover = std::make_shared<ProjectWindowBack>(bus, scheduler, true);
    auto processor = std::make_unique<utils::sceneloading::LoadingProcessor>();
    // From MainMenu to Level_0 the loaded scenes go: MainMenu; MainMenu and LoadingScene;
    // LoadingScene; LoadingScene and Level_0; Level_0. The intermediate scene lets a reload unload
    // the old copy before the same name is loaded again.
    processor->AddProcess(cover)
        .AddProcess(std::make_shared<LoadingProcess>(scenes, LOAD_SCENE, LoadSceneMode::Additive))
        .AddProcess(std::make_shared<UnloadProcess>(scenes, _currentScene))
        .AddProcess(std::make_shared<LoadingProcess>(scenes, key, LoadSceneMode::Additive))
        .AddProcess(std::make_shared<UnloadProcess>(scenes, LOAD_SCENE))
        .AddProcess(std::make_shared<RunContextProcess>(scenes, ContextNameFor(key)))
        .AddProcess(std::make_shared<DelayProcess>(scheduler, DELAY_FRAMES))
        .AddProcess(std::make_shared<ProjectWindowBack>(bus, scheduler, false))
        .AddProcess(std::make_shared<SignalFireProcess<SignalGameInit>>(bus, SignalGameInit{}));
    // `key` is captured by value, as the handler can run after the caller's string is gone.
    processor->SetFailureHandler([this, key](const std::string& error) { OnFailed(key, error); });
    _processor = std::move(processor);
    // Set after the unload step has been given the old name, and before DoProcess, so that a name
    // corrected by a failure during that call is not overwritten. On a reload `key` is this very
    // string, and the assignment changes nothing.
    _currentScene = key;
    _processor->DoProcess();
}

void SceneLoadingManager::ReloadScene() {
    LoadScene(_currentScene);
}

float SceneLoadingManager::GetProgress() const {
    // The finished processor is kept, so its progress stays readable until the next load replaces
    // it.
    return _processor ? _processor->Progress() : 0.0f;
}

bool SceneLoadingManager::IsLoading() const {
    return _processor && _processor->IsStarted() && !_processor->IsDone();
}

std::string SceneLoadingManager::ContextNameFor(const std::string& sceneName) {
    return sceneName == MENU_SCENE ? MENU_CONTEXT : GAME_CONTEXT;
}

void SceneLoadingManager::OnFailed(const std::string& key, const std::string& error) {
    // The runner has logged the step's error; say which load it ended.
    engine::core::Log::Error(ErrorPrefix<SceneLoadingManager>() + "Loading scene " + key +
                             " failed");
    // With no active scene, the name of the failed target stays.
    if (auto* active = _scenes->GetActiveScene())
        _currentScene = active->Name();
    // A cover left up would hide the screen for good.
    try {
        game::screens::blackscreen::SignalBlackScreen uncover;
        uncover.IsShow = false;
        uncover.Duration = ProjectWindowBack::DURATION;
        _signalBus->Fire(uncover);
    } catch (const std::exception& e) {
        // Logged and not passed on, so that the load's own error below still reaches subscribers.
        engine::core::Log::Error(e.what());
    }
    _loadFailed.OnNext(error);
}

}  // namespace game::services::sceneloading
