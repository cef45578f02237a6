#include "game/composition/PlaySession.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/input/TouchpadView.h"
#include "game/screens/hud/InGameButtonsView.h"
#include "game/screens/hud/InGameMenuView.h"
#include "tests/support/PlayFixture.h"
#include "ui/framework/IWindowsController.h"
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

// The heads-up windows over a level: level start opens the heads-up window (its buttons layer
// and pad shown), the pause button opens the menu and pauses through the pause service, continue
// closes it and plays on, and the menu's restart reaches the session's scene loading.
class PlaySessionHud : public ::testing::TestWithParam<PlayLevel> {
protected:
    void SetUp() override {
        if (!LevelExists(GetParam()))
            GTEST_SKIP() << "no level " << GetParam().Scene;
        utils::UidGenerator::Clear();
        play = std::make_unique<PlayWorld>(GetParam());
    }
    template <class T>
    T& Resolve() {
        return *play->session->GetGameContext().GetContainer().Resolve<T>();
    }
    std::string TopWindow() {
        auto windows = Resolve<ui::framework::IWindowsController>().Windows();
        return windows.empty() ? std::string() : windows.front()->Name();
    }
    /// A tap on the centre of `element` (down, then up a frame later).
    void Tap(const engine::scene::Component& element) {
        auto* rect = element.GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
        ASSERT_NE(rect, nullptr);
        engine::core::Vector2 at = rect->WorldBounds().Center();
        play->Frame({PlayWorld::Down(at)});
        play->Frame({PlayWorld::Up(at)});
    }
    std::unique_ptr<PlayWorld> play;
};

TEST_P(PlaySessionHud, LevelStartShowsTheHudAndItsMenuPausesAndResumes) {
    engine::core::LogCapture log;
    play->Start();
    play->Frames(2);
    EXPECT_FALSE(log.Contains(engine::core::LogLevel::Warning, "not registered"));
    EXPECT_EQ(TopWindow(), "GameHudWindow");
    auto& buttons = Resolve<game::screens::hud::InGameButtonsView>();
    auto& pad = Resolve<input::TouchpadView>();
    EXPECT_TRUE(buttons.GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(pad.GetGameObject().ActiveInHierarchy());
    ASSERT_NE(buttons.LevelLabel(), nullptr);
    ASSERT_EQ(play->Stage(), ecs::core::EGameStage::Play);

    ASSERT_NE(buttons.InGameMenuButtonControl(), nullptr);
    Tap(*buttons.InGameMenuButtonControl());
    play->Frame();
    EXPECT_EQ(TopWindow(), "InGameMenu");
    EXPECT_EQ(play->Stage(), ecs::core::EGameStage::Pause);
    // The menu is no pop-up: the heads-up window under it is hidden.
    EXPECT_FALSE(buttons.GetGameObject().ActiveInHierarchy());

    auto& menu = Resolve<game::screens::hud::InGameMenuView>();
    ASSERT_NE(menu.ContinueButton(), nullptr);
    Tap(*menu.ContinueButton());
    play->Frame();
    EXPECT_EQ(TopWindow(), "GameHudWindow");
    EXPECT_EQ(play->Stage(), ecs::core::EGameStage::Play);
    EXPECT_TRUE(buttons.GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(log.Texts(engine::core::LogLevel::Error).empty());
}

// A press on the joystick area still walks the player: the buttons layer over the pad lets the
// touch through to it.
TEST_P(PlaySessionHud, ADragBesideTheButtonsStillWalksThePlayer) {
    play->Start();
    play->Frames(2);
    auto position = [this] {
        auto p = play->session->TraceMembers()["player"];
        return engine::core::Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    };
    const engine::core::Vector3 start = position();
    // Held, not released: a release would leap.
    play->Play("0 down 0.5 0.4\n1 drag 0.5 0.45\n2 drag 0.5 0.55\n30 drag 0.5 0.6\n");
    // A player the pad never heard stays where it stood.
    EXPECT_GT(engine::core::Vector3::Distance(position(), start), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlaySessionHud, ::testing::Values(TestLevel(), RealLevel()),
                         [](const auto& info) { return info.param.Scene; });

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
