// Seeded random sequences of the scene layer's operations (create, parent, activate, enable,
// instantiate, destroy, move to the persistent scene, unload, frames), with components whose
// own callbacks perform some of those operations too. After every few steps the hierarchy
// and every component's lifecycle state must still agree. Under the sanitizers this also
// catches a freed object still linked in the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine::scene {
namespace {

struct Chaos {
    std::mt19937 Rng;
    SceneManager* Manager = nullptr;
    bool Roll(unsigned oneIn) { return Rng() % oneIn == 0; }
};

/// Tracks its own lifecycle and checks the order of the calls it gets; now and then acts on
/// another object from inside a callback.
class Tracker : public Component {
public:
    Chaos* World = nullptr;
    core::Ref<GameObject> Other;
    bool Enabled_ = false;
    int Awakes = 0;
    bool DestroyCalled = false;

    static void Describe(assets::TypeBuilder<Tracker>& type) {
        type.Field("Other", &Tracker::Other);
    }

protected:
    void Awake() override {
        ++Awakes;
        Meddle();
    }
    void OnEnable() override {
        EXPECT_EQ(Awakes, 1);
        EXPECT_FALSE(Enabled_);
        EXPECT_FALSE(DestroyCalled);
        Enabled_ = true;
        Meddle();
    }
    void OnDisable() override {
        EXPECT_TRUE(Enabled_);
        Enabled_ = false;
        Meddle();
    }
    void OnDestroy() override {
        EXPECT_FALSE(DestroyCalled);
        EXPECT_FALSE(Enabled_);
        DestroyCalled = true;
        Meddle();
    }

private:
    void Meddle() {
        if (!World || !World->Roll(6))
            return;
        GameObject* other = Other.Get();
        if (!other)
            return;
        switch (World->Rng() % 5) {
            case 0:
                // Sometimes its own object, from inside its own (de)activation.
                (World->Roll(3) ? GetGameObject() : *other).SetActive(World->Roll(2));
                break;
            case 1:
                Destroy(*other);
                break;
            case 2:
                if (World->Roll(4))
                    World->Manager->Instantiate(*other);
                break;
            case 3:
                SetEnabled(!Enabled());
                break;
            default:
                try {
                    other->GetTransform().SetParent(&GetTransform());
                } catch (const std::logic_error&) {
                    // refused: a cycle, or an object being torn down
                }
                break;
        }
    }
};

void CheckScene(const Scene& scene) {
    for (const Transform* root : scene.Roots()) {
        EXPECT_EQ(root->Parent(), nullptr);
        root->GetGameObject().VisitDepthFirst(true, [&](const GameObject& o) {
            EXPECT_EQ(&o.GetScene(), &scene) << o.Name();
            const Transform* parent = o.GetTransform().Parent();
            bool parentActive = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
            EXPECT_EQ(o.ActiveInHierarchy(), parentActive && o.ActiveSelf()) << o.Name();
            for (const Transform* child : o.GetTransform().Children())
                EXPECT_EQ(child->Parent(), &o.GetTransform()) << o.Name();
            for (const Tracker* t : o.GetComponents<Tracker>()) {
                EXPECT_EQ(t->Enabled_, t->IsActiveAndEnabled()) << o.Name();
                // Awake exactly once as soon as the object is active, never twice.
                EXPECT_EQ(t->Awakes > 0, t->Awakes == 1) << o.Name();
                if (o.ActiveInHierarchy()) {
                    EXPECT_EQ(t->Awakes, 1) << o.Name();
                }
                EXPECT_FALSE(t->DestroyCalled) << o.Name();
            }
            return true;
        });
    }
}

// The registry that serves the scene queries and the frame's lists must agree with a walk of
// the loaded scenes: the same components in the same order for FindObjectsOfType, and
// exactly the enabled ones in the enabled set.
void CheckRegistry(SceneManager& manager) {
    for (bool includeInactive : {false, true}) {
        std::vector<Tracker*> walked;
        for (const Scene* s : manager.LoadedScenes())
            for (const Transform* root : s->Roots())
                root->GetGameObject().VisitDepthFirst(includeInactive, [&](const GameObject& o) {
                    o.AppendComponents(walked);
                    return true;
                });
        EXPECT_EQ(manager.FindObjectsOfType<Tracker>(includeInactive), walked)
            << "includeInactive " << includeInactive;
        if (includeInactive) {
            std::vector<Tracker*> enabled;
            manager.Components().ForEachEnabled<Tracker>(
                [&](Tracker& t) { enabled.push_back(&t); });
            std::vector<Tracker*> expected;
            for (Tracker* t : walked)
                if (t->Enabled_)
                    expected.push_back(t);
            std::sort(enabled.begin(), enabled.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(enabled, expected);
            EXPECT_EQ(manager.Components().CountEnabled<Tracker>(), expected.size());
            // A query by a base type sees them too.
            EXPECT_GE(manager.Components().CountEnabled<Component>(), expected.size());
        }
    }
}

void RunSequence(unsigned seed, int steps) {
    assets::TypeRegistry registry;
    registry.Register<Tracker>("Tracker");
    assets::AssetDatabase assets(assets::AssetDatabase::DefaultRoot(), registry);
    SceneManager manager(assets, registry);
    Chaos chaos{std::mt19937(seed), &manager};
    core::LogCapture quiet;  // refused calls inside callbacks are logged as errors

    auto sceneNamed = [&](const char* name) -> Scene& {
        Scene* s = manager.GetSceneByName(name);
        return s ? *s : manager.CreateScene(name);
    };
    std::vector<core::Ref<GameObject>> objects;
    auto pick = [&]() -> GameObject* {
        return objects.empty() ? nullptr : objects[chaos.Rng() % objects.size()].Get();
    };

    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
        GameObject* x = pick();
        GameObject* y = pick();
        switch (chaos.Rng() % 13) {
            case 0:
            case 1: {
                Scene& scene = sceneNamed(chaos.Roll(2) ? "A" : "B");
                Transform* parent =
                    y && &y->GetScene() == &scene && chaos.Roll(2) ? &y->GetTransform() : nullptr;
                std::string name = "o";  // appended: GCC 12 warns (-Wrestrict) on "o" + ...
                name += std::to_string(step);
                GameObject& o = scene.CreateGameObject(name, parent);
                auto& tracker = o.AddComponent<Tracker>();
                tracker.World = &chaos;
                if (x)
                    tracker.Other = x->SelfRef();
                objects.push_back(o.SelfRef());
                break;
            }
            case 2:
                if (x)
                    x->SetActive(chaos.Roll(2));
                break;
            case 3:
                if (x && y) {
                    try {
                        x->GetTransform().SetParent(chaos.Roll(3) ? nullptr : &y->GetTransform(),
                                                    chaos.Roll(2));
                    } catch (const std::logic_error&) {
                    }
                }
                break;
            case 4:
                if (x && chaos.Roll(3))
                    Destroy(*x);
                break;
            case 5:
                if (x)
                    if (auto* t = x->GetComponent<Tracker>())
                        t->SetEnabled(chaos.Roll(2));
                break;
            case 6:
                if (x && chaos.Roll(4)) {
                    Transform* under = y && chaos.Roll(2) ? &y->GetTransform() : nullptr;
                    objects.push_back(manager.Instantiate(*x, under).SelfRef());
                }
                break;
            case 7:
                if (x && chaos.Roll(5))
                    if (auto* t = x->GetComponent<Tracker>())
                        Destroy(*t);
                break;
            case 8:
                if (x)
                    x->GetTransform().SetSiblingIndex(static_cast<int>(chaos.Rng() % 5));
                break;
            case 9:
                if (x && chaos.Roll(10))
                    manager.MoveToPersistentScene(*x);
                break;
            case 10:
                manager.Update(0.02f);
                manager.LateUpdate(0.02f);
                break;
            case 11:
                if (chaos.Roll(40))
                    manager.UnloadSceneAsync(chaos.Roll(2) ? "A" : "B");
                manager.EndOfFrame();
                break;
            default:
                manager.EndOfFrame();
                break;
        }
        if (step % 25 == 0) {
            for (const Scene* s : manager.LoadedScenes())
                CheckScene(*s);
            CheckRegistry(manager);
            objects.erase(std::remove_if(objects.begin(), objects.end(),
                                         [](const core::Ref<GameObject>& r) { return !r; }),
                          objects.end());
        }
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << "seed " << seed << ", step " << step;
    }
    manager.EndOfFrame();
    for (const Scene* s : manager.LoadedScenes())
        CheckScene(*s);
    CheckRegistry(manager);
}

TEST(RandomOperations, KeepTheHierarchyAndEveryLifecycleConsistent) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunSequence(seed, 8000);
    }
}

}  // namespace
}  // namespace engine::scene
