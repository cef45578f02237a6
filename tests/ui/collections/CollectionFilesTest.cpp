// Collections as a UI template places them: concrete collection types registered by name,
// the item template by path, the items' root and the listed views by reference.
#include <gtest/gtest.h>

#include "tests/ui/collections/CollectionsFixture.h"
#include "ui/collections/UiListCollection.h"
#include "ui/collections/UiStaticCollection.h"
#include "ui/collections/UiUniqueStaticCollection.h"

namespace ui::collections::testing {
namespace {

// A template names a component by one registered string, so each collection instantiation needs a
// concrete class. Base brings in the fields described by the collection itself, which is how BOARD
// can set _viewTemplate and collectionRoot here.
class ScoreRows : public UiListCollection<RowView, std::string, int> {
public:
    static void Describe(engine::assets::TypeBuilder<ScoreRows>& type) {
        type.Base<UiListCollection<RowView, std::string, int>>();
    }
};
// The spelling of the list field differs between the two static kinds: BOARD fills "Views" on this
// one and "views" on CardRack.
class TileShelf : public UiStaticCollection<TileView> {
public:
    static void Describe(engine::assets::TypeBuilder<TileShelf>& type) {
        type.Base<UiStaticCollection<TileView>>();
    }
};
class CardRack : public UiUniqueStaticCollection<std::string, CardView> {
public:
    static void Describe(engine::assets::TypeBuilder<CardRack>& type) {
        type.Base<UiUniqueStaticCollection<std::string, CardView>>();
    }
};

// References go by "id", not by object name: "content" points at the object named "Content". They
// may point forward, as the collections stand before the nodes they refer to. The cards carry
// their keys in the "_key" field, so CardRack can map "ace" and "king" without a Parametrize call.
constexpr const char* BOARD = R"({"template": {"name": "Board", "components": [
    {"type": "RectTransform"},
    {"type": "ScoreRows", "_viewTemplate": "ui/Row.json", "collectionRoot": {"ref": "content"}}
  ], "children": [
    {"name": "Content", "id": "content", "components": [{"type": "RectTransform"}]},
    {"name": "Shelf", "components": [
      {"type": "TileShelf", "Views": [{"ref": "t1"}, {"ref": "t2"}]},
      {"type": "CardRack", "views": [{"ref": "c1"}, {"ref": "c2"}]}
    ], "children": [
      {"name": "T1", "id": "t1", "components": [{"type": "TileView"}]},
      {"name": "T2", "id": "t2", "components": [{"type": "TileView"}]},
      {"name": "C1", "id": "c1", "components": [{"type": "CardView", "_key": "ace"}]},
      {"name": "C2", "id": "c2", "components": [{"type": "CardView", "_key": "king"}]}
    ]}
  ]}})";

class CollectionFiles : public CollectionsFixture {
protected:
    // The base constructor has already registered the item views and written ui/Row.json, which
    // BOARD refers to. The collection types must be registered before a test loads either board.
    CollectionFiles() {
        registry.Register<ScoreRows>("ScoreRows");
        registry.Register<TileShelf>("TileShelf");
        registry.Register<CardRack>("CardRack");
        Write("ui/Board.json", BOARD);
        Write("ui/BadBoard.json", R"({"template": {"name": "BadBoard", "components": [
            {"type": "ScoreRows", "_viewTemplate": "ui/Missing.json"}]}})");
    }
    // Looks at direct children only and returns the first match, so nodes deeper down need one
    // call per level. An unknown name throws, which ends the test with that name in the message.
    engine::scene::GameObject& Child(engine::scene::GameObject& parent, const std::string& name) {
        for (auto* t : parent.GetTransform().Children())
            if (t->GetGameObject().Name() == name)
                return t->GetGameObject();
        throw std::runtime_error("no child " + name);
    }
};

TEST_F(CollectionFiles, ATemplateSetsTheItemTemplateRootAndListedViewsOfItsCopy) {
    auto board = assets.Load<engine::scene::Template>("ui/Board.json");
    auto& root = manager.Instantiate(board->Root());
    auto& rows = *root.GetComponent<ScoreRows>();
    // Create needs a container, and the scene manager was not given one, so the instantiated
    // collection is injected by hand.
    container.Inject(rows);
    RowView& row = rows.Create("score", 42);
    auto& content = Child(root, "Content");
    // The expected parent is looked up under the instantiated root, so a reference still pointing
    // into the loaded template would fail here.
    EXPECT_EQ(row.GetTransform().Parent(), &content.GetTransform()) << "the copy's own node";
    EXPECT_EQ(row.GreetingAtParametrize, "hello");

    auto& shelfObject = Child(root, "Shelf");
    auto& shelf = *shelfObject.GetComponent<TileShelf>();
    // A fatal check, because shelf[1] below relies on there being two views.
    ASSERT_EQ(shelf.Count(), 2);
    EXPECT_EQ(shelf[1], Child(shelfObject, "T2").GetComponent<TileView>());

    auto& rack = *shelfObject.GetComponent<CardRack>();
    EXPECT_EQ(rack.Count(), 2);
    // The views are listed by position but found by key: "king" is the _key of C2, the second
    // entry.
    EXPECT_EQ(rack["king"], Child(shelfObject, "C2").GetComponent<CardView>());
    EXPECT_TRUE(rack.Contains("ace"));
}

// The missing row file must surface at Load, before anything is instantiated. FAIL leaves the
// function by returning, not by throwing, so the catch block cannot swallow it.
TEST_F(CollectionFiles, AMissingItemTemplateFailsTheLoadNamingIt) {
    try {
        assets.Load<engine::scene::Template>("ui/BadBoard.json");
        FAIL() << "the load must fail";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        // The message has to name the file that holds the bad reference as well as the field,
        // since the missing path alone would not tell where to look.
        EXPECT_NE(text.find("BadBoard.json"), std::string::npos) << text;
        EXPECT_NE(text.find("_viewTemplate"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace ui::collections::testing
