#include "game/composition/PlaySession.h"

#include <gtest/gtest.h>

#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"
#include "tests/game/composition/PlayFixture.h"
#include "utils/uid/UidGenerator.h"

namespace game::testing {
namespace {

using namespace ecs::core;

TEST(PlaySession, StartsTheLevelInTheFirstPassAndPlaysFromTheSecond) {
    utils::UidGenerator::Clear();
    PlayWorld play;
    play.Start();
    EXPECT_EQ(play.Stage(), EGameStage::Start);
    play.Frame();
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

}  // namespace
}  // namespace game::testing
