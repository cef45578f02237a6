// The collection family on real scene objects: creation from templates through the
// container, removal, pooling, resizing, keyed lookup, and what Clear does to the views.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "tests/ui/collections/CollectionsFixture.h"
#include "ui/collections/UiListCollection.h"
#include "ui/collections/UiPooledCollection.h"
#include "ui/collections/UiResizableListCollection.h"
#include "ui/collections/UiStaticCollection.h"
#include "ui/collections/UiUniqueCollection.h"
#include "ui/collections/UiUniqueStaticCollection.h"

namespace ui::collections::testing {
namespace {

using engine::core::Ref;

using Rows = UiListCollection<RowView, std::string, int>;
using Tiles = UiListCollection<TileView>;
using ResizableTiles = UiResizableListCollection<TileView>;
using StaticTiles = UiStaticCollection<TileView>;
using Cards = UiUniqueCollection<std::string, CardView, int>;
using OrderedCards = UiUniqueOrderedCollection<std::string, CardView, int>;
using StaticCards = UiUniqueStaticCollection<std::string, CardView>;

// OnDespawn notes the label a view has at that moment, which keeps the old label and the despawn
// order even after the view is reused under a new one.
class PooledRows : public UiPooledCollection<RowView, std::string, int> {
public:
    std::vector<std::string> Despawned;

protected:
    void OnDespawn(RowView& view) override { Despawned.push_back(view.Label); }
};

// Follows the pointers without a null check, so the views passed in must still be alive.
std::vector<std::string> Labels(const std::vector<RowView*>& views) {
    std::vector<std::string> out;
    for (auto* v : views)
        out.push_back(v->Label);
    return out;
}
std::vector<std::string> Keys(const std::vector<CardView*>& views) {
    std::vector<std::string> out;
    for (auto* v : views)
        out.push_back(v->Key());
    return out;
}

class Collections : public CollectionsFixture {};

TEST_F(Collections, CreateMakesAnInjectedParametrizedShownViewUnderTheRoot) {
    auto& rows = Make<Rows>("ui/Row.json");
    // The root is moved before anything is created. A row attached with its world position kept at
    // the origin would get a local x of -500; the expected 0 shows that the local placement is
    // what is kept.
    listRoot.GetTransform().SetLocalPosition({500, 0, 0});
    RowView& a = rows.Create("first", 1);
    RowView& b = rows.Create("second", 2);

    EXPECT_EQ(a.Label, "first");
    EXPECT_EQ(b.Value, 2);
    EXPECT_EQ(a.Parametrized, 1);
    EXPECT_EQ(a.GreetingAtParametrize, "hello") << "injected before it is parametrized";
    EXPECT_TRUE(a.IsShow());
    EXPECT_TRUE(a.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(a.GetTransform().Parent(), &listRoot.GetTransform());
    EXPECT_FLOAT_EQ(a.GetTransform().LocalPosition().x, 0.0f) << "the template's local placement";
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows[0], &a);
    EXPECT_EQ(rows[1], &b);
    EXPECT_EQ(Labels(rows.Views()), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Collections, ZeroParameterCollectionsMakePlainViews) {
    auto& tiles = Make<Tiles>("ui/Tile.json");
    TileView& t = tiles.Create();
    EXPECT_TRUE(t.IsShow());
    EXPECT_EQ(tiles.Count(), 1);
}

TEST_F(Collections, RemovingDestroysTheViewAndKeepsTheOrderOfTheRest) {
    auto& rows = Make<Rows>("ui/Row.json");
    for (int i = 0; i < 4; ++i)
        rows.Create("r" + std::to_string(i), i);
    // Refs are taken up front because they can still be asked after the views are gone, and
    // because index 3 stops being valid once a row is removed.
    Ref<RowView> second = rows[1]->SelfRef<RowView>();
    Ref<RowView> last = rows[3]->SelfRef<RowView>();
    rows.RemoveAt(1);
    // After RemoveAt(1) the list is r0, r2, r3, so this row has moved from index 3 to 2. Removing
    // by view finds it wherever it stands.
    rows.Remove(*last.Get());
    EXPECT_EQ(Labels(rows.Views()), (std::vector<std::string>{"r0", "r2"}));
    // Removed rows leave the list at once, but their objects go at the end of the frame: 4 made
    // minus 2 removed leaves 2 children.
    EndFrame();
    EXPECT_FALSE(second);
    EXPECT_FALSE(last);
    EXPECT_EQ(listRoot.GetTransform().Children().size(), 2u);
}

TEST_F(Collections, BadIndicesAndForeignViewsAreIndexErrors) {
    auto& rows = Make<Rows>("ui/Row.json");
    rows.Create("only", 1);
    auto& other = Make<Rows>("ui/Row.json");
    RowView& foreign = other.Create("foreign", 2);
    // With one row only index 0 is valid, so these cover below the range, just past its end, and
    // far outside.
    for (int index : {-1, 1, 7}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(rows[index], std::out_of_range);
        EXPECT_THROW(rows.RemoveAt(index), std::out_of_range);
    }
    // The foreign row has the same type and the same parent, so membership has to be judged by the
    // collection's own list. The counts below show that the refused call changed neither
    // collection.
    EXPECT_THROW(rows.Remove(foreign), std::out_of_range);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(other.Count(), 1);
}

TEST_F(Collections, CreatingWithoutContainerTemplateOrViewFailsClearly) {
    // Added directly instead of through Make, so it has no container, no template and no root.
    auto& bare = scene.CreateGameObject("Bare").AddComponent<Rows>();
    try {
        bare.Create("x", 1);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("has no container"), std::string::npos) << e.what();
    }
    // With the container in place the missing template is the next obstacle, and it is still a
    // logic_error. A template that loads but lacks the view is a runtime_error, as checked below.
    container.Inject(bare);
    EXPECT_THROW(bare.Create("x", 1), std::logic_error);

    auto& wrong = Make<Rows>("ui/NoView.json");
    try {
        wrong.Create("x", 1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ui/NoView.json"), std::string::npos) << e.what();
    }
    // An object made before the missing view was noticed would be destroyed at the end of the
    // frame, so the root is checked after it.
    EndFrame();
    EXPECT_TRUE(listRoot.GetTransform().Children().empty()) << "no half-made item is left";
    EXPECT_EQ(wrong.Count(), 0);
}

TEST_F(Collections, APooledCollectionReusesTheFirstDespawnedView) {
    auto& rows = Make<PooledRows>("ui/Row.json");
    RowView& a = rows.Create("a", 1);
    RowView& b = rows.Create("b", 2);
    rows.Create("c", 3);
    // The list goes from a, b, c to just c, and the pool holds a, then b.
    rows.Despawn(a);
    rows.Despawn(b);
    EXPECT_FALSE(a.IsShow());
    EXPECT_FALSE(a.GetGameObject().ActiveSelf());
    EXPECT_EQ(rows.Despawned, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rows.PooledCount(), 2);

    RowView& d = rows.Create("d", 4);
    // Comparing addresses proves reuse. The pool is first in, first out: a comes back and b stays,
    // which leaves a PooledCount of 1.
    EXPECT_EQ(&d, &a);
    EXPECT_TRUE(d.IsShow());
    EXPECT_EQ(d.Label, "d");
    // A reused view is parametrized again, 1 + 1 = 2, so Parametrize has to overwrite whatever the
    // earlier use left behind.
    EXPECT_EQ(d.Parametrized, 2);
    // The reused view joins at the end of the list and does not return to its former first place.
    EXPECT_EQ(Labels(rows.Views()), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(rows.PooledCount(), 1);
    // The three children are c, the reused a and the hidden b: a pooled view stays under the root.
    EXPECT_EQ(listRoot.GetTransform().Children().size(), 3u) << "nothing new was made";
    EXPECT_THROW(rows.Despawn(b), std::out_of_range) << "already despawned";
}

TEST_F(Collections, APooledViewDestroyedElsewhereIsNotReused) {
    auto& rows = Make<PooledRows>("ui/Row.json");
    RowView& a = rows.Create("a", 1);
    rows.Despawn(a);
    // The view is destroyed while it waits in the pool, so the pool is left with a dead entry that
    // Create must pass over. After EndFrame the reference a must not be used.
    a.Destroy();
    EndFrame();
    RowView& b = rows.Create("b", 2);
    EXPECT_TRUE(b.IsShow());
    // The dead entry does not count as pooled, and the new row is in use, so the pool is empty.
    EXPECT_EQ(rows.PooledCount(), 0);
    EXPECT_EQ(rows.Count(), 1);
}

TEST_F(Collections, ResizeGrowsAtTheEndAndShrinksFromTheFront) {
    auto& tiles = Make<ResizableTiles>("ui/Tile.json");
    tiles.Resize(5);
    ASSERT_EQ(tiles.Count(), 5);
    std::vector<Ref<TileView>> made;
    // Refs are stored by creation index, so survivors can be recognised after their positions
    // change.
    for (int i = 0; i < 5; ++i)
        made.push_back(tiles[i]->SelfRef<TileView>());

    tiles.Resize(5);
    EXPECT_EQ(tiles.Count(), 5);
    // Shrinking from 5 to 2 drops the three oldest, made[0] to made[2]. The remaining two move to
    // indices 0 and 1, so callers must not hold on to an index across a shrink.
    tiles.Resize(2);
    EXPECT_EQ(tiles.Count(), 2);
    EXPECT_EQ(tiles[0], made[3].Get());
    EXPECT_EQ(tiles[1], made[4].Get());
    EndFrame();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(made[i]) << "view " << i << " is destroyed";
    EXPECT_TRUE(made[3]);

    // Growing by one leaves the survivors where they are and puts the new view at index 2.
    tiles.Resize(3);
    EXPECT_EQ(tiles[0], made[3].Get());
    EXPECT_TRUE(tiles[2]->IsShow());
    // A negative size is refused before anything changes, hence the count of 3 afterwards.
    EXPECT_THROW(tiles.Resize(-1), std::invalid_argument);
    EXPECT_EQ(tiles.Count(), 3);
}

TEST_F(Collections, KeyedCollectionsLookUpByTheViewsOwnKey) {
    auto& cards = Make<Cards>("ui/Card.json");
    auto& ordered = Make<OrderedCards>("ui/Card.json");
    // The keys are created out of alphabetical order so that key order (a, b, c) and insertion
    // order (b, c, a) give different results.
    for (const char* key : {"b", "c", "a"}) {
        cards.Create(key, 10);
        ordered.Create(key, 20);
    }
    EXPECT_EQ(Keys(cards.Views()), (std::vector<std::string>{"a", "b", "c"})) << "key order";
    EXPECT_EQ(Keys(ordered.Views()), (std::vector<std::string>{"b", "c", "a"}))
        << "insertion order";
    EXPECT_EQ(cards["c"]->Points, 10);
    EXPECT_EQ(ordered["c"]->Points, 20);
    EXPECT_TRUE(cards.Contains("a"));
    EXPECT_FALSE(ordered.Contains("z"));
    // The two kinds differ on an unknown key: this one throws, while the ordered one returns null,
    // so its callers must check the result. Remove throws on both, as shown below.
    EXPECT_THROW(cards["z"], std::out_of_range);
    EXPECT_EQ(ordered["z"], nullptr);

    Ref<CardView> b = cards["b"]->SelfRef<CardView>();
    cards.Remove("b");
    ordered.Remove("b");
    EXPECT_FALSE(cards.Contains("b"));
    // Removing the first key leaves the other two in their insertion order.
    EXPECT_EQ(Keys(ordered.Views()), (std::vector<std::string>{"c", "a"}));
    EXPECT_THROW(cards.Remove("b"), std::out_of_range);
    EXPECT_THROW(ordered.Remove("b"), std::out_of_range);
    EndFrame();
    EXPECT_FALSE(b);
}

TEST_F(Collections, ADuplicateKeyIsAnErrorAndLeavesTheCollectionAsItWas) {
    auto& cards = Make<Cards>("ui/Card.json");
    auto& ordered = Make<OrderedCards>("ui/Card.json");
    CardView& first = cards.Create("gold", 1);
    ordered.Create("gold", 1);
    // The rejected call must not replace the stored view: the checks below find the same address
    // and still 1 point, not 2.
    EXPECT_THROW(cards.Create("gold", 2), std::invalid_argument);
    try {
        ordered.Create("gold", 2);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("key 'gold'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(cards.Count(), 1);
    EXPECT_EQ(ordered.Count(), 1);
    EXPECT_EQ(cards["gold"], &first);
    EXPECT_EQ(cards["gold"]->Points, 1);
    // Each collection keeps one "gold" card under the shared root, which makes 2 children. A view
    // made for a rejected call would raise that number if it outlived the frame.
    EndFrame();
    EXPECT_EQ(listRoot.GetTransform().Children().size(), 2u) << "the duplicates are gone";
}

TEST_F(Collections, StaticCollectionsRemoveByDestroyingAndClearWithout) {
    std::vector<Ref<TileView>> list;
    for (const char* name : {"A", "B", "C"}) {
        // The test makes these views itself; a static collection is only handed refs to existing
        // ones.
        auto& o = scene.CreateGameObject(name, &listRoot.GetTransform());
        list.push_back(o.AddComponent<TileView>().SelfRef<TileView>());
    }
    auto& tiles = scene.CreateGameObject("Static").AddComponent<StaticTiles>();
    tiles.SetViews(list);
    EXPECT_EQ(tiles.Count(), 3);
    EXPECT_EQ(tiles[2], list[2].Get());
    // Removing B destroys it and closes the gap, so with 2 views left index 2, valid a moment ago,
    // is out of range.
    tiles.Remove(*list[1].Get());
    EXPECT_EQ(tiles.Count(), 2);
    EXPECT_THROW(tiles[2], std::out_of_range);
    // Clear only forgets the views. The frame is ended after both calls, so a deferred destroy
    // from either would show: B is gone through Remove, while A and C live on.
    tiles.Clear();
    EndFrame();
    EXPECT_EQ(tiles.Count(), 0);
    EXPECT_TRUE(list[0]);
    EXPECT_FALSE(list[1]);
    EXPECT_TRUE(list[2]);
}

TEST_F(Collections, ClearDestroysTheViewsOfEveryMadeCollectionAndPoolsThePooledOnes) {
    // Wraps collections of unrelated types in callables so one loop can test them all. The
    // callables capture locals of this test by reference and must not outlive it. The destroyed
    // flag is false just for the pooled kind, whose views survive Clear.
    struct Case {
        const char* name;
        std::function<std::vector<engine::scene::Component*>()> fill;  // two views
        std::function<void()> clear;
        std::function<int()> count;
        bool destroyed;
    };
    auto& rows = Make<Rows>("ui/Row.json");
    auto& pooled = Make<PooledRows>("ui/Row.json");
    auto& resizable = Make<ResizableTiles>("ui/Tile.json");
    auto& cards = Make<Cards>("ui/Card.json");
    auto& ordered = Make<OrderedCards>("ui/Card.json");
    const Case cases[] = {
        {"List",
         [&] {
             return std::vector<engine::scene::Component*>{&rows.Create("a", 1),
                                                           &rows.Create("b", 2)};
         },
         [&] { rows.Clear(); }, [&] { return rows.Count(); }, true},
        {"Pooled",
         [&] {
             // A braced list is evaluated left to right, so "a" is created before "b"; the despawn
             // order checked at the end depends on it.
             return std::vector<engine::scene::Component*>{&pooled.Create("a", 1),
                                                           &pooled.Create("b", 2)};
         },
         [&] { pooled.Clear(); }, [&] { return pooled.Count(); }, false},
        {"Resizable",
         [&] {
             // Views of this collection come from Resize, so they are made first and then read
             // back by index.
             resizable.Resize(2);
             return std::vector<engine::scene::Component*>{resizable[0], resizable[1]};
         },
         [&] { resizable.Clear(); }, [&] { return resizable.Count(); }, true},
        {"Keyed",
         [&] {
             return std::vector<engine::scene::Component*>{&cards.Create("a", 1),
                                                           &cards.Create("b", 2)};
         },
         [&] { cards.Clear(); }, [&] { return cards.Count(); }, true},
        {"Ordered",
         [&] {
             return std::vector<engine::scene::Component*>{&ordered.Create("a", 1),
                                                           &ordered.Create("b", 2)};
         },
         [&] { ordered.Clear(); }, [&] { return ordered.Count(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw pointers from fill may dangle once the frame ends, so refs are taken before
        // clear and used from then on.
        std::vector<Ref<engine::scene::Component>> refs;
        for (auto* v : c.fill())
            refs.push_back(v->SelfRef());
        c.clear();
        EXPECT_EQ(c.count(), 0);
        EndFrame();
        for (auto& r : refs) {
            // An empty ref means the view was destroyed. For the pooled case both refs stay valid
            // and their objects must be inactive.
            EXPECT_EQ(!r, c.destroyed);
            if (r) {
                EXPECT_FALSE(r.Get()->GetGameObject().ActiveSelf()) << "pooled views are hidden";
            }
        }
    }
    // Clear on a pooled collection sends its views through OnDespawn in list order and keeps both
    // for reuse.
    EXPECT_EQ(pooled.PooledCount(), 2);
    EXPECT_EQ(pooled.Despawned, (std::vector<std::string>{"a", "b"})) << "first view first";
}

TEST_F(Collections, AKeyedStaticCollectionMapsItsListedViewsByKey) {
    std::vector<Ref<CardView>> list;
    // The first and third cards share a key, so three views give two entries.
    for (const char* key : {"red", "blue", "red"}) {
        auto& o = scene.CreateGameObject(std::string("Card ") + key);
        auto& card = o.AddComponent<CardView>();
        // The key has to be set before SetViews, because that call sorts the views by it.
        card.Parametrize(key, 0);
        list.push_back(card.SelfRef<CardView>());
    }
    auto& cards = scene.CreateGameObject("Keyed").AddComponent<StaticCards>();
    // The capture must be open before SetViews to catch its message. A duplicate in a listed set
    // is logged and skipped, unlike in Create, where it throws.
    engine::core::LogCapture log;
    cards.SetViews(list);
    EXPECT_EQ(cards.Count(), 2);
    EXPECT_EQ(cards["red"], list[0].Get()) << "the first of a duplicated key is kept";
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, "key 'red'"));
    EXPECT_THROW(cards["green"], std::out_of_range);

    cards.Remove("blue");
    EXPECT_FALSE(cards.Contains("blue"));
    EXPECT_THROW(cards.Remove("blue"), std::out_of_range);
    // Unlike the unkeyed static collection, this Clear destroys the views it holds. Here that is
    // the first red card alone, as the blue one already went through Remove.
    cards.Clear();
    EndFrame();
    EXPECT_FALSE(list[0]);
    EXPECT_FALSE(list[1]);
    EXPECT_TRUE(list[2]) << "left out of the map, so Clear does not reach it";
    EXPECT_EQ(cards.Count(), 0);
}

}  // namespace
}  // namespace ui::collections::testing
