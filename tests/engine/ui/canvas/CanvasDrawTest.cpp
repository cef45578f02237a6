/*
 * Checks what the canvas UI hands to the renderer: the order of the quads, their pixel and texture
 * rectangles, colours, alpha and glyph placement. The fixture owns a scene with one root canvas;
 * the tests add graphics below it, build the draw context and read the quads back. Several tests
 * change the scene and build again, since lists kept from one build to the next must follow such
 * changes. Two of them compare a kept list with one gathered afresh. Font loading and UTF-8
 * decoding are tested directly, without a build.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UiDrawContext.h"

namespace engine::ui::canvas {
namespace {

using core::Color;
using core::Vector2;
namespace fs = std::filesystem;

// In pixels, with y growing upwards. The centre is (200, 150), so a centred 100 x 50 element
// covers x 150..250 and y 125..175.
constexpr Vector2 SCREEN{400, 300};

class CanvasDraw : public ::testing::Test {
protected:
    // The process id in the directory name keeps test processes that run side by side from sharing
    // sprites. The context gets only the path here; the directory itself is made in the body,
    // before a test can build.
    CanvasDraw()
        : assets(fs::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry),
          spriteDir(fs::temp_directory_path() / ("ballast-ui-" + std::to_string(::getpid()))),
          context(spriteDir.string()) {
        fs::create_directories(spriteDir);
        // 10 x 10 sprite with 2-pixel borders.
        render::WritePng(render::Image(10, 10, Color::White()), (spriteDir / "panel.png").string());
        root = &scene.CreateGameObject("Canvas");
        root->AddComponent<Canvas>();
    }
    // The body runs before the members are destroyed, so spriteDir still holds its path. The next
    // test in this process uses the same directory name and finds no leftovers.
    ~CanvasDraw() override { fs::remove_all(spriteDir); }

    // Without a parent the element goes under the root canvas. The centre is an offset from the
    // middle of the parent, as the default anchors and pivot place it: {0, 0} with a size of {100,
    // 50} ends up at (150, 125) on the test screen. The graphic is returned, and its object is
    // reached through GetGameObject.
    template <class G = Image>
    G& Element(const std::string& name, Vector2 centre, Vector2 size,
               scene::GameObject* parent = nullptr, Color color = Color::White()) {
        auto& o = scene.CreateGameObject(name, &(parent ? parent : root)->GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        auto& g = o.AddComponent<G>();
        g.SetColor(color);
        return g;
    }
    // The reference leads to the context's own list, which belongs to the latest build. Tests that
    // hold on to a result store it in a plain auto variable, which copies the vector.
    const std::vector<render::ScreenQuad>& Build() {
        context.Build(manager, SCREEN);
        return context.Quads();
    }
    static void ExpectRect(const render::Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.X, x, 1e-3f);
        EXPECT_NEAR(r.Y, y, 1e-3f);
        EXPECT_NEAR(r.Width, w, 1e-3f);
        EXPECT_NEAR(r.Height, h, 1e-3f);
    }

    // Members are constructed in this order: assets needs registry, manager needs both, scene is
    // created by manager, and context reads spriteDir. Reordering the declarations would let one
    // of them use another before it exists.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene& scene = manager.CreateScene("Ui");
    fs::path spriteDir;
    UiDrawContext context;
    scene::GameObject* root = nullptr;
};

TEST_F(CanvasDraw, GraphicsDrawInSiblingOrderAndOverrideSortingCanvasesByTheirOrder) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    // Popup is created before Back, so it is the first sibling. Only its sorting order of 3 puts
    // red after green and blue.
    auto& popup = scene.CreateGameObject("Popup", &root->GetTransform());
    popup.AddComponent<RectTransform>();
    auto& popupCanvas = popup.AddComponent<Canvas>();
    popupCanvas.SetOverrideSorting(true);
    popupCanvas.SetSortingOrder(3);
    Element("PopupBack", {0, 0}, {10, 10}, &popup, red);
    auto& back = Element("Back", {0, 0}, {10, 10}, nullptr, green);
    Element("Front", {0, 0}, {10, 10}, &back.GetGameObject(), blue);  // children after parents
    // One graphic is off through its object and the next through the component itself, so five
    // graphics give three quads.
    Element("Hidden", {0, 0}, {10, 10}, nullptr, grey).GetGameObject().SetActive(false);
    Element("Off", {0, 0}, {10, 10}, nullptr, grey).SetEnabled(false);

    auto quads = Build();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].Color, green);
    EXPECT_EQ(quads[1].Color, blue);
    EXPECT_EQ(quads[2].Color, red);  // order 3 over the root's 0

    popupCanvas.SetSortingOrder(-1);
    quads = Build();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].Color, red);
    // Without override sorting a nested canvas draws in hierarchy order.
    popupCanvas.SetOverrideSorting(false);
    quads = Build();
    // Popup is still the first sibling and its order of -1 no longer counts, so red comes first by
    // hierarchy alone.
    EXPECT_EQ(quads[0].Color, red);
    EXPECT_EQ(quads[1].Color, green);
}

TEST_F(CanvasDraw, RootCanvasesComeInSceneOrderWhateverOrderTheyWereEnabledIn) {
    // The kept list, asked before every change, must always answer as a fresh search.
    KeptRootCanvases kept;
    // Each call asks both the fresh search and the kept list, which also leaves the kept list
    // holding the state just before the next change. The check is an EXPECT because a fatal ASSERT
    // can't be used in a lambda that returns a value.
    auto names = [&] {
        std::vector<std::string> out, fromKept;
        for (Canvas* c : Canvas::RootCanvases(manager))
            out.push_back(c->Name());
        for (Canvas* c : kept.Get(manager))
            fromKept.push_back(c->Name());
        EXPECT_EQ(fromKept, out);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Canvas"}));
    // The scene order outranks the order of enabling: Late is enabled before Early, yet it is
    // listed last because its scene was created second.
    scene::Scene& second = manager.CreateScene("Second");
    auto& late = second.CreateGameObject("Late");  // enabled before the next two
    late.AddComponent<Canvas>();
    auto& early = scene.CreateGameObject("Early");
    early.AddComponent<Canvas>();
    early.GetTransform().SetSiblingIndex(0);  // before the fixture's canvas in its scene
    auto& nested = scene.CreateGameObject("Nested", &root->GetTransform());
    nested.AddComponent<Canvas>();
    EXPECT_EQ(names(), (std::vector<std::string>{"Early", "Canvas", "Late"}));
    early.GetTransform().SetAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"Canvas", "Early", "Late"}));
    early.GetTransform().SetAsFirstSibling();
    // A nested canvas is a root while the canvas above is off; inactive ones are no roots.
    root->GetComponent<Canvas>()->SetEnabled(false);
    early.SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Nested", "Late"}));
    // The object goes away in two steps, the request and then the end of the frame, so both must
    // come before the list is read again.
    manager.RequestDestroy(late);
    manager.EndOfFrame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Nested"}));
    // Without a parent Nested is a root in its own right, so it stays listed although the canvas
    // that used to be above it is on again. Early is still inactive and stays out.
    nested.GetTransform().SetParent(nullptr);
    root->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Canvas", "Nested"}));
}

TEST_F(CanvasDraw, ObjectsWalkedBeforeAreSeenAfreshWhenTheirComponentsChange) {
    auto& panel = Element("Panel", {0, 0}, {100, 100}, nullptr, {1, 0, 0, 1});
    auto& holder = scene.CreateGameObject("Holder", &root->GetTransform());
    holder.AddComponent<RectTransform>();
    // This build visits Holder while it has no graphic, so the next one has to notice that an
    // object it already knows has gained components.
    ASSERT_EQ(Build().size(), 1u);

    holder.AddComponent<Image>().SetColor({0, 0, 1, 1});  // a graphic where there was none
    holder.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto quads = Build();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].Color, Color(0, 0, 1, 0.5f));

    // What is destroyed is the Image component, not the Panel object. Holder's quad then moves
    // from index 1 to index 0.
    manager.RequestDestroy(panel);
    manager.EndOfFrame();
    quads = Build();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Color, Color(0, 0, 1, 0.5f));
}

// The draw order keeps its walk of each canvas between frames. After each change below it
// must give exactly the entries a fresh walk of the hierarchy gives, and each change must
// change them, so the equality means something.
TEST_F(CanvasDraw, TheKeptWalkFollowsEveryChangeOfTheCanvas) {
    auto& panel = Element("Panel", {0, 0}, {100, 100});
    auto& bar = Element("Bar", {0, 10}, {50, 10}, &panel.GetGameObject());
    auto& plain = scene.CreateGameObject("Plain", &root->GetTransform());
    auto& inner = Element("Inner", {5, 5}, {10, 10}, &plain);
    auto& nested = scene.CreateGameObject("Nested", &root->GetTransform());
    Element("Badge", {20, 20}, {5, 5}, &nested);
    Image* added = nullptr;
    Canvas& canvas = *root->GetComponent<Canvas>();

    // The reference answer: the canvas is walked from depth 0 into an empty list and sorted, with
    // nothing carried over from earlier calls.
    auto fresh = [&] {
        std::vector<GraphicEntry> out;
        int depth = 0;
        canvas.CollectGraphics(out, depth);
        SortForDrawing(out);
        return out;
    };
    // What a draw and a raycast read of an entry (Depth is the place in the order).
    auto seen = [](const std::vector<GraphicEntry>& entries) {
        // The tuples compare field by field, and the pointers in them serve as identities only.
        // They are not followed, so a list taken before a graphic was destroyed can still be
        // compared.
        std::vector<std::tuple<const Graphic*, int, float, bool, const GraphicRaycaster*>> out;
        for (const GraphicEntry& e : entries)
            out.emplace_back(e.Target, e.SortingOrder, e.Alpha, e.BlocksRaycasts, e.Raycaster);
        return out;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The steps build on each other and can't be reordered freely: the alpha change needs the
    // group added just before it, and Inner has to leave Plain before Plain is destroyed.
    const std::vector<Change> changes = {
        {"an object is deactivated", [&] { panel.GetGameObject().SetActive(false); }},
        {"and activated again", [&] { panel.GetGameObject().SetActive(true); }},
        {"a graphic is disabled", [&] { bar.SetEnabled(false); }},
        {"siblings change places", [&] { plain.GetTransform().SetAsFirstSibling(); }},
        {"a graphic is added",
         [&] {
             added = &Element("Added", {0, 0}, {1, 1}, &plain);
         }},
        {"a group fades a subtree", [&] { plain.AddComponent<CanvasGroup>().SetAlpha(0.5f); }},
        {"its alpha changes", [&] { plain.GetComponent<CanvasGroup>()->SetAlpha(0.25f); }},
        {"a graphic moves to another parent",
         [&] { inner.GetTransform().SetParent(&root->GetTransform()); }},
        {"a nested canvas sorts on its own",
         [&] {
             // The order of -1 moves Badge ahead of the root canvas's graphics, so the sequence
             // changes although no graphic is added or removed.
             auto& c = nested.AddComponent<Canvas>();
             c.SetOverrideSorting(true);
             c.SetSortingOrder(-1);
         }},
        {"an object without parts is destroyed with its graphics",
         [&] {
             // Plain has no graphic of its own, but Added goes with it, so the entries lose one.
             manager.RequestDestroy(plain);
             manager.EndOfFrame();
         }},
        {"a raycaster is added", [&] { root->AddComponent<GraphicRaycaster>(); }},
    };
    // One DrawOrder lives through all the steps. Creating it inside the loop would make every
    // build a first one and leave no kept walk to test.
    DrawOrder order;
    order.Build({&canvas});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto before = seen(order.Entries());
        change.apply();
        order.Build({&canvas});
        EXPECT_EQ(seen(order.Entries()), seen(fresh()));
        EXPECT_NE(seen(order.Entries()), before);
    }
    // This shows that the step that adds a graphic has run. Only the pointer is tested, since its
    // target went away with Plain.
    EXPECT_NE(added, nullptr);
}

TEST_F(CanvasDraw, CanvasGroupsMultiplyTheirAlphaDownTheHierarchyUnlessOneIgnoresItsParents) {
    auto& panel = Element("Panel", {0, 0}, {100, 100});
    panel.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // The graphic's own alpha is a further factor: 0.8 from the colour times 0.5 from each of the
    // two groups gives 0.2.
    auto& inner = Element("Inner", {0, 0}, {50, 50}, &panel.GetGameObject(), {1, 1, 1, 0.8f});
    auto& innerGroup = inner.GetGameObject().AddComponent<CanvasGroup>();
    innerGroup.SetAlpha(0.5f);
    auto quads = Build();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].Color.a, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].Color.a, 0.8f * 0.25f);

    // The panel's group drops out of the product, leaving 0.8 * 0.5 = 0.4.
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(Build()[1].Color.a, 0.8f * 0.5f);
    innerGroup.SetAlpha(0.0f);
    EXPECT_EQ(Build().size(), 1u);  // fully transparent graphics are not drawn
}

// The texture rectangle is cut together with the pixels, so a fill uncovers the picture and does
// not squeeze it. A quarter from the right is 100 * 0.25 = 25 pixels wide, starts at 250 - 25 =
// 225 and samples from u = 0.75.
TEST_F(CanvasDraw, FilledImagesShowTheirFillAmountFromTheOrigin) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        render::Rect pixels, uv;
    };
    // The image covers x 150..250, y 125..175.
    const Case cases[] = {
        {"half from the left",
         FillMethod::Horizontal,
         0,
         0.5f,
         {150, 125, 50, 50},
         {0, 0, 0.5f, 1}},
        {"quarter from the right",
         FillMethod::Horizontal,
         1,
         0.25f,
         {225, 125, 25, 50},
         {0.75f, 0, 0.25f, 1}},
        {"most from the bottom",
         FillMethod::Vertical,
         0,
         0.8f,
         {150, 125, 100, 40},
         {0, 0, 1, 0.8f}},
        {"full", FillMethod::Vertical, 1, 1.0f, {150, 125, 100, 50}, {0, 0, 1, 1}},
    };
    // The same image serves all cases, so each one sets method, origin and amount, and nothing is
    // left over from the case before.
    Image& bar = Element("Bar", {0, 0}, {100, 50});
    bar.SetType(ImageType::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.SetFillMethod(c.method);
        bar.SetFillOrigin(c.origin);
        bar.SetFillAmount(c.amount);
        auto quads = Build();
        ASSERT_EQ(quads.size(), 1u);
        ExpectRect(quads[0].Pixels, c.pixels.X, c.pixels.Y, c.pixels.Width, c.pixels.Height);
        ExpectRect(quads[0].Uv, c.uv.X, c.uv.Y, c.uv.Width, c.uv.Height);
    }
    bar.SetFillAmount(-0.5f);  // clamped to empty: nothing drawn
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.0f);
    EXPECT_TRUE(Build().empty());
}

TEST_F(CanvasDraw, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
    Image& panel = Element("Panel", {0, 0}, {100, 50});
    panel.SetSprite("panel.png");
    panel.SetType(ImageType::Sliced);
    // A 2-pixel border on the 10-pixel sprite is 0.2 of the texture. On screen the borders keep
    // their 2 pixels, which leaves 100 - 4 = 96 by 50 - 4 = 46 for the middle.
    panel.SetBorder({2, 2}, {2, 2});
    auto quads = Build();
    ASSERT_EQ(quads.size(), 9u);
    ASSERT_NE(quads[0].Texture, nullptr);
    ExpectRect(quads[0].Pixels, 150, 125, 2, 2);  // bottom-left corner at its own size
    ExpectRect(quads[0].Uv, 0, 0, 0.2f, 0.2f);
    ExpectRect(quads[4].Pixels, 152, 127, 96, 46);  // the stretched middle
    ExpectRect(quads[4].Uv, 0.2f, 0.2f, 0.6f, 0.6f);
    ExpectRect(quads[8].Pixels, 248, 173, 2, 2);  // top-right corner

    // Borders that do not fit shrink together.
    panel.GetRectTransform()->SetSizeDelta({2, 50});
    // Borders of 2 + 2 pixels in a width of 2 are scaled by 2 / 4, so each becomes 1 pixel wide.
    // The middle column has no width left, and its three quads drop out of the nine.
    quads = Build();
    ASSERT_EQ(quads.size(), 6u);  // the empty middle column is skipped
    EXPECT_NEAR(quads[0].Pixels.Width, 1.0f, 1e-4f);
}

TEST_F(CanvasDraw, ASpriteThatCannotBeReadIsReportedOnceAndTheImageDrawsPlain) {
    core::LogCapture log;
    Image& icon = Element("Icon", {0, 0}, {20, 20});
    icon.SetSprite("missing.png");
    // Building twice matters: the failed load must be remembered, or the second build would log
    // the error again.
    Build();
    auto quads = Build();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Texture, nullptr);
    EXPECT_EQ(log.Texts(core::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "missing.png"));

    // This name climbs out of the sprite directory given to the context, and the log must say it
    // was refused.
    icon.SetSprite("../outside.png");
    Build();
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "refused"));
}

TEST_F(CanvasDraw, TextIsPlacedByItsAlignmentAndWrapsBetweenWords) {
    Text& label = Element<Text>("Label", {0, 0}, {300, 100});
    label.SetText("Play");
    label.SetFontSize(40);
    Font& font = *context.GetFont("");
    // Measures the box around all placed glyphs. The starting extremes are inverted so that the
    // first glyph replaces them. Label and font are captured by reference, so each call lays the
    // text out with the settings of that moment.
    auto bounds = [&] {
        auto glyphs = label.LayoutGlyphs(font, 1.0f);
        Rect b{1e9f, 1e9f, 0, 0};
        float maxX = -1e9f, maxY = -1e9f;
        for (const PlacedGlyph& g : glyphs) {
            b.X = std::min(b.X, g.Pixels.X);
            b.Y = std::min(b.Y, g.Pixels.Y);
            maxX = std::max(maxX, g.Pixels.X + g.Pixels.Width);
            maxY = std::max(maxY, g.Pixels.Y + g.Pixels.Height);
        }
        b.Width = maxX - b.X;
        b.Height = maxY - b.Y;
        return std::pair{b, glyphs.size()};
    };
    context.Build(manager, SCREEN);  // lays the canvas out; the rect spans x 50..350, y 100..200

    label.SetAlignment(TextAnchor::MiddleCenter);
    auto [centred, count] = bounds();
    EXPECT_EQ(count, 4u);
    // The box encloses the glyphs themselves, and their ink need not sit in the middle of a line,
    // hence the wider tolerance vertically.
    EXPECT_NEAR(centred.Center().x, 200.0f, 3.0f);
    EXPECT_NEAR(centred.Center().y, 150.0f, 8.0f);

    label.SetAlignment(TextAnchor::UpperLeft);
    auto [upperLeft, n1] = bounds();
    EXPECT_NEAR(upperLeft.X, 50.0f, 4.0f);
    EXPECT_LE(upperLeft.Y + upperLeft.Height, 200.0f);
    // With y growing upwards the top edge is Y + Height; it must lie within 15 pixels below the
    // rectangle's top at 200.
    EXPECT_GT(upperLeft.Y + upperLeft.Height, 185.0f);

    label.SetAlignment(TextAnchor::LowerRight);
    auto [lowerRight, n2] = bounds();
    EXPECT_NEAR(lowerRight.X + lowerRight.Width, 350.0f, 4.0f);
    EXPECT_LT(lowerRight.Y, 115.0f);

    // Two words that do not fit side by side go on two lines.
    label.SetText("Play Again");
    label.GetRectTransform()->SetSizeDelta({120, 100});
    label.SetAlignment(TextAnchor::UpperLeft);
    // Measured before wrapping is switched on, as the height to compare against.
    float oneLine = bounds().first.Height;
    label.SetWrapWords(true);
    // A second line adds about one line height. Half of that is enough to prove the wrap without
    // depending on the exact glyph shapes.
    EXPECT_GT(bounds().first.Height, oneLine + font.Atlas(40).LineHeight() * 0.5f);
    EXPECT_EQ(bounds().second, 9u);  // the space draws nothing

    // Drawn quads sample the size's atlas.
    auto quads = Build();
    ASSERT_EQ(quads.size(), 9u);
    // This canvas has no scaler, so a font size of 40 uses the atlas for 40.
    EXPECT_EQ(quads[0].Texture, font.Atlas(40).Image());
}

TEST_F(CanvasDraw, FontsReportUnreadableFilesAndDecodingKeepsMalformedBytesVisible) {
    // The inner catch checks the message and throws again, because EXPECT_THROW sees the type only
    // if the exception leaves the block.
    EXPECT_THROW(
        {
            try {
                Font::Load("/nonexistent/font.ttf");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "[Font] can't read /nonexistent/font.ttf");
                throw;
            }
        },
        std::runtime_error);
    // This file exists and can be read, but it is a PNG and not a font, so parsing has to fail
    // with the same exception type.
    EXPECT_THROW(Font::Load((spriteDir / "panel.png").string()), std::runtime_error);
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"a\u00E9");
    // These are the first two bytes of a three-byte sequence. Each stray byte becomes its own
    // replacement character, so two come out.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");
    // 0xFF can't occur in UTF-8. It costs one replacement character, and decoding goes on with the
    // next byte, so the y survives.
    EXPECT_EQ(DecodeUtf8("x\xFFy"), U"x\uFFFDy");
}

}  // namespace
}  // namespace engine::ui::canvas
