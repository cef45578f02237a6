#pragma once
// A game scene loaded headless with the engine parts the executable drives, a PlaySession on
// it, and a frame that runs them in the engine's order: physics, UI events (pointer input),
// scene update, the pipeline pass, animators, tweens, late update, end of frame.
//
// The default scene is the small test level under tests/data; Level_1 of assets/ is used
// by the tests that ask for it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/ScriptedInput.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/composition/GameTypes.h"
#include "game/composition/PlaySession.h"
#include "game/ecs/core/Components.h"
#include "utils/services/IAnalyticsService.h"

namespace game::testing {

/// Remembers every analytics event.
class RecordingAnalytics : public utils::services::IAnalyticsService {
public:
    void SendRequest(const std::string& message) override { Events.push_back(message); }
    std::vector<std::string> Events;
};

struct PlayLevel {
    std::string Root;       // asset root, relative to the source tree
    std::string Scene;      // scene name
    std::string Catalogue;  // the template catalogue under the root
};

inline PlayLevel TestLevel() {
    return {"tests/data", "Level_PlayCore", "catalogues/PlayPrefabs.json"};
}
inline PlayLevel RealLevel() {
    return {"assets", "Level_1", "settings/PrefabsBase.json"};
}
inline bool LevelExists(const PlayLevel& level) {
    auto root = std::filesystem::path(BALLAST_SOURCE_DIR) / level.Root;
    return std::filesystem::exists(root / "scenes" / (level.Scene + ".json")) &&
           std::filesystem::exists(root / level.Catalogue);
}

class PlayWorld {
public:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr engine::core::Vector2 SCREEN{540.0f, 960.0f};

    /// `gameState`: the live-state service of the run (none: the session's in-memory one).
    explicit PlayWorld(const PlayLevel& level = TestLevel(),
                       std::shared_ptr<services::state::IGameStateService<ecs::save::GameState>>
                           gameState = nullptr,
                       std::shared_ptr<utils::audio::IMiboAudio> audio = nullptr)
        : assets((std::filesystem::path(BALLAST_SOURCE_DIR) / level.Root).string(), registry),
          scenes(assets, registry),
          physics(scenes),
          navigation(scenes),
          clock(FRAME),
          analytics(std::make_shared<RecordingAnalytics>()) {
        engine::assets::RegisterAssetTypes(registry);
        engine::scene::RegisterSceneTypes(registry);
        engine::render::RegisterRenderTypes(registry);
        engine::anim::RegisterAnimTypes(registry);
        engine::physics::components::RegisterPhysicsTypes(registry);
        engine::nav::components::RegisterNavigationTypes(registry);
        engine::audio::RegisterAudioTypes(registry);
        // The heads-up canvas and views of the game scene.
        engine::ui::events::RegisterUiTypes(registry);
        composition::RegisterGameTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::anim::AnimatorController::AddLoader(assets);

        auto op = scenes.LoadSceneAsync(level.Scene);
        for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
            scenes.EndOfFrame();
        if (op->Failed())
            throw std::runtime_error(op->Error());
        composition::PlaySessionDesc desc;
        desc.Scenes = &scenes;
        desc.Assets = &assets;
        desc.Tweens = &tweens;
        desc.Clock = &clock;
        desc.Analytics = analytics;
        desc.PrefabsBase = level.Catalogue;
        desc.GameState = std::move(gameState);
        desc.Audio = std::move(audio);
        session = std::make_unique<composition::PlaySession>(std::move(desc));
        sceneName = level.Scene;
    }

    void Start() { session->Start(sceneName); }

    /// One frame with these pointer events (screen pixels).
    void Frame(const std::vector<engine::input::PointerEvent>& pointers = {}) {
        const engine::time::FrameTime& t = clock.Advance();
        physics.Step(t.DeltaTime);
        session->DispatchUiEvents(SCREEN, pointers, {}, float(t.UnscaledTime));
        Rest(t);
    }
    /// One frame with these window events (keys, pads, mouse), fed to `devices` as the
    /// executable feeds its input: its pointer and navigation events reach the UI, its held
    /// keys and stick the level's keyboard and pad controls.
    void DeviceFrame(const std::vector<engine::platform::window::PlatformEvent>& events = {}) {
        const engine::time::FrameTime& t = clock.Advance();
        devices.BeginFrame();
        for (const auto& e : events)
            devices.Feed(e);
        physics.Step(t.DeltaTime);
        session->DispatchUiEvents(SCREEN, devices.PointerEvents(), devices.NavigationEvents(),
                                  float(t.UnscaledTime));
        session->UpdateDevices(devices, SCREEN);
        Rest(t);
    }

private:
    void Rest(const engine::time::FrameTime& t) {
        scenes.Update(t.DeltaTime);
        if (beforePass)
            beforePass();
        session->Tick();
        navigation.Update(t.DeltaTime);
        engine::anim::AdvanceAnimators(scenes, t.DeltaTime);
        tweens.Update(t.DeltaTime, t.UnscaledDeltaTime);
        scenes.LateUpdate(t.DeltaTime);
        scenes.EndOfFrame();
        ++frame;
    }

public:
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// Runs a pointer script (viewport units) from the current frame on; its frame 0 is now.
    void Play(const std::string& script) {
        auto input = engine::input::ScriptedInput::Parse(script, "test");
        for (long f = 0; f <= input.LastFrame(); ++f)
            Frame(input.EventsAt(f, SCREEN));
    }

    static engine::input::PointerEvent Down(engine::core::Vector2 p) {
        return {0, engine::input::PointerPhase::Down, p, {}};
    }
    static engine::input::PointerEvent Drag(engine::core::Vector2 p) {
        return {0, engine::input::PointerPhase::Drag, p, {}};
    }
    static engine::input::PointerEvent Up(engine::core::Vector2 p) {
        return {0, engine::input::PointerPhase::Up, p, {}};
    }

    engine::ecs::World& World() const { return session->GetWorld(); }
    template <class V, class... C>
    V* ViewOf() const {
        auto set = World().GetFilter<engine::ecs::Inc<C..., ecs::core::LinkComponent>>();
        if (set.Count() == 0)
            return nullptr;
        return set.template Get<ecs::core::LinkComponent>(set.Count() - 1).template Get<V>();
    }
    ecs::core::EGameStage Stage() const {
        return World()
            .GetFilter<engine::ecs::Inc<ecs::core::GameStageComponent>>()
            .Get<ecs::core::GameStageComponent>(0)
            .Value;
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::physics::components::PhysicsSystem physics;
    engine::nav::components::NavigationSystem navigation;
    engine::tween::TweenManager tweens;
    engine::time::FixedStepClock clock;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::unique_ptr<composition::PlaySession> session;
    /// The keyboard and pads of DeviceFrame.
    engine::input::Input devices;
    std::string sceneName;
    long frame = 0;
    /// Called in every frame right before the pipeline pass.
    std::function<void()> beforePass;
};

}  // namespace game::testing
