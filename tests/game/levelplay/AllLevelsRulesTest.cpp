// The rules that read the level data, run on the real levels by the executable's run: the
// player is set down beside each aid kit, on each distance trigger and on the level's end in
// turn, and what those rules do is read back from the scene and the run's trace.
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/anim/Animator.h"
#include "engine/nav/components/NavMeshAgent.h"
#include "engine/scene/SceneManager.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Ref;
using engine::core::Vector3;
using engine::scene::GameObject;
using namespace game::ecs::views;

// A woken enemy either walks at the player or, already within reach, strikes.
bool Pursues(const EnemyView& enemy) {
    const auto* agent = enemy.GetNavMeshAgent();
    return (agent && agent->HasDestination()) ||
           (enemy.GetAnimator() && enemy.GetAnimator()->GetInteger("Stage") == 3);
}

Ref<GameObject> RefOf(GameObject* object) {
    return object ? object->SelfRef() : nullptr;
}

// What one visit of the player should bring about, gathered when the visit is planned.
struct Visit {
    std::string What;
    Vector3 At;
    Ref<GameObject> HiddenAtOnce;  // a kit's cross, a trigger's plate
    Ref<GameObject> ShownLater;    // a kit's burst
    std::vector<Ref<EnemyView>> Woken;
    bool Ends = false;  // the level end: the stage becomes Complete
    // Read back 10 (the sleepers) and 40 frames after the visit.
    bool Hidden = false, Shown = false, Completed = false;
    std::vector<bool> Pursuing, PursuingBefore;
};

constexpr long FIRST_VISIT = 30, VISIT_FRAMES = 45;

// Plans the visits once the level start has tied the ball to the player, then moves the
// player and the ball (trailing it) onto each visit's spot and reads the outcome.
class VisitModule final : public app::AppModule {
public:
    explicit VisitModule(std::vector<Visit>& visits) : _visits(visits) {}
    std::string Name() const override { return "level visits"; }
    void Start(app::AppRuntime& rt) override {
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, "level visits",
                        [this, &rt](const engine::time::FrameTime&) { Frame(rt); });
    }

