// The live save in the composed game scene: a level saved mid-play comes back, in the same
// level only, as a level that plays on and can be completed; a finished or left level does not
// come back; a snapshot that does not fit is set aside and the level starts from its scene.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/services/state/GameStateService.h"
#include "game/services/state/LiveSavePoint.h"
#include "tests/support/PlayFixture.h"
#include "utils/storage/IDao.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using namespace ecs::core;
using ecs::save::GameState;
using ecs::views::EnemyView;
using ecs::views::PlayerView;
using engine::core::Vector3;

// Keeps what was saved, as the file would (a copy per save), and counts removals.
class MemoryDao : public utils::storage::IDao<GameState> {
public:
    void Save(const GameState& state) override { Stored = std::make_shared<GameState>(state); }
    std::shared_ptr<GameState> Load() override {
        return Stored ? std::make_shared<GameState>(*Stored) : nullptr;
    }
    void Remove() override {
        Stored.reset();
        ++Removed;
    }
    std::shared_ptr<GameState> Stored;
    int Removed = 0;
};

// One run of a level: a fresh scene load and composition over the shared state service.
struct LevelRun {
    LevelRun(const std::string& scene, std::shared_ptr<services::state::GameStateService> state) {
        utils::UidGenerator::Clear();  // every scene load starts the numbering again
        PlayLevel level{"assets", scene, "settings/PrefabsBase.json"};
        play = std::make_unique<PlayWorld>(level, state);
        play->Start();
        play->Frames(2);
    }
    engine::ecs::Entity Stage() const {
        return play->World().GetFilter<engine::ecs::Inc<GameStageComponent>>().GetEntity(0);
    }
    services::state::LiveSavePoint& SavePoint() const {
        return *play->session->GetGameContext()
                    .GetContainer()
                    .Resolve<services::state::LiveSavePoint>();
    }
    PlayerView& Player() const { return *play->ViewOf<PlayerView, PlayerComponent>(); }
    std::unique_ptr<PlayWorld> play;
};

class LiveSave : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LevelExists({"assets", "Level_2", "settings/PrefabsBase.json"}))
            GTEST_SKIP() << "the shipped levels are not in the tree";
        state->Initialize();
    }
    std::shared_ptr<MemoryDao> dao = std::make_shared<MemoryDao>();
    std::shared_ptr<services::state::GameStateService> state =
        std::make_shared<services::state::GameStateService>(dao);
};

TEST_F(LiveSave, ALevelSavedMidPlayComesBackAsItWasAndCanStillBeCompleted) {
    Vector3 playerAt;
    int hp = 0;
    utils::Uid killed;
    std::map<std::int32_t, Vector3> enemiesAt;  // by uid
    {
        LevelRun first("Level_2", state);
        PlayerView& player = first.Player();
        auto enemies = first.play->scenes.FindObjectsOfType<EnemyView>();
        ASSERT_GE(enemies.size(), 2u);
        killed = enemies.front()->Entity.Get<UIdComponent>().Value;
        enemies.front()->Kill();
        enemies.back()->GetTransform().SetPosition(enemies.back()->GetTransform().Position() +
                                                   Vector3{0.5f, 0, 0.5f});
        player.GetTransform().SetPosition(player.GetTransform().Position() + Vector3{1, 0, 2});
        player.Entity.Get<HpComponent>().Value = 37;
        first.play->Frames(3);
        ASSERT_EQ(first.play->Stage(), EGameStage::Play);
        ASSERT_TRUE(first.SavePoint().AppLeaving(true));
        first.play->Frame();  // the pass stores it
        ASSERT_NE(dao->Stored, nullptr);
        EXPECT_EQ(dao->Stored->Level, "Level_2");
        playerAt = player.GetTransform().Position();
        hp = player.Entity.Get<HpComponent>().Value;
        for (EnemyView* e : enemies)
            if (!e->IsKilled())
                enemiesAt[static_cast<std::int32_t>(e->Entity.Get<UIdComponent>().Value)] =
                    e->GetTransform().Position();
    }
    ASSERT_NE(dao->Stored, nullptr) << "closing keeps the snapshot for the next run";

    auto restored = std::make_shared<services::state::GameStateService>(dao);
    restored->Initialize();
    LevelRun second("Level_2", restored);
    EXPECT_EQ(second.play->Stage(), EGameStage::Play);
    PlayerView& player = second.Player();
    EXPECT_LT(Vector3::Distance(player.GetTransform().Position(), playerAt), 0.3f);
    EXPECT_EQ(player.Entity.Get<HpComponent>().Value, hp);
    EXPECT_FALSE(player.Entity.Has<PositionComponent>()) << "a restored place must not pin it";
    // The killed enemy stays dead; the others stand where they were (the one moved too).
    std::map<std::int32_t, Vector3> restoredAt;
    auto enemies = second.play->World()
                       .GetFilter<engine::ecs::Inc<EnemyComponent, LinkComponent, UIdComponent>>();
    for (int i = 0; i < enemies.Count(); ++i) {
        EXPECT_NE(enemies.Get<UIdComponent>(i).Value, killed) << "the killed enemy came back";
        if (auto* view = enemies.Get<LinkComponent>(i).Get<EnemyView>())
            restoredAt[static_cast<std::int32_t>(enemies.Get<UIdComponent>(i).Value)] =
                view->GetTransform().Position();
    }
    ASSERT_EQ(restoredAt.size(), enemiesAt.size());
    for (const auto& [uid, at] : enemiesAt) {
        ASSERT_TRUE(restoredAt.count(uid)) << "enemy uid " << uid;
        EXPECT_LT(Vector3::Distance(restoredAt[uid], at), 0.3f) << "enemy uid " << uid;
    }
    EXPECT_TRUE(restored->GetData().SaveState->empty()) << "a snapshot is used once";
    EXPECT_EQ(dao->Stored, nullptr);

    // New entities do not take a restored uid.
    std::map<std::int32_t, int> uids;
    auto set = second.play->World().GetFilter<engine::ecs::Inc<UIdComponent>>();
    for (int i = 0; i < set.Count(); ++i)
        ++uids[static_cast<std::int32_t>(set.Get<UIdComponent>(i).Value)];
    for (const auto& [uid, count] : uids)
        EXPECT_EQ(count, 1) << "uid " << uid;

    // The level is still completable: the end point completes it.
    auto* variables = second.play->scenes.FindObjectOfType<ecs::views::ScreenVariables>();
    const Vector3 end = variables->GetTransformPoint("LevelEnd").Position();
    second.play->beforePass = [&] {
        player.GetTransform().SetPosition(end);
        player.GetRigidbody()->SetVelocity(Vector3::Zero());
    };
    second.play->Frames(3);
    EXPECT_EQ(second.play->Stage(), EGameStage::Complete);
}

