#include "app/GameModule.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "game/composition/GameTypes.h"
#include "game/composition/PlaySession.h"
#include "utils/services/AnalyticsService.h"

namespace app {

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
}

void GameModule::Start(AppRuntime& rt) {
    if (!game::composition::PlaySession::IsGameScene(rt.Options.Scene))
        return;
    _clock = std::make_unique<FrameMirror>();
    _analytics = std::make_unique<engine::platform::analytics::AnalyticsBackend>(
        rt.Data.Root() + "/" + engine::platform::analytics::AnalyticsBackend::DEFAULT_EVENTS_FILE);
    // The start scene may load before or after the modules start: compose it now when it is
    // there, else at the start of the first frame that has it.
    if (SceneLoaded(rt))
        Compose(rt);
    rt.Loop.AddPass(FrameStage::PlatformEvents, "game start", [this, &rt](const auto& t) {
        _clock->Follow(t);
        if (_session || _failed || !SceneLoaded(rt))
            return;
        try {
            Compose(rt);
        } catch (...) {
            _failed = true;  // one message, and the run ends
            rt.RequestQuit();
            throw;
        }
    });
    rt.Loop.AddPass(FrameStage::UiEvents, "game swipes", [this, &rt](const auto&) {
        if (_session)
            _session->ObservePointers(rt.Input.PointerEvents());
    });
    rt.Loop.AddPass(FrameStage::Update, "game pipeline", [this](const auto&) {
        if (_session)
            _session->Tick();
    });

    // One snapshot per trace line, shared by its members.
    struct Snapshot {
        long Frame = -1;
        nlohmann::json Members;
    };
    auto snapshot = std::make_shared<Snapshot>();
    for (const char* member : {"stage", "player", "ball", "ballSpeed", "hp", "enemies"}) {
        rt.Trace.Add(member, [this, snapshot, member, &rt]() -> nlohmann::json {
            if (!_session)
                return nullptr;
            if (snapshot->Frame != rt.FrameNumber()) {
                snapshot->Frame = rt.FrameNumber();
                snapshot->Members = _session->TraceMembers();
            }
            return snapshot->Members.value(member, nlohmann::json());
        });
    }
}

bool GameModule::SceneLoaded(AppRuntime& rt) const {
    engine::scene::Scene* scene = rt.Scenes.GetSceneByName(rt.Options.Scene);
    return scene && scene->IsLoaded();
}

void GameModule::Compose(AppRuntime& rt) {
    game::composition::PlaySessionDesc desc;
    desc.Scenes = &rt.Scenes;
    desc.Assets = &rt.Assets;
    desc.Tweens = &rt.Tweens;
    desc.Clock = _clock.get();
    desc.Analytics = std::make_shared<utils::services::Impl::AnalyticsService>(
        _analytics->EventAnalytics(), _analytics->ProductAnalytics());
    auto session = std::make_unique<game::composition::PlaySession>(std::move(desc));
    session->Start(rt.Options.Scene);
    _session = std::move(session);
}

void GameModule::Shutdown() {
    _session.reset();
    _analytics.reset();
    _clock.reset();
}

}  // namespace app
