// The registry through which the frame's systems find their components: who is in the
// enabled set and when listeners hear of it, the frame's update lists, and the placement
// watch that tells a mirror (physics) which transforms moved.
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestComponents.h"

namespace engine::scene {
namespace {

using testing::Recorder;

/// Derived from a recorder, to be found by queries and listeners of the base.
class LoudRecorder final : public Recorder {};

/// Overrides no per-frame call: it must not cost the frame anything once seen.
class Inert final : public Component {};

/// Enables another object's recorder from inside its Update.
class Enabler final : public Component {
public:
    Recorder* Target = nullptr;
    int Updates = 0;

protected:
    void Update(float) override {
        ++Updates;
        if (Target)
            Target->SetEnabled(true);
    }
};

/// Writes down what it hears, with the object's name, so a leave told after the object is
/// gone would show under the sanitizers.
class Ears final : public IComponentListener {
public:
    std::vector<std::string> Heard;
    void OnComponentEnabled(Component& c) override { Heard.push_back("+" + c.Name()); }
    void OnComponentDisabled(Component& c) override { Heard.push_back("-" + c.Name()); }
};

class ComponentRegistryTest : public ::testing::Test {
protected:
    ComponentRegistryTest()
        : assets(assets::AssetDatabase::DefaultRoot(), registry), manager(assets, registry) {
        registry.Register<Recorder>("Recorder");
        testing::Journal().clear();
    }
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return scene->CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    std::vector<std::string> EnabledRecorders() {
        std::vector<std::string> names;
        manager.Components().ForEachEnabled<Recorder>(
            [&](Recorder& r) { names.push_back(r.Name()); });
        return names;
    }
    void Frame() {
        manager.Update(0.02f);
        manager.LateUpdate(0.02f);
        manager.EndOfFrame();
    }

    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    SceneManager manager;
    Scene* scene = &manager.CreateScene("Test");
};

using Names = std::vector<std::string>;

TEST_F(ComponentRegistryTest, TheEnabledSetFollowsEveryWayOfTurningAComponentOnAndOff) {
    Ears ears;
    manager.Components().AddListener<Recorder>(ears);
    GameObject& parent = Make("Parent");
    GameObject& a = Make("A", &parent);
    a.AddComponent<Recorder>();
    GameObject& b = Make("B");
    b.AddComponent<LoudRecorder>();  // heard through the base type
    EXPECT_EQ(EnabledRecorders(), (Names{"A", "B"}));

    a.GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(EnabledRecorders(), (Names{"B"}));
    a.GetComponent<Recorder>()->SetEnabled(true);
    parent.SetActive(false);
    EXPECT_EQ(EnabledRecorders(), (Names{"B"}));
    parent.SetActive(true);
    EXPECT_EQ(EnabledRecorders(), (Names{"A", "B"}));

    Destroy(b);
    EXPECT_EQ(EnabledRecorders(), (Names{"A", "B"})) << "destruction waits for the end of frame";
    manager.EndOfFrame();
    EXPECT_EQ(EnabledRecorders(), (Names{"A"}));

    manager.UnloadSceneAsync("Test");
    manager.EndOfFrame();
    EXPECT_TRUE(EnabledRecorders().empty());
    EXPECT_EQ(ears.Heard, (Names{"+A", "+B", "-A", "+A", "-A", "+A", "-B", "-A"}));
    manager.Components().RemoveListener(ears);
}

// Caches built from the components under an object ask the membership counts whether they
// may be out of date: every join or leave of the enabled set moves the one, only creation and
// destruction (and a scene's unload) the live one, so turning things on and off, which play
// does most frames, leaves a cache of every component (enabled or not) alone.
TEST_F(ComponentRegistryTest, MembershipCountsMoveForWhatTheyCount) {
    ComponentRegistry& components = manager.Components();
    GameObject& parent = Make("Parent");
    GameObject& a = Make("A", &parent);
    const struct {
        const char* change;
        std::function<void()> apply;
        bool movesEnabled, movesLive;
    } changes[] = {
        {"a recorder is added", [&] { a.AddComponent<Recorder>(); }, true, true},
        {"one of another type is added", [&] { a.AddComponent<Inert>(); }, false, false},
        {"it is disabled", [&] { a.GetComponent<Recorder>()->SetEnabled(false); }, true, false},
        {"and enabled", [&] { a.GetComponent<Recorder>()->SetEnabled(true); }, true, false},
        {"its parent is deactivated", [&] { parent.SetActive(false); }, true, false},
        {"and activated", [&] { parent.SetActive(true); }, true, false},
        {"a derived one is added", [&] { Make("B").AddComponent<LoudRecorder>(); }, true, true},
        {"one is destroyed",
         [&] {
             Destroy(*a.GetComponent<Recorder>());
             manager.EndOfFrame();
         },
         true, true},
        {"the scene is unloaded",
         [&] {
             manager.UnloadSceneAsync("Test");
             manager.EndOfFrame();
         },
         true, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const std::uint64_t enabled = components.MembershipVersion<Recorder>();
        const std::uint64_t live = components.LiveMembershipVersion<Recorder>();
        c.apply();
        EXPECT_EQ(components.MembershipVersion<Recorder>() != enabled, c.movesEnabled);
        EXPECT_EQ(components.LiveMembershipVersion<Recorder>() != live, c.movesLive);
    }
}

TEST_F(ComponentRegistryTest, ListenersAddedLaterMatchTypesWhoseComponentsCameAndWent) {
    // The Recorder bucket exists but is empty when the listener arrives: the type test waits
    // for the next member.
    Destroy(Make("Gone").AddComponent<Recorder>());
    manager.EndOfFrame();
    Ears ears;
    manager.Components().AddListener<Recorder>(ears);
    Make("Back").AddComponent<Recorder>();
    Make("Other").AddComponent<Inert>();
    EXPECT_EQ(ears.Heard, (Names{"+Back"}));
    manager.Components().RemoveListener(ears);
    Make("Unheard").AddComponent<Recorder>();
    EXPECT_EQ(ears.Heard, (Names{"+Back"}));
}

TEST_F(ComponentRegistryTest, OnlyComponentsWithPerFrameWorkStayOnTheUpdateLists) {
    GameObject& o = Make("O");
    auto& recorder = o.AddComponent<Recorder>();
    for (int i = 0; i < 3; ++i)
        Make("Still" + std::to_string(i)).AddComponent<Inert>();
    ComponentRegistry& components = manager.Components();
    EXPECT_EQ(components.UpdateList().Count(), 4u);
    Frame();
    EXPECT_EQ(components.UpdateList().Count(), 1u);
    EXPECT_EQ(components.LateUpdateList().Count(), 1u);
    EXPECT_EQ(components.StartList().Count(), 0u);
    Frame();
    EXPECT_EQ(recorder.Updates, 2);
    EXPECT_EQ(recorder.LateUpdates, 2);

    // Off and on again: updated again, started only once.
    recorder.SetEnabled(false);
    Frame();
    EXPECT_EQ(recorder.Updates, 2);
    recorder.SetEnabled(true);
    Frame();
    EXPECT_EQ(recorder.Updates, 3);
    int starts = 0;
    for (const std::string& line : testing::Journal())
        starts += line == "O.Start";
    EXPECT_EQ(starts, 1);
}

TEST_F(ComponentRegistryTest, AComponentEnabledDuringTheUpdatePassStartsTheNextFrame) {
    auto& late = Make("Late").AddComponent<Recorder>();
    late.SetEnabled(false);
    Make("Enabler").AddComponent<Enabler>().Target = &late;
    manager.Update(0.02f);
    EXPECT_EQ(late.Updates, 0);
    manager.Update(0.02f);
    EXPECT_EQ(late.Updates, 1);
}

TEST_F(ComponentRegistryTest, AWatchedTransformIsReportedWhenItOrAnAncestorMoves) {
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    GameObject& other = Make("Other");
    Transform& watched = child.GetTransform();
    watched.WatchPlacement();
    Impl::SlotList& moved = manager.Components().MovedList();
    auto movedNames = [&] {
        Names names;
        for (std::size_t i = 0; i < moved.Extent(); ++i)
            if (Component* c = moved.At(i))
                names.push_back(c->Name());
        moved.Clear();
        return names;
    };
    EXPECT_EQ(root.GetTransform().WatchedBelow(), 1u);

    other.GetTransform().SetPosition({1, 2, 3});
    root.GetTransform().SetLocalScale({2, 2, 2});
    root.GetTransform().SetPosition({0, 1, 0});  // reported once until taken
    EXPECT_EQ(movedNames(), (Names{"Root"}));

    // A new parent carries the watch count with the subtree.
    child.GetTransform().SetParent(&other.GetTransform());
    EXPECT_EQ(root.GetTransform().WatchedBelow(), 0u);
    EXPECT_EQ(other.GetTransform().WatchedBelow(), 1u);
    EXPECT_EQ(movedNames(), (Names{"Child"}));
    root.GetTransform().SetPosition({5, 0, 0});
    other.GetTransform().SetLocalRotation(core::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(movedNames(), (Names{"Other"}));

    watched.UnwatchPlacement();
    EXPECT_EQ(other.GetTransform().WatchedBelow(), 0u);
    other.GetTransform().SetPosition({0, 0, 0});
    EXPECT_TRUE(movedNames().empty());
    EXPECT_THROW(watched.UnwatchPlacement(), std::logic_error);

    // A destroyed transform leaves the list.
    watched.WatchPlacement();
    child.GetTransform().SetPosition({1, 1, 1});
    watched.UnwatchPlacement();
    Destroy(child);
    manager.EndOfFrame();
    EXPECT_TRUE(movedNames().empty());
}

}  // namespace
}  // namespace engine::scene
