/*
 * Drives a scene template pool and the collection helpers on real scene objects. A small component
 * is registered and placed on a template object; the pool clones it, and the tests then switch
 * copies on and off, since the active flag is what marks a copy as in use. Destruction is
 * deferred, so tests that destroy an object run the manager's end of frame before they look at the
 * result.
 */
#include "utils/scenepool/SceneTemplatePool.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "utils/extensions/CollectionExtensions.h"

using namespace engine::scene;
using engine::core::Ref;
using engine::core::Vector3;
using utils::scenepool::SceneTemplatePool;

namespace {

// Value is described to the type system, so a copy can be compared with its template. Awakes is a
// plain counter that shows whether and how often a copy was woken.
class Marker : public Component {
public:
    int Value = 0;
    int Awakes = 0;
    static void Describe(engine::assets::TypeBuilder<Marker>& type) {
        type.Field("Value", &Marker::Value);
    }

protected:
    void Awake() override { ++Awakes; }
};

class SceneTemplatePoolTest : public ::testing::Test {
protected:
    SceneTemplatePoolTest()
        : assets(engine::assets::AssetDatabase::DefaultRoot(), registry),
          manager(assets, registry) {
        // The scene already exists at this point, as member initialisers run before the
        // constructor body, but no Marker has been added yet.
        registry.Register<Marker>("Marker");
    }
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    SceneManager manager;
    // Created through the manager, so it has to be declared after it.
    Scene* scene = &manager.CreateScene("Pool");
};

TEST_F(SceneTemplatePoolTest, CopiesAreMadeUnderTheParentAndHandedOutInactive) {
    GameObject& parent = scene->CreateGameObject("List");
    GameObject& templ = scene->CreateGameObject("Item");
    Marker& marker = templ.AddComponent<Marker>();
    marker.Value = 7;

    SceneTemplatePool<Marker> pool(manager, marker, &parent.GetTransform(), 2);
    // Building the pool switches the template itself off, so the original does not appear beside
    // its copies.
    EXPECT_FALSE(templ.ActiveSelf());
    ASSERT_EQ(parent.GetTransform().ChildCount(), 2);
    ASSERT_EQ(pool.InstantiatedTemplates().size(), 2u);
    for (const Ref<Marker>& copy : pool.InstantiatedTemplates()) {
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), &marker);
        EXPECT_EQ(copy->Value, 7);
        EXPECT_FALSE(copy->GetGameObject().ActiveSelf());
        EXPECT_EQ(copy->GetTransform().Parent(), &parent.GetTransform());
    }

    // Being handed out does not reserve a copy: it stays inactive until the caller activates it,
    // and a second request before that would find the same one.
    Ref<Marker> first = pool.GetFirstAvailable();
    EXPECT_EQ(first, pool.InstantiatedTemplates()[0]);
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    first->GetGameObject().SetActive(true);
    EXPECT_EQ(first->Awakes, 1);
    pool.GetFirstAvailable()->GetGameObject().SetActive(true);

    // Both copies are active now, so the pool grows from 2 to 3. Unlike a reused copy, the new one
    // arrives already active.
    Ref<Marker> grown = pool.GetFirstAvailable();
    EXPECT_TRUE(grown->GetGameObject().ActiveSelf());
    EXPECT_EQ(parent.GetTransform().ChildCount(), 3);
    int active = 0;
    for (const auto& r : pool.GetActiveTemplates()) {
        (void)r;
        ++active;
    }
    EXPECT_EQ(active, 3);

    grown->GetTransform().SetLocalScale({3, 3, 3});
    pool.SetAllToScaleOne();
    EXPECT_EQ(grown->GetTransform().LocalScale(), Vector3::One());
    pool.Release(first);
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    // Releasing just deactivates the copy, which makes it the first inactive one in the list
    // again.
    EXPECT_EQ(pool.GetFirstAvailable(), first);
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetActiveTemplates().begin(), pool.GetActiveTemplates().end());
}

TEST_F(SceneTemplatePoolTest, NameLookupsAndInactiveSearchWorkOnSceneComponents) {
    using utils::extensions::CollectionExtensions;
    GameObject& a = scene->CreateGameObject("Enemy_A");
    GameObject& b = scene->CreateGameObject("Enemy_B");
    GameObject& c = scene->CreateGameObject("Crate");
    std::vector<Ref<Marker>> markers{a.AddComponent<Marker>().SelfRef<Marker>(),
                                     b.AddComponent<Marker>().SelfRef<Marker>(),
                                     c.AddComponent<Marker>().SelfRef<Marker>()};
    EXPECT_EQ(CollectionExtensions::GetByName(markers, "Crate"), markers[2]);
    // Two names contain the text; the first in list order wins.
    EXPECT_EQ(CollectionExtensions::GetWithNameContaining(markers, "Enemy"), markers[0]);
    // With all objects active the helper returns an empty reference, not an error.
    EXPECT_FALSE(CollectionExtensions::GetFirstInactiveOrNull(markers));
    b.SetActive(false);
    c.SetActive(false);
    EXPECT_EQ(CollectionExtensions::GetFirstInactiveOrNull(markers), markers[1]);
    Destroy(b);
    manager.EndOfFrame();
    // The reference to the destroyed object is still in the list at index 1. The search must step
    // over it and reach index 2.
    EXPECT_EQ(CollectionExtensions::GetFirstInactiveOrNull(markers), markers[2]);
}

TEST_F(SceneTemplatePoolTest, CopiesDestroyedElsewhereLeaveThePool) {
    GameObject& templ = scene->CreateGameObject("Item");
    Marker& marker = templ.AddComponent<Marker>();
    // A null parent is accepted; the copies then have no given place in the hierarchy.
    SceneTemplatePool<Marker> pool(manager, marker, nullptr, 2);
    Ref<Marker> doomed = pool.InstantiatedTemplates()[0];
    Destroy(doomed->GetGameObject());
    manager.EndOfFrame();
    EXPECT_FALSE(doomed);
    Ref<Marker> next = pool.GetFirstAvailable();
    ASSERT_TRUE(next);
    // One of two copies was destroyed, and asking for an available one removed its dead entry. The
    // survivor was inactive, so no replacement was made.
    EXPECT_EQ(pool.InstantiatedTemplates().size(), 1u);
    EXPECT_EQ(next, pool.InstantiatedTemplates()[0]);
}

}  // namespace