private:
    // A level's guards would kill a player who stands still on its spots for long: the awake
    // ones are sent away at once, the sleepers once their waking has been seen. (An enemy's
    // entity strikes by its view's position even with the view hidden.)
    static void SendAway(EnemyView& enemy) {
        enemy.GetGameObject().SetActive(false);
        enemy.GetTransform().SetPosition({1000, -100, 1000});
    }

    void Plan(app::AppRuntime& rt) {
        for (auto* enemy : rt.Scenes.FindObjectsOfType<EnemyView>(true))
            if (!enemy->IsDisabled())
                SendAway(*enemy);
        for (auto* kit : rt.Scenes.FindObjectsOfType<AidKitView>(true)) {
            Visit v;
            v.What = kit->GetGameObject().Name();
            v.At = kit->GetTransform().Position() + Vector3{1, 0, 0};
            v.HiddenAtOnce = RefOf(kit->GetGreenMesh());
            v.ShownLater = RefOf(kit->GetParticle());
            _visits.push_back(v);
        }
        for (auto* trigger : rt.Scenes.FindObjectsOfType<DistanceTriggerView>(true)) {
            Visit v;
            v.What = trigger->GetGameObject().Name();
            v.At = trigger->GetTransform().Position();
            if (!trigger->GetLockable().empty())
                v.HiddenAtOnce = trigger->GetLockable().front();
            for (const auto& view : trigger->GetViews())
                if (auto* enemy = dynamic_cast<EnemyView*>(view.Get()))
                    v.Woken.push_back(enemy->SelfRef<EnemyView>());
            _visits.push_back(v);
        }
        auto* vars = rt.Scenes.FindObjectOfType<ScreenVariables>();
        Visit end;
        end.What = "LevelEnd";
        end.At = vars->GetTransformPoint("LevelEnd").Position();
        end.Ends = true;
        _visits.push_back(end);
    }

    void Frame(app::AppRuntime& rt) {
        auto* ball = rt.Scenes.FindObjectOfType<BallView>();
        if (!ball || !ball->GetPlayerView())
            return;
        if (!_planned) {
            Plan(rt);
            _planned = true;
            _start = rt.FrameNumber();
        }
        const long t = rt.FrameNumber() - _start - FIRST_VISIT;
        if (t < 0)
            return;
        const std::size_t index = std::size_t(t / VISIT_FRAMES);
        const long phase = t % VISIT_FRAMES;
        if (index >= _visits.size()) {
            rt.RequestQuit();
            return;
        }
        Visit& v = _visits[index];
        if (phase == 0) {
            for (const auto& enemy : v.Woken)
                v.PursuingBefore.push_back(enemy.Get() && Pursues(*enemy));
            // The ball trails the player by the rope it has, on the side away from the end, as
            // behind a player walking there (where a level starts it ahead of the player, kept
            // ahead it would lie on the goal at the last chamber's trigger).
            auto& player = ball->GetPlayerView()->GetTransform();
            const Vector3 offset = ball->GetTransform().Position() - player.Position();
            Vector3 back = v.At - _visits.back().At;
            back.y = 0.0f;
            const float rope = std::hypot(offset.x, offset.z);
            const Vector3 trail = back.SqrMagnitude() > 1e-6f
                                      ? back.Normalized() * rope + Vector3{0, offset.y, 0}
                                      : offset;
            player.SetPosition(v.At);
            ball->GetTransform().SetPosition(v.At + trail);
        } else if (phase == 10) {
            for (const auto& enemy : v.Woken)
                v.Pursuing.push_back(enemy.Get() && Pursues(*enemy));
            for (const auto& enemy : v.Woken)
                if (enemy.Get())
                    SendAway(*enemy);
        } else if (phase == 40) {
            v.Hidden = v.HiddenAtOnce.Get() && !v.HiddenAtOnce->ActiveSelf();
            v.Shown = v.ShownLater.Get() && v.ShownLater->ActiveSelf();
            v.Completed = rt.Trace.Line(rt.FrameNumber()).value("stage", "") == "Complete";
        }
    }

    std::vector<Visit>& _visits;
    bool _planned = false;
    long _start = 0;
};

class EveryLevelVisited : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevelVisited, KitsAreCollectedTriggersWakeTheirSleepersAndTheEndCompletes) {
    std::vector<Visit> visits;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", GetParam(), "--frames", "2000", "--data-dir",
                           tests::support::TestScratchPath()});
    app::AppModules modules = app::MakeAppModules();
    modules.push_back(std::make_unique<VisitModule>(visits));
    ASSERT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    ASSERT_FALSE(visits.empty()) << "the level never started";
    ASSERT_TRUE(visits.back().Ends);

    // Only the end completes, and it is visited last.
    for (const Visit& v : visits) {
        if (v.Ends) {
            EXPECT_TRUE(v.Completed) << "reaching the end did not complete the level";
            continue;
        }
        EXPECT_FALSE(v.Completed) << v.What;
        EXPECT_TRUE(v.Hidden) << v.What << ": nothing hid when the player came";
        ASSERT_EQ(v.Pursuing.size(), v.Woken.size()) << v.What;
        ASSERT_EQ(v.PursuingBefore.size(), v.Woken.size()) << v.What;
        for (std::size_t i = 0; i < v.Woken.size(); ++i) {
            EXPECT_FALSE(v.PursuingBefore[i]) << v.What << ": sleeper " << i << " was awake";
            EXPECT_TRUE(v.Pursuing[i]) << v.What << " did not wake sleeper " << i;
        }
    }
    // A kit bursts once it has flown to the player.
    int kits = 0;
    for (const Visit& v : visits) {
        if (v.What.rfind("AidKit", 0) == 0) {
            ++kits;
            EXPECT_TRUE(v.Shown) << v.What << " never burst";
        }
    }
    EXPECT_GT(kits, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelVisited,
                         ::testing::Values("Level_0", "Level_1", "Level_2", "Level_3", "Level_4",
                                           "Level_5"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
