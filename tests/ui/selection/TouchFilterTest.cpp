// The touch filter of the canvas ray-caster and the manager that sets it, on a real canvas.
#include <gtest/gtest.h>

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "tests/ui/selection/SelectionScene.h"
#include "ui/selection/CustomGraphicRaycaster.h"
#include "ui/selection/UiFilterManager.h"

namespace ui::selection::testing {
namespace {

using engine::ui::canvas::GraphicRaycaster;
using engine::ui::canvas::RaycastResult;

// Four stacked images under one point; the later drawn is hit first.
struct Stack : SelectionScene {
    // The initialiser lambda runs while Stack is being constructed. Members are initialised in
    // declaration order, and both the ray-caster and the images hang on this canvas, so it must
    // stay declared above them.
    engine::scene::GameObject& canvas = [this]() -> engine::scene::GameObject& {
        auto& o = scene.CreateGameObject("Canvas");
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.AddComponent<engine::ui::canvas::Canvas>();
        return o;
    }();
    CustomGraphicRaycaster& raycaster = canvas.AddComponent<CustomGraphicRaycaster>();
    std::vector<engine::scene::GameObject*> images = {Image("A"), Image("B"), Image("C"),
                                                      Image("D")};

    engine::scene::GameObject* Image(const std::string& name) {
        auto& o = scene.CreateGameObject(name, &canvas.GetTransform());
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.AddComponent<engine::ui::canvas::Image>();
        return &o;
    }
    // Filters hold instance ids, not names or pointers, so the tests turn an index into an id
    // here: 0 is A at the bottom, 3 is D on top.
    int Id(int index) const { return images[index]->InstanceId(); }
    /// Names of the objects hit at the shared point, topmost first.
    std::vector<std::string> Hits() {
        std::vector<RaycastResult> hits;
        engine::ui::events::EventSystem::RaycastAll({&raycaster}, {0, 0}, hits);
        std::vector<std::string> names;
        for (const auto& h : hits)
            names.push_back(h.Object->Name());
        return names;
    }
};

TEST(TouchFilter, FiltersAccumulateUntilDroppedAndBlockAllWins) {
    Stack s;
    UiFilterManager manager(s.raycaster);
    const std::vector<std::string> all = {"D", "C", "B", "A"};
    EXPECT_EQ(s.Hits(), all);  // no filter: every hit stays

    manager.SetFilter({s.Id(0), s.Id(1)});
    // The manager adds to the filter already set. Ids 0 and 1 followed by 2 let A, B and C
    // through, and D, which is drawn on top, drops out of the hits.
    manager.SetFilter({s.Id(2)});
    EXPECT_EQ(s.Hits(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(s.raycaster.Filter(), (std::vector<int>{s.Id(0), s.Id(1), s.Id(2)}));

    s.raycaster.SetBlockAll(true);
    EXPECT_TRUE(s.Hits().empty());
    // A's id is in the filter at this point, yet it is refused: blocking outranks the filter.
    EXPECT_FALSE(s.raycaster.Accepts(s.Id(0)));
    s.raycaster.SetBlockAll(false);

    // One drop clears what both SetFilter calls gathered, so D is hit again.
    manager.DropFilter();
    EXPECT_EQ(s.Hits(), all);
    s.raycaster.SetBlockAll(true);
    EXPECT_TRUE(s.Hits().empty());  // blocking needs no filter
}

TEST(TouchFilter, AFilteredOutButtonGetsNoTapThroughTheEventSystem) {
    Stack s;
    auto& button = s.images[3]->AddComponent<controls::CustomButton>();
    int clicks = 0;
    s.subs.Add(button.onClick().AddListener([&] { ++clicks; }));
    const auto tap = [&] {
        using engine::input::PointerEvent;
        using engine::input::PointerPhase;
        std::vector<GraphicRaycaster*> casters = {&s.raycaster};
        // A tap is a press and a release of pointer 0 at the same point, passed in two separate
        // calls.
        s.events.Process(casters, {PointerEvent{0, PointerPhase::Down, {0, 0}, {}}}, {});
        s.events.Process(casters, {PointerEvent{0, PointerPhase::Up, {0, 0}, {}}}, {});
    };
    tap();
    EXPECT_EQ(clicks, 1);

    // The button sits on D, which this filter leaves out. The tap falls through to A, which has no
    // button, so the count stays at 1.
    s.raycaster.SetFilter(std::vector<int>{s.Id(0)});  // only the image at the bottom
    tap();
    EXPECT_EQ(clicks, 1);

    s.raycaster.SetFilter(std::vector<int>{s.Id(3)});
    tap();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace ui::selection::testing
