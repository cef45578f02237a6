// The keyboard and the game pad steering through the touch pad: which pointer entities each
// frame of the devices leaves for the movement system, and the menu buttons' handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/PointerDownComponent.h"
#include "game/ecs/core/PointerDragComponent.h"
#include "game/ecs/core/PointerUpComponent.h"
#include "game/input/DeviceControls.h"

namespace game::input {
namespace {

using engine::core::Vector2;
using engine::input::NavigationEvent;
using engine::input::NavigationKind;
using namespace game::ecs::core;

// The screen is twice as tall as it is wide, so the same limit gives twice as many pixels up as
// across, and swapped axes would fail the tests.
constexpr Vector2 SCREEN{400, 800};
// The finger goes down at (0.5, 0.25) of this screen: 200 200 in the lines below.
constexpr float L = DeviceControls::DEFAULT_MOVEMENT_LIMIT;  // the world has no player

// The fixture starts with both conditions for sending met: a stage entity set to Play and an
// active pad. A test takes one of them away to see the devices fall silent.
class Devices : public ::testing::Test {
protected:
    Devices() {
        stage = world->NewEntity();
        stage.Get<GameStageComponent>().Value = EGameStage::Play;
        touchpad->SetActive(true);
    }

    // One frame of the devices, then what the pass would see, as "down x y" lines; the pass
    // removes the pointer entities.
    std::vector<std::string> Frame(Vector2 walk, bool hold = false,
                                   std::vector<NavigationEvent> navigation = {}) {
        controls.Update(walk, hold, navigation, SCREEN);
        std::vector<std::string> seen;
        // Entities are collected here and destroyed only after the three filters are read, so none
        // vanishes from a filter while it is being walked.
        std::vector<engine::ecs::Entity> done;
        // Positions are rounded to whole pixels, so float noise in the limit or the origin cannot
        // break the string comparisons.
        auto text = [](const char* what, float x, float y) {
            return std::string(what) + " " + std::to_string(int(std::lround(x))) + " " +
                   std::to_string(int(std::lround(y)));
        };
        // The lines come out by kind, downs then drags then ups, whatever order the entities were
        // made in. Expected lists rely on this, and Frame cannot show which of them was created
        // first.
        auto downs = world->GetFilter<engine::ecs::Inc<PointerDownComponent>>();
        for (int i = 0; i < downs.Count(); ++i) {
            auto p = downs.Get<PointerDownComponent>(i).Position;
            seen.push_back(text("down", p.x, p.y));
            done.push_back(downs.GetEntity(i));
        }
        auto drags = world->GetFilter<engine::ecs::Inc<PointerDragComponent>>();
        for (int i = 0; i < drags.Count(); ++i) {
            auto p = drags.Get<PointerDragComponent>(i).Position;
            seen.push_back(text("drag", p.x, p.y));
            done.push_back(drags.GetEntity(i));
        }
        auto ups = world->GetFilter<engine::ecs::Inc<PointerUpComponent>>();
        for (int i = 0; i < ups.Count(); ++i) {
            auto p = ups.Get<PointerUpComponent>(i).Position;
            seen.push_back(text("up", p.x, p.y));
            done.push_back(ups.GetEntity(i));
        }
        // Without this the entities of one frame would be listed again in the next, and the checks
        // for an empty frame would fail.
        for (auto e : done)
            e.Destroy();
        return seen;
    }