TEST_F(LiveSave, ASnapshotOfAnotherLevelIsSetAsideAndTheLevelStartsFromItsScene) {
    {
        LevelRun first("Level_3", state);
        ASSERT_TRUE(first.SavePoint().AppLeaving(true));
        first.play->Frame();
    }
    ASSERT_NE(dao->Stored, nullptr);
    ASSERT_EQ(dao->Stored->Level, "Level_3");
    auto next = std::make_shared<services::state::GameStateService>(dao);
    next->Initialize();
    engine::core::LogCapture log;
    LevelRun second("Level_2", next);
    const auto errors = log.Texts(engine::core::LogLevel::Error);
    EXPECT_EQ(second.play->Stage(), EGameStage::Play);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the snapshot is of Level_3, not of Level_2"), std::string::npos)
        << errors[0];
    EXPECT_EQ(dao->Stored, nullptr);
    // Built from the scene: the player at its start point.
    auto* variables = second.play->scenes.FindObjectOfType<ecs::views::ScreenVariables>();
    EXPECT_LT(Vector3::Distance(second.Player().GetTransform().Position(),
                                variables->GetTransformPoint("PlayerStart").Position()),
              0.5f);
}

// The save point's rules: what it saves and when a snapshot is dropped.
TEST_F(LiveSave, TheSavePointSavesOnlyALevelInPlayAndDropsFinishedAndLeftLevels) {
    {
        LevelRun run("Level_2", state);
        EXPECT_TRUE(run.SavePoint().AppLeaving(false));  // to the background
        run.play->Frame();
        ASSERT_NE(dao->Stored, nullptr);
        // The player dies: the lost level's snapshot goes.
        run.Player().Entity.Get<EventAddPlayerHit>().Damage = 100000;
        run.play->Frames(2);
        ASSERT_EQ(run.play->Stage(), EGameStage::Lose);
        EXPECT_EQ(dao->Stored, nullptr);
        EXPECT_FALSE(run.SavePoint().AppLeaving(false)) << "an ended level is not saved";
        run.play->Frame();
        EXPECT_EQ(dao->Stored, nullptr);
    }
    {
        LevelRun run("Level_2", state);
        EXPECT_TRUE(run.SavePoint().AppLeaving(false));
        run.play->Frame();
        ASSERT_NE(dao->Stored, nullptr);
    }  // the level is left (a restart, the next level): its snapshot goes with it
    EXPECT_EQ(dao->Stored, nullptr);
    EXPECT_TRUE(state->GetData().SaveState->empty());
}

}  // namespace
}  // namespace game::testing
