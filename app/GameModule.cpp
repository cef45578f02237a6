#include "app/GameModule.h"

#include "app/SavePoint.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/mixer/AudioMixer.h"
#include "engine/core/ErrorText.h"
#include "engine/di/Context.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "game/composition/GameTrace.h"
#include "game/composition/GameTypes.h"
#include "game/composition/project/FlowTrace.h"
#include "game/composition/project/ProjectContext.h"
#include "game/input/DeviceControls.h"
#include "game/input/MenuButtons.h"
#include "game/input/SwipeManager.h"
#include "utils/audio/AudioServiceTypes.h"

using engine::core::ErrorPrefix;

namespace app {

using game::composition::project::ProjectContext;

// The pipeline reads the frame's duration from a clock; the app's own clock is not lent to
// modules, so this one repeats its deltas, advanced once at the start of every frame.
class GameModule::FrameMirror final : public engine::time::FrameClock {
public:
    void Follow(const engine::time::FrameTime& t) {
        _next = float(t.UnscaledDeltaTime);
        SetTimeScale(t.TimeScale);
        Advance();
    }

protected:
    float NextUnscaledDelta() override { return _next; }

private:
    float _next = 0.0f;
};

GameModule::GameModule() = default;
GameModule::~GameModule() = default;

void GameModule::RegisterTypes(engine::assets::TypeRegistry& registry) {
    game::composition::RegisterGameTypes(registry);
    utils::audio::RegisterAudioServiceTypes(registry);
}

void GameModule::Start(AppRuntime& rt) {
    // Scenes without a composition object (render and UI test scenes) run as they are; every
    // scene of the game has one.
    if (SceneLoaded(rt) && !StartContext(rt))
        return;
    _clock = std::make_unique<FrameMirror>();
    _analytics = std::make_unique<engine::platform::analytics::AnalyticsBackend>(
        rt.Data.Root() + "/" + engine::platform::analytics::AnalyticsBackend::DEFAULT_EVENTS_FILE);
    _socialNetwork = std::make_unique<engine::platform::analytics::SocialNetworkBackend>();
    _listener = std::make_unique<engine::audio::AudioListener>();

    game::composition::project::ProjectPlatform platform;
    platform.Scenes = &rt.Scenes;
    platform.Assets = &rt.Assets;
    platform.Tweens = &rt.Tweens;
    platform.Scheduler = &rt.Scheduler;
    platform.Clock = _clock.get();
    platform.Data = &rt.Data;
    platform.Prefs = &rt.Prefs;
    platform.EventAnalytics = &_analytics->EventAnalytics();
    platform.ProductAnalytics = &_analytics->ProductAnalytics();
    platform.SocialNetwork = _socialNetwork.get();
    platform.Listener = _listener.get();
    platform.Quit = [&rt] { rt.RequestQuit(); };
    _project = std::make_unique<ProjectContext>(platform);
    _project->Start();

    // The start scene may load before or after the modules start: compose it now when it is
    // there, else at the start of the first frame that has it.
    if (SceneLoaded(rt))
        ComposeStartScene(rt);
    rt.Loop.AddPass(FrameStage::PlatformEvents, "game start", [this, &rt](const auto& t) {
        _clock->Follow(t);
        if (_composed || _failed || !SceneLoaded(rt))
            return;
        try {
            ComposeStartScene(rt);
        } catch (...) {
            _failed = true;  // one message, and the run ends
            rt.RequestQuit();
            throw;
        }
    });
    // The live save: the app's background and close become save requests of the level.
    _savePoint = std::make_unique<SavePoint>([this] { return _project->CurrentSceneContext(); },
                                             rt.Scheduler);
    rt.Loop.AddPass(FrameStage::PlatformEvents, "game save point",
                    [this, &rt](const auto&) { _savePoint->OnPlatformEvents(rt.Input); });
    rt.Loop.AddPass(FrameStage::UiEvents, "game swipes", [this, &rt](const auto&) {
        if (!_project->CurrentSceneContext())
            return;
        // No level has more than one; the search (which sorts) is for when one does.
        std::size_t live = 0;
        game::input::SwipeManager* only = nullptr;
        rt.Scenes.Components().ForEachLive<game::input::SwipeManager>(
            [&](game::input::SwipeManager& s) {
                ++live;
                only = &s;
            });
        if (live == 1) {
            if (only->GetGameObject().ActiveInHierarchy())
                only->Process(rt.Input.PointerEvents());
            return;
        }
        if (live > 1)
            for (auto* swipes : rt.Scenes.FindObjectsOfType<game::input::SwipeManager>())
                swipes->Process(rt.Input.PointerEvents());
    });
    // After the UI events (a click on continue came first) and before the pipeline's pass.
    rt.Loop.AddPass(FrameStage::UiEvents, "game devices", [this, &rt](const auto&) {
        engine::di::Context* scene = _project->CurrentSceneContext();
        if (!scene)
            return;
        // Resolved once per scene context: the two are single bindings of the scene.
        if (scene != _input.Context || _input.Watch.Expired()) {
            _input.Context = scene;
            _input.Watch = scene->Watch();
            auto devices = scene->GetContainer().TryResolve<game::input::DeviceControls>();
            _input.Devices = devices;
            _input.Buttons =
                devices ? nullptr : scene->GetContainer().TryResolve<game::input::MenuButtons>();
        }
        if (auto devices = _input.Devices.lock())
            devices->Update(rt.Input, rt.ScreenSize());  // its menu buttons too
        else if (auto buttons = _input.Buttons.lock())
            buttons->Dispatch(rt.Input.NavigationEvents());
    });
    rt.Loop.AddPass(FrameStage::Update, "game contexts", [this](const auto&) { _project->Tick(); });
    rt.Loop.AddPass(FrameStage::LateUpdate, "game contexts", [this](const auto&) {
        _project->LateTick();
        _savePoint->AfterPass();
    });
    // After the scenes' late update, as the mixer expects; the device opens once the window
    // (and with it SDL) exists.
    rt.Loop.AddPass(FrameStage::LateUpdate, "audio", [this, &rt](const auto&) {
        if (!_mixer) {
            engine::audio::mixer::MixerSettings settings;
            settings.Headless = rt.Options.Headless;
            _mixer = std::make_unique<engine::audio::mixer::AudioMixer>(settings);
        }
        _mixer->Update(rt.Scenes, *_listener);
    });

    // One snapshot per trace line, shared by its members.
    struct Snapshot {
        long Frame = -1;
        nlohmann::json Members;
    };
    auto snapshot = std::make_shared<Snapshot>();
    for (const char* member : {"windows", "covered", "level"})
        rt.Trace.Add(member, [this, member]() -> nlohmann::json {
            if (!_project)
                return nullptr;
            return game::composition::project::FlowTraceMembers(*_project).value(member,
                                                                                 nlohmann::json());
        });
    for (const char* member : {"stage", "player", "ball", "ballSpeed", "hp", "enemies"}) {
        rt.Trace.Add(member, [this, snapshot, member, &rt]() -> nlohmann::json {
            engine::di::Context* scene = _project ? _project->CurrentSceneContext() : nullptr;
            if (!scene)
                return nullptr;
            if (snapshot->Frame != rt.FrameNumber()) {
                snapshot->Frame = rt.FrameNumber();
                auto world = scene->GetContainer().TryResolve<engine::ecs::World>();
                snapshot->Members =
                    world ? game::composition::GameTraceMembers(*world) : nlohmann::json::object();
            }
            return snapshot->Members.value(member, nlohmann::json());
        });
    }
}

bool GameModule::SceneLoaded(AppRuntime& rt) const {
    engine::scene::Scene* scene = rt.Scenes.GetSceneByName(rt.Options.Scene);
    return scene && scene->IsLoaded();
}

engine::scene::SceneContextObject* GameModule::StartContext(AppRuntime& rt) const {
    engine::scene::Scene* scene = rt.Scenes.GetSceneByName(rt.Options.Scene);
    if (!scene)
        return nullptr;
    std::vector<engine::scene::SceneContextObject*> found;
    scene->CollectObjectsOfType(found, true);
    return found.empty() ? nullptr : found.front();
}

void GameModule::ComposeStartScene(AppRuntime& rt) {
    auto* context = StartContext(rt);
    if (!context)
        throw std::runtime_error(ErrorPrefix<GameModule>() + "The scene " + rt.Options.Scene +
                                 " has no composition object");
    _composed = true;  // a composition that throws is not tried again
    context->Run();
}

std::string GameModule::Stage() const {
    engine::di::Context* scene = _project ? _project->CurrentSceneContext() : nullptr;
    auto world = scene ? scene->GetContainer().TryResolve<engine::ecs::World>() : nullptr;
    if (!world)
        return {};
    const auto stage = game::composition::GameTraceMembers(*world)["stage"];
    return stage.is_string() ? stage.get<std::string>() : std::string();
}

void GameModule::Shutdown() {
    if (_savePoint && _project)
        _savePoint->OnShutdown();
    _savePoint.reset();
    _project.reset();
    _mixer.reset();  // before the window closes
    _listener.reset();
    _socialNetwork.reset();
    _analytics.reset();
    _clock.reset();
}

}  // namespace app