    // Declaration order is construction order: the pad is built from the world, and the controls
    // from both, so these three cannot be rearranged freely.
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    std::shared_ptr<TouchpadViewController> touchpad =
        std::make_shared<TouchpadViewController>(world);
    DeviceControls controls{world, touchpad};
    engine::ecs::Entity stage;
};

using Lines = std::vector<std::string>;

TEST_F(Devices, WalkingPressesDragsAndLiftsAFingerOnThePad) {
    const int dx = int(std::lround(L * SCREEN.x));  // a full push: the limit, in pixels
    const int dy = int(std::lround(L * SCREEN.y));
    EXPECT_EQ(Frame({}), Lines{}) << "nothing held, nothing sent";
    EXPECT_EQ(Frame({1, 0}), (Lines{"down 200 200", "drag " + std::to_string(200 + dx) + " 200"}));
    EXPECT_EQ(Frame({1, 0}), Lines{}) << "held still: no drag, as a still finger";
    // The square root of 0.5 is about 0.707, so {d, d} has length 1, the same strength as {1, 0}.
    // The finger is already down, so the change of direction gives a single drag and no second
    // press.
    const float d = std::sqrt(0.5f);
    EXPECT_EQ(Frame({d, d}),
              (Lines{"drag " + std::to_string(200 + dx) + " " + std::to_string(200 + dy)}))
        << "a full diagonal reaches the limit on both axes";
    EXPECT_EQ(Frame({}), (Lines{"up " + std::to_string(200 + dx) + " " + std::to_string(200 + dy)}))
        << "letting go lifts the finger where it was";
    EXPECT_EQ(Frame({}), Lines{});
}

TEST_F(Devices, SpaceHoldsTheFingerDownUntilItComesUp) {
    const int dx = int(std::lround(L * SCREEN.x));
    EXPECT_EQ(Frame({-1, 0}, true),
              (Lines{"down 200 200", "drag " + std::to_string(200 - dx) + " 200"}));
    // The walk is zero here, as in the frame that lifts the finger in the test above, but the hold
    // keeps it down, so it drags back to the origin instead.
    EXPECT_EQ(Frame({}, true), (Lines{"drag 200 200"})) << "keys let go: back at the origin";
    EXPECT_EQ(Frame({}, true), Lines{});
    EXPECT_EQ(Frame({}, false), (Lines{"up 200 200"})) << "Space up: the leap";
    // The finger stays at the origin, so no drag follows the press.
    EXPECT_EQ(Frame({}, true), (Lines{"down 200 200"})) << "Space alone presses ...";
    EXPECT_EQ(Frame({}, false), (Lines{"up 200 200"})) << "... and taps";
}

TEST_F(Devices, NothingIsSentOutsidePlayOrBeforeThePadIsActive) {
    // The two conditions are broken one at a time: first an inactive pad during Play, then an
    // active pad during Pause.
    touchpad->SetActive(false);
    EXPECT_EQ(Frame({0, 1}), Lines{});
    touchpad->SetActive(true);
    stage.Get<GameStageComponent>().Value = EGameStage::Pause;
    EXPECT_EQ(Frame({0, 1}), Lines{});
    stage.Get<GameStageComponent>().Value = EGameStage::Play;
    const int dy = int(std::lround(L * SCREEN.y));
    // The blocked frames must leave no trace: the first frame with both conditions met sends a
    // full press and drag, as if the walk had just begun.
    EXPECT_EQ(Frame({0, 1}), (Lines{"down 200 200", "drag 200 " + std::to_string(200 + dy)}));
    // Paused while walking, keys let go during the pause: play resumes with the release.
    stage.Get<GameStageComponent>().Value = EGameStage::Pause;
    EXPECT_EQ(Frame({}), Lines{});
    // The release could not be sent during the pause, so the finger must still count as pressed.
    // That is what lets the next Play frame send the up, at the last dragged position.
    EXPECT_TRUE(controls.IsPressed());
    stage.Get<GameStageComponent>().Value = EGameStage::Play;
    EXPECT_EQ(Frame({}), (Lines{"up 200 " + std::to_string(200 + dy)}));
}

TEST(DeviceControlsReach, FullPushesReachTheLimitAndPartialOnesAShare) {
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* Name;
        Vector2 Walk;
        Vector2 Expected;  // in units of the limit
    };
    // The expectations agree with scaling the walk until its larger axis equals its length, capped
    // at 1. For {d, d} the length is 1 and the larger axis 0.707, giving {1, 1}; the half diagonal
    // has length 0.5 and gives 0.5 on both axes; {2, 0} is capped to {1, 0}.
    const Case cases[] = {
        {"none", {0, 0}, {0, 0}},
        {"full right", {1, 0}, {1, 0}},
        {"full down", {0, -1}, {0, -1}},
        {"full diagonal", {d, d}, {1, 1}},
        {"half right", {0.5f, 0}, {0.5f, 0}},
        {"half diagonal", {d * 0.5f, -d * 0.5f}, {0.5f, -0.5f}},
        {"over-long input is a full push", {2, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Vector2 r = DeviceControls::Reach(c.Walk, 0.05f);
        EXPECT_NEAR(r.x, c.Expected.x * 0.05f, 1e-6f);
        EXPECT_NEAR(r.y, c.Expected.y * 0.05f, 1e-6f);
    }
}

TEST_F(Devices, MenuButtonsGoToTheFirstHandlerThatTakesThem) {
    std::vector<std::string> calls;
    // This handler notes each call but takes only Menu; by returning false for Cancel it passes
    // that on to the second handler.
    auto first = controls.AddMenuHandler([&](NavigationKind k) {
        calls.push_back(std::string("first ") + (k == NavigationKind::Menu ? "menu" : "cancel"));
        return k == NavigationKind::Menu;
    });
    auto second = controls.AddMenuHandler([&](NavigationKind) {
        calls.push_back("second");
        return true;
    });
    // Move and Submit are sent along to show that they reach no menu handler: the expected calls
    // hold nothing for them.
    Frame({}, false,
          {{NavigationKind::Move, {0, 1}},
           {NavigationKind::Submit, {}},
           {NavigationKind::Menu, {}},
           {NavigationKind::Cancel, {}}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first menu", "first cancel", "second"}));

    calls.clear();
    // With the first handler gone, Menu must reach the second, which it could not do while the
    // first was taking it.
    first.Dispose();
    stage.Get<GameStageComponent>().Value = EGameStage::Pause;  // handled in any stage
    Frame({}, false, {{NavigationKind::Menu, {}}});
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    // The handlers capture the local list by reference while the controls belong to the fixture
    // and outlive this body, so both subscriptions are ended before the list goes.
    second.Dispose();
}

}  // namespace
}  // namespace game::input
