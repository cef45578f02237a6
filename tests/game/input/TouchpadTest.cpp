// The touch pad on a real canvas and event system, and the swipe detector.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "game/ecs/core/PointerDownComponent.h"
#include "game/ecs/core/PointerDragComponent.h"
#include "game/ecs/core/PointerUpComponent.h"
#include "game/input/SwipeManager.h"
#include "game/input/TouchpadViewController.h"

namespace game::input {
namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::input::PointerEvent;
using engine::input::PointerPhase;
using namespace game::ecs::core;

// The fixture builds a pad under a canvas and gives the controller its view, but leaves Initialize
// and SetActive to the tests, because the behaviour before each of those calls is tested too.
class Touchpad : public ::testing::Test {
protected:
    static constexpr Vector2 SCREEN{400, 300};

    Touchpad()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          scenes(assets, registry) {
        auto& canvasObject = scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<engine::ui::canvas::Canvas>();
        canvasObject.AddComponent<engine::ui::canvas::GraphicRaycaster>();
        auto& pad = scene.CreateGameObject("Pad", &canvasObject.GetTransform());
        auto& rect = pad.AddComponent<engine::ui::canvas::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the pad over its parent, so the
        // pointer positions used in the tests land on it.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        // The alpha is zero, so the pad cannot be seen; the tests show that it receives pointer
        // events all the same.
        pad.AddComponent<engine::ui::canvas::Image>().SetColor({1, 1, 1, 0});
        view = &pad.AddComponent<TouchpadView>();
        events = &scene.CreateGameObject("Events").AddComponent<engine::ui::events::EventSystem>();
        controller = std::make_shared<TouchpadViewController>(world);
        controller->View = view->SelfRef<TouchpadView>();
    }
    void Frame(std::vector<PointerEvent> pointers) {
        // The clock moves on by 0.1 before each call, so successive frames get rising times, the
        // first one 0.1.
        events->Process(scenes, SCREEN, pointers, {}, time += 0.1f);
    }
    template <class C>
    std::vector<C> Taken() {
        // This reads the entities without removing them, so they pile up over the frames and a
        // count covers the whole test so far.
        auto set = world->GetFilter<engine::ecs::Inc<C>>();
        std::vector<C> out;
        for (std::int32_t i = 0; i < set.Count(); ++i)
            out.push_back(set.template Get<C>(i));
        return out;
    }

    // Members are built in this order: the database takes the registry, the scene manager takes
    // both, and the scene is made by the manager, so each must stay below what it uses.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& scene = scenes.CreateScene("Pad");
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    TouchpadView* view = nullptr;
    engine::ui::events::EventSystem* events = nullptr;
    std::shared_ptr<TouchpadViewController> controller;
    float time = 0;
};

TEST_F(Touchpad, AnEventBeforeTheControllerWiredThePadIsAnError) {
    // Initialize has not been called, so the view has nobody to report to. The exception must come
    // out through the event system's Process and not be swallowed on the way.
    EXPECT_THROW(Frame({{0, PointerPhase::Down, {50, 50}, {}}}), std::logic_error);
}

TEST_F(Touchpad, EachEventMakesAnEntityWithThePointersScreenPosition) {
    controller->Initialize();
    controller->SetActive(true);
    Frame({{0, PointerPhase::Down, {100, 80}, {}}});
    // Two drags of one pointer in the same frame must both survive, in order, and not be merged
    // into the last position.
    Frame({{0, PointerPhase::Drag, {130, 80}, {}}, {0, PointerPhase::Drag, {160, 90}, {}}});
    Frame({{0, PointerPhase::Up, {160, 90}, {}}});
    auto downs = Taken<PointerDownComponent>();
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Position, Vector2(100, 80));
    auto drags = Taken<PointerDragComponent>();
    ASSERT_EQ(drags.size(), 2u);
    // Drags store a three-part position with z at zero, while downs and ups store two parts.
    EXPECT_EQ(drags[0].Position, Vector3(130, 80, 0));
    EXPECT_EQ(drags[1].Position, Vector3(160, 90, 0));
    auto ups = Taken<PointerUpComponent>();
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].Position, Vector2(160, 90));
    EXPECT_EQ(world->EntityCount(), 4);  // one entity per event
}

