#include "game/composition/PlaySession.h"

#include <gtest/gtest.h>

#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "tests/game/composition/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using namespace ecs::core;

TEST(PlaySession, StartsTheLevelInTheFirstPassAndPlaysFromTheSecond) {
    utils::UidGenerator::Clear();
    PlayWorld play;
    play.Start();
    std::vector<ecs::systems::SignalHpUpdate> hp;
    auto sub = play.session->GetSignalBus().Subscribe<ecs::systems::SignalHpUpdate>(
        [&](const ecs::systems::SignalHpUpdate& s) { hp.push_back(s); });
    EXPECT_EQ(play.Stage(), EGameStage::Start);
    play.Frame();
    // The heads-up display heard the starting hit points once.
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(hp[0].Hp, 80);
    EXPECT_EQ(hp[0].Position, engine::core::Vector2(0, 0));
    sub.Dispose();
    EXPECT_EQ(play.Stage(), EGameStage::Play);
    auto* player = play.ViewOf<ecs::views::PlayerView, PlayerComponent>();
    auto* ball = play.ViewOf<ecs::views::BallView, BallComponent>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(play.analytics->Events, std::vector<std::string>{"level_start"});
    auto trace = play.session->TraceMembers();
    EXPECT_EQ(trace["stage"], "Play");
    EXPECT_EQ(trace["hp"], 80);
    EXPECT_EQ(trace["enemies"], 2);
}

// The same script on the same level gives the same trace, frame by frame.
TEST(PlaySession, TheSameScriptedInputGivesTheSameTrace) {
    const char* script =
        "2 down 0.5 0.5\n3 drag 0.55 0.56\n4 drag 0.6 0.62\n40 drag 0.4 0.6\n70 up 0.4 0.6\n"
        "90 down 0.5 0.5\n91 up 0.5 0.5\n120 down 0.5 0.5\n";
    auto run = [&] {
        utils::UidGenerator::Clear();
        PlayWorld play;
        play.Start();
        auto input = engine::input::ScriptedInput::Parse(script, "determinism");
        std::vector<nlohmann::json> lines;
        for (long f = 0; f <= input.LastFrame(); ++f) {
            play.Frame(input.EventsAt(f, PlayWorld::SCREEN));
            lines.push_back(play.session->TraceMembers());
        }
        return lines;
    };
    auto first = run();
    auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    // The run did play: the player moved away from where it started.
    EXPECT_NE(first.front()["player"], first.back()["player"]);
}

TEST(PlaySession, AGameSceneIsALevelScene) {
    EXPECT_TRUE(composition::PlaySession::IsGameScene("Level_1"));
    EXPECT_TRUE(composition::PlaySession::IsGameScene("Level_0"));
    EXPECT_FALSE(composition::PlaySession::IsGameScene("MainMenu"));
    EXPECT_FALSE(composition::PlaySession::IsGameScene("LoadingScene"));
    EXPECT_FALSE(composition::PlaySession::IsGameScene("level_1"));
}

TEST(PlaySession, ASceneWithoutScreenVariablesCannotStart) {
    PlayWorld play;
    auto* vars = play.scenes.FindObjectOfType<ecs::views::ScreenVariables>(true);
    engine::scene::Destroy(vars->GetGameObject());
    play.scenes.EndOfFrame();
    try {
        play.Start();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "[PlaySession] The scene Level_PlayCore has no ScreenVariables");
    }
    EXPECT_FALSE(play.session->IsStarted());
}

}  // namespace
}  // namespace game::testing
