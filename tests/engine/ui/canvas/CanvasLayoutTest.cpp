/*
 * Checks where the canvas puts its elements: rectangles computed from anchors, pivot, position and
 * size, the scale chosen for a screen, and hit tests on rotated elements. The fixture supplies a
 * root canvas and a helper that adds configured children. A typical test sets properties, calls
 * Layout with a screen size and only then reads world bounds, because Layout is what brings the
 * placement up to date. One test runs a series of changes and compares the canvas's kept element
 * list with a full walk. The overlap test needs no scene at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui::canvas {
namespace {

using core::Vector2;

class CanvasLayout : public ::testing::Test {
protected:
    CanvasLayout()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        root = &scene.CreateGameObject("Canvas");
        canvas = &root->AddComponent<Canvas>();
    }
    // All five layout properties are set, so an expected rectangle does not depend on defaults.
    // Nothing is laid out here: the caller runs Layout on the canvas before reading the element's
    // bounds.
    RectTransform& Child(scene::GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 position, Vector2 sizeDelta) {
        auto& o = scene.CreateGameObject("Child", &parent.GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(sizeDelta);
        return rt;
    }
    static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.X, x, 1e-3f);
        EXPECT_NEAR(r.Y, y, 1e-3f);
        EXPECT_NEAR(r.Width, w, 1e-3f);
        EXPECT_NEAR(r.Height, h, 1e-3f);
    }

    // The order of declaration is the order of construction: assets takes registry, manager takes
    // both, and scene is created through manager. The constructor body then adds the canvas to
    // that scene.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene& scene = manager.CreateScene("Ui");
    scene::GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect screen;  // expected bounds on a 400 x 300 screen, scale 1
};

// Sharing an edge is no overlap (a box set beside another does not cover it); any shared area,
// a box inside another included, is.
TEST(RectOverlaps, SharedAreaOverlapsAndATouchingEdgeDoesNot) {
    // The box spans x 100..150 and y 100..140, so a neighbour starting at x = 150 or y = 140
    // shares only an edge.
    const Rect box{100, 100, 50, 40};
    const struct {
        const char* name;
        Rect other;
        bool overlaps;
    } cases[] = {
        {"apart to the right", {200, 100, 10, 10}, false},
        {"touching the right edge", {150, 110, 10, 10}, false},
        {"touching the top edge", {110, 140, 10, 10}, false},
        {"across the left edge", {95, 110, 10, 10}, true},
        {"across the bottom edge", {110, 95, 10, 10}, true},
        {"inside", {110, 110, 5, 5}, true},
        {"around it", {0, 0, 400, 300}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.Overlaps(c.other), c.overlaps) << c.name;
        // Overlap has to be symmetric, so each pair is also asked in reverse. That turns the case
        // inside into a second check of containment.
        EXPECT_EQ(c.other.Overlaps(box), c.overlaps) << c.name << ", the other way";
    }
}

TEST_F(CanvasLayout, AnchorsPivotPositionAndSizeDeltaPlaceTheRectangleOnScreen) {
    // The size is the span between the anchors plus sizeDelta, and the pivot is the point that
    // position moves. Stretched with an inset: 400 - 20 = 380 by 300 - 40 = 260, centred, starts
    // at (10, 20). Top-right corner: the pivot lands on (390, 290), and a 60 x 30 box hanging from
    // it starts at (330, 260).
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {150, 125, 100, 50}},
        {"offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, -10},
         {100, 50},
         {170, 115, 100, 50}},
        {"stretched with an inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 380, 260}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 30}, {330, 260, 60, 30}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40}, {0, 5, 400, 40}},
        {"pivot at the left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {100, 50},
         {200, 125, 100, 50}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt =
            Child(*root, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        canvas->Layout({400, 300});
        Rect r = rt.WorldBounds();
        ExpectRect(r, c.screen.X, c.screen.Y, c.screen.Width, c.screen.Height);
        auto corners = rt.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
        EXPECT_NEAR(corners[0].x, r.X, 1e-3f);
        EXPECT_NEAR(corners[1].y, r.Y + r.Height, 1e-3f);
        EXPECT_NEAR(corners[2].x, r.X + r.Width, 1e-3f);
        EXPECT_NEAR(corners[3].y, r.Y, 1e-3f);
        // Children are not removed between cases. Switching each one off leaves only the current
        // case active.
        rt.GetGameObject().SetActive(false);
    }
}

TEST_F(CanvasLayout, NestedElementsLayOutAgainstTheirParentAndFollowItsChanges) {
    // The panel is 400 - 200 by 300 - 100, so it covers x 100..300 and y 50..250. The bar hangs
    // from its top edge, 20 high, and starts at y = 230.
    RectTransform& panel = Child(*root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -100});
    RectTransform& bar = Child(panel.GetGameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20});
    canvas->Layout({400, 300});
    ExpectRect(bar.WorldBounds(), 100, 230, 200, 20);
    // Only the panel is touched. It grows to 300 wide from x = 50 while its top stays at 250, and
    // the bar must follow without a change of its own.
    panel.SetSizeDelta({-100, -100});
    canvas->Layout({400, 300});
    ExpectRect(bar.WorldBounds(), 50, 230, 300, 20);

    // Laying out again with nothing changed is no change a watcher would see.
    int canvasVersion = root->GetComponent<RectTransform>()->Version();
    int barVersion = bar.Version();
    canvas->Layout({400, 300});
    EXPECT_EQ(root->GetComponent<RectTransform>()->Version(), canvasVersion);
    EXPECT_EQ(bar.Version(), barVersion);
    canvas->Layout({500, 300});
    EXPECT_GT(root->GetComponent<RectTransform>()->Version(), canvasVersion);
    // Returns to the first screen size so that the panel is 300 wide again, which the next numbers
    // rely on.
    canvas->Layout({400, 300});

    bar.SetSizeWithCurrentAnchors(Axis::Horizontal, 120);  // stretched: sizeDelta absorbs it
    // The parent supplies 300 through the stretched anchors, so a width of 120 needs 120 - 300 =
    // -180.
    EXPECT_NEAR(bar.SizeDelta().x, -180, 1e-3f);
    EXPECT_NEAR(bar.GetRect().Width, 120, 1e-3f);
}

// The canvas keeps the list of elements it lays out between frames. After each change below
// it must place every element exactly where a full walk of the hierarchy places it, and each
// change must give the layout something to do (move an element, or put back what was moved),
// so the equality means something.
TEST_F(CanvasLayout, TheKeptElementsFollowEveryChangeOfTheHierarchy) {
    RectTransform& panel = Child(*root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -100});
    RectTransform& bar = Child(panel.GetGameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20});
    scene::GameObject& plain = scene.CreateGameObject("Plain", &panel.GetTransform());
    // This element sits below an object that has no RectTransform, so the list must reach through
    // plain objects.
    Child(plain, {1, 1}, {1, 1}, {1, 1}, {-3, -4}, {10, 10});
    scene::GameObject* extra = nullptr;
    const Vector2 screen{400, 300};

    // Every transform under the canvas with its local position, depth first.
    auto placements = [&] {
        // The instance id is stored with the position, so an added, removed or reordered object
        // makes the lists differ even where positions agree.
        std::vector<std::pair<int, core::Vector3>> out;
        root->VisitDepthFirst(true, [&](const scene::GameObject& o) {
            out.emplace_back(o.InstanceId(), o.GetTransform().LocalPosition());
            return true;
        });
        return out;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The steps run in order on one hierarchy. Destroying Plain's RectTransform needs the step
    // that added it, and replacing the extra element needs the step that created it.
    const std::vector<Change> changes = {
        {"a tween writes an element's position",
         [&] {
             // This writes the transform behind the layout's back. The next Layout must put the
             // bar back where it was, so the outcome equals the state before the change and
             // differs only from the state right after it.
             bar.GetTransform().SetLocalPosition({7, 9, 0});
         }},
        {"an element's size changes",
         [&] {
             panel.SetSizeDelta({-100, -60});
         }},
        {"an element is added",
         [&] {
             extra = &Child(panel.GetGameObject(), {0, 0}, {0, 0}, {0, 0}, {11, 12}, {5, 5})
                          .GetGameObject();
         }},
        {"an element moves to another parent",
         [&] { bar.GetTransform().SetParent(&root->GetTransform(), false); }},
        {"a plain object gains a RectTransform",
         [&] {
             auto& rt = plain.AddComponent<RectTransform>();
             rt.SetAnchoredPosition({21, 22});
         }},
        {"an element's RectTransform is destroyed",
         [&] {
             scene::Destroy(*plain.GetComponent<RectTransform>());
             manager.EndOfFrame();
         }},
        {"an element is destroyed and another added in its place",
         [&] {
             // One element goes and one comes, so the number of elements ends up the same.
             // Noticing a changed count would not be enough to catch this step.
             scene::Destroy(*extra);
             manager.EndOfFrame();
             extra = &Child(panel.GetGameObject(), {1, 0}, {1, 0}, {1, 0}, {-5, 6}, {5, 5})
                          .GetGameObject();
         }},
        {"the screen changes", [&] {}},
    };
    // The first layout fills the kept list, so even the first change meets a list made earlier.
    canvas->Layout(screen);
    Vector2 size = screen;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto before = placements();
        change.apply();
        // The screen size is not part of the hierarchy, so this step is applied here and its
        // function is empty. It is found by its text, which must stay equal to the name in the
        // table.
        if (std::string(change.name) == "the screen changes")
            size = {480, 320};
        const auto changed = placements();
        canvas->Layout(size);
        const auto kept = placements();
        // Runs the full walk on top of the kept result. If the kept list placed everything
        // correctly, this moves nothing and the placements stay equal.
        root->GetComponent<RectTransform>()->LayoutHierarchy();
        EXPECT_EQ(kept, placements());
        // A step counts if Layout ended somewhere new or had to undo what the step wrote. If
        // neither holds, the equality above proves nothing.
        EXPECT_TRUE(kept != before || kept != changed);
    }
}

struct ScaleCase {
    const char* name;
    ScaleMode mode;
    Vector2 screen;
    float match;
    float expected;
};

TEST_F(CanvasLayout, TheScalerBlendsWidthAndHeightRatiosInLogSpace) {
    // The blend averages the logarithms of the two ratios. For 1080 x 960 the width ratio is 1 and
    // the height ratio 0.5, so halfway gives the square root of 0.5, about 0.707, where a plain
    // average would give 0.75. A window of size zero has no usable logarithm and falls back to 1.
    const ScaleCase cases[] = {
        {"reference phone", ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, 1.0f},
        {"half size", ScaleMode::ScaleWithScreenSize, {540, 960}, 0.5f, 0.5f},
        {"landscape window, halfway",
         ScaleMode::ScaleWithScreenSize,
         {1080, 960},
         0.5f,
         std::sqrt(0.5f)},
        {"landscape window, by width", ScaleMode::ScaleWithScreenSize, {1080, 960}, 0.0f, 1.0f},
        {"landscape window, by height", ScaleMode::ScaleWithScreenSize, {1080, 960}, 1.0f, 0.5f},
        {"zero-size window", ScaleMode::ScaleWithScreenSize, {0, 0}, 0.5f, 1.0f},
        {"constant", ScaleMode::ConstantPixelSize, {540, 960}, 0.5f, 2.0f},
    };
    auto& scaler = root->AddComponent<CanvasScaler>();
    // Set for every case, but only the constant mode uses it; the half size case still expects
    // 0.5.
    scaler.SetScaleFactor(2.0f);
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        scaler.SetUiScaleMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScale(c.screen), c.expected, 1e-5f);
    }
}

TEST_F(CanvasLayout, ExpandFitsTheReferenceOnEveryScreenAndShrinkFillsIt) {
    struct Case {
        const char* Name;
        Vector2 Screen;
        float Expand;  // the smaller of the width and height ratios to 540 x 960
        float Shrink;  // the larger
    };
    // For 1280 x 720 the ratios are 1280 / 540 = 2.37 and 720 / 960 = 0.75. Expand takes 0.75 and
    // Shrink takes 2.37.
    const Case cases[] = {
        {"the reference", {540, 960}, 1.0f, 1.0f},
        {"same shape, twice", {1080, 1920}, 2.0f, 2.0f},
        {"taller phone: the width decides", {1440, 3200}, 1440.0f / 540, 3200.0f / 960},
        {"landscape: the height decides", {1280, 720}, 0.75f, 1280.0f / 540},
        {"wide landscape", {2000, 900}, 0.9375f, 2000.0f / 540},
    };
    auto& scaler = root->AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({540, 960});
    scaler.SetMatchWidthOrHeight(0.0f);  // ignored by both modes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        scaler.SetScreenMatchMode(ScreenMatchMode::Expand);
        EXPECT_NEAR(scaler.ComputeScale(c.Screen), c.Expand, 1e-4f);
        // The whole reference rectangle fits: the canvas is at least as large in units.
        canvas->Layout(c.Screen);
        // The size in canvas units is the screen divided by the scale. With Expand, 1280 x 720 at
        // 0.75 becomes about 1707 x 960, which holds the whole 540 x 960 reference.
        Rect units = root->GetComponent<RectTransform>()->GetRect();
        EXPECT_GE(units.Width, 540.0f - 1e-2f);
        EXPECT_GE(units.Height, 960.0f - 1e-2f);
        scaler.SetScreenMatchMode(ScreenMatchMode::Shrink);
        EXPECT_NEAR(scaler.ComputeScale(c.Screen), c.Shrink, 1e-4f);
    }
}

TEST_F(CanvasLayout, AScaledCanvasStillCoversTheScreenAndScalesFixedSizes) {
    auto& scaler = root->AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080, 1920});
    RectTransform& full = Child(*root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The button is anchored to the middle of the bottom edge. At scale 0.5 its 400 x 200 units
    // become 200 x 100 pixels, raised by 50, and its left edge is at 270 - 100 = 170.
    RectTransform& button = Child(*root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 200});
    canvas->Layout({540, 960});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    ExpectRect(full.WorldBounds(), 0, 0, 540, 960);
    ExpectRect(button.WorldBounds(), 170, 50, 200, 100);  // canvas units halved into pixels
    EXPECT_NEAR(full.GetRect().Width, 1080, 1e-3f);       // while the layout stays in units
}

TEST_F(CanvasLayout, ARotatedElementIsHitWhereItIsDrawn) {
    RectTransform& bar = Child(*root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
    // After a quarter turn the 200 x 20 bar covers x 190..210 and y 50..250 around the centre
    // (200, 150).
    bar.GetTransform().SetLocalRotation(core::Quaternion::Euler(0, 0, 90));
    canvas->Layout({400, 300});
    EXPECT_TRUE(bar.ContainsWorldPoint({200, 240}));   // along the turned length
    EXPECT_FALSE(bar.ContainsWorldPoint({280, 150}));  // where it would be unturned
    Vector2 local;
    ASSERT_TRUE(bar.ScreenPointToLocalPoint({200, 240}, local));
    // The point lies 240 - 150 = 90 along the bar's own length. The sign depends on the direction
    // of the turn, so only the distance is checked.
    EXPECT_NEAR(std::abs(local.x), 90, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);

    // Tilted back by 60 degrees it is half as tall on screen; turned edge-on it has no point.
    bar.GetTransform().SetLocalRotation(core::Quaternion::Euler(60, 0, 0));
    canvas->Layout({400, 300});
    // The cosine of 60 degrees is 0.5, so the height of 20 shrinks to 10 and the bar covers y
    // 145..155. The two points lie one pixel either side of its top edge.
    EXPECT_TRUE(bar.ContainsWorldPoint({200, 154}));
    EXPECT_FALSE(bar.ContainsWorldPoint({200, 156}));
    bar.GetTransform().SetLocalRotation(core::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(bar.ScreenPointToLocalPoint({200, 150}, local));
    EXPECT_FALSE(bar.ContainsWorldPoint({200, 150}));
}

}  // namespace
}  // namespace engine::ui::canvas