TEST_F(Touchpad, BeforeThePadIsActivePressesAndReleasesAreIgnoredButDragsAreKept) {
    controller->Initialize();
    Frame({{0, PointerPhase::Down, {100, 80}, {}}});
    Frame({{0, PointerPhase::Drag, {150, 80}, {}}});
    Frame({{0, PointerPhase::Up, {150, 80}, {}}});
    EXPECT_TRUE(Taken<PointerDownComponent>().empty());
    EXPECT_TRUE(Taken<PointerUpComponent>().empty());
    // The press made no entity but the drag did, so a drag can exist with no down before it.
    EXPECT_EQ(Taken<PointerDragComponent>().size(), 1u);
}

TEST_F(Touchpad, TwoFingersAreRecordedAsOnePointer) {
    controller->Initialize();
    controller->SetActive(true);
    Frame({{0, PointerPhase::Down, {100, 80}, {}}, {1, PointerPhase::Down, {300, 200}, {}}});
    Frame({{1, PointerPhase::Up, {300, 200}, {}}, {0, PointerPhase::Up, {100, 80}, {}}});
    auto downs = Taken<PointerDownComponent>();
    auto ups = Taken<PointerUpComponent>();
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    // Finger 1 was lifted first, so its position comes first: the order follows the events and not
    // the pointer ids.
    EXPECT_EQ(ups[0].Position, Vector2(300, 200));
    EXPECT_EQ(ups[1].Position, Vector2(100, 80));
}

// The expected swipe is kept as a plain int so that -1 can stand beside the real values for no
// swipe at all.
struct SwipeCase {
    Vector2 from, to;
    int expected;  // -1: none
};

TEST(SwipeManager, ReportsLongStraightStrokesOfThePrimaryPointer) {
    // Up means growing y. The second stroke moves 20 across and 300 down, so its long axis decides
    // and it is Down. The last covers 250 on each axis, about 354 in all, so it is long enough and
    // fails only for its direction.
    const SwipeCase cases[] = {
        {{100, 100}, {100, 400}, int(Swipe::Up)},
        {{100, 400}, {120, 100}, int(Swipe::Down)},
        {{400, 100}, {100, 150}, int(Swipe::Left)},
        {{100, 100}, {400, 90}, int(Swipe::Right)},
        {{100, 100}, {100, 250}, -1},  // shorter than 200 pixels
        {{100, 100}, {350, 350}, -1},  // a diagonal is no swipe
    };
    for (const SwipeCase& c : cases) {
        // Each case gets a new manager, so no stroke or subscription carries over from the one
        // before.
        SwipeManager swipes;
        std::vector<int> seen;
        auto sub = swipes.onSwipeDetected().Subscribe([&](Swipe s) { seen.push_back(int(s)); });
        swipes.Process({{0, PointerPhase::Down, c.from, {}}});
        // The midpoint lies less than 200 pixels from the start in every case, 150 in the first,
        // so the full length is seen only at the release. The list must then hold exactly one
        // swipe.
        swipes.Process({{0, PointerPhase::Drag, (c.from + c.to) * 0.5f, {}}});
        swipes.Process({{0, PointerPhase::Up, c.to, {}}});
        sub.Dispose();
        if (c.expected < 0)
            EXPECT_TRUE(seen.empty()) << c.to.x << ", " << c.to.y;
        else
            EXPECT_EQ(seen, std::vector<int>{c.expected}) << c.to.x << ", " << c.to.y;
    }
}

TEST(SwipeManager, ASecondFingerDoesNotEndTheStroke) {
    SwipeManager swipes;
    std::vector<Swipe> seen;
    auto sub = swipes.onSwipeDetected().Subscribe([&](Swipe s) { seen.push_back(s); });
    swipes.Process(
        {{0, PointerPhase::Down, {100, 100}, {}}, {1, PointerPhase::Down, {50, 50}, {}}});
    // Finger 1 has moved 450 pixels straight up, which would be a swipe for the primary pointer.
    // It must neither report one nor end the stroke of finger 0, which later goes 400 to the
    // right.
    swipes.Process({{1, PointerPhase::Up, {50, 500}, {}}});
    EXPECT_TRUE(seen.empty());
    swipes.Process({{0, PointerPhase::Up, {500, 100}, {}}});
    EXPECT_EQ(seen, std::vector<Swipe>{Swipe::Right});
    sub.Dispose();
}

}  // namespace
}  // namespace game::input
