#include "app/GameModule.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/files/DataDirectory.h"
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

    game::composition::PlaySession& play = *_session;
    FrameMirror& clock = *_clock;
    rt.Loop.AddPass(FrameStage::PlatformEvents, "game clock",
                    [&clock](const engine::time::FrameTime& t) { clock.Follow(t); });
    rt.Loop.AddPass(FrameStage::UiEvents, "game swipes",
                    [&play, &rt](const auto&) { play.ObservePointers(rt.Input.PointerEvents()); });
    rt.Loop.AddPass(FrameStage::Update, "game pipeline", [&play](const auto&) { play.Tick(); });

    // One snapshot per trace line, shared by its members.
    struct Snapshot {
        long Frame = -1;
        nlohmann::json Members;
    };
    auto snapshot = std::make_shared<Snapshot>();
    for (const char* member : {"stage", "player", "ball", "ballSpeed", "hp", "enemies"}) {
        rt.Trace.Add(member, [snapshot, member, &play, &rt]() -> nlohmann::json {
            if (snapshot->Frame != rt.FrameNumber()) {
                snapshot->Frame = rt.FrameNumber();
                snapshot->Members = play.TraceMembers();
            }
            return snapshot->Members.value(member, nlohmann::json());
        });
    }
}

void GameModule::Shutdown() {
    _session.reset();
    _analytics.reset();
    _clock.reset();
}

}  // namespace app
