/*
 * Checks live game objects through a real SceneManager: activation, component callbacks, deferred
 * destruction, parenting, transforms, lookups and event streams. Recorder components append
 * "Name.Callback" entries to one shared journal, so a test compares exact call order and usually
 * clears the journal once its setup is done. No frame runs by itself: a test calls Update,
 * LateUpdate and EndOfFrame where it needs them. Destroy only marks its target; OnDestroy runs and
 * references go empty in EndOfFrame, so checks placed between the two calls see objects that are
 * doomed but still whole.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestComponents.h"

namespace engine::scene {
namespace {

using core::Quaternion;
using core::Vector3;
using testing::Journal;
using testing::Recorder;

// Compares component by component, so a failure names the axis that is off. The default tolerance
// of 1e-4 absorbs float rounding from rotations and scales; longer chains of transforms pass a
// wider one.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SceneObjects : public ::testing::Test {
protected:
    // The journal lives outside the fixture and would carry entries over from an earlier test in
    // the same process, so every test starts by emptying it. Recorder is registered because
    // Instantiate has to copy it, and copying an unregistered component type throws.
    SceneObjects()
        : assets(assets::AssetDatabase::DefaultRoot(), registry), manager(assets, registry) {
        registry.Register<Recorder>("Recorder");
        Journal().clear();
    }
    // A null parent makes a root object of the test scene. The returned reference is good until
    // the EndOfFrame that follows a Destroy of the object or of one of its ancestors; a test that
    // looks later has to hold a Ref instead.
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = scene->CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
        return o;
    }

    // Members are built in this order and torn down in reverse: assets is constructed with
    // registry, manager with both, and the scene comes from manager. Reordering them would hand a
    // constructor something not yet built.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    SceneManager manager;
    Scene* scene = &manager.CreateScene("Test");
};

TEST_F(SceneObjects, DeactivatingAParentDisablesTheWholeSubtreeAndReactivatingEnablesIt) {
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a);
    GameObject& c = Make("C", &b);
    a.AddComponent<Recorder>();
    b.AddComponent<Recorder>();
    c.AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                                   "C.Awake", "C.OnEnable"}));
    Journal().clear();

    c.SetActive(false);  // C itself off: only C is told
    // C is already inactive here, so this call reaches only A and B, parent before child. A second
    // "C.OnDisable" in the journal would mean that an object is told of a change that did not
    // alter its state.
    a.SetActive(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnDisable", "A.OnDisable", "B.OnDisable"}));
    EXPECT_FALSE(b.ActiveInHierarchy());
    // B's own flag was not touched; only its place under an inactive parent makes it inactive.
    // That stored flag is what lets B come back when A does, while C, whose own flag is off, stays
    // down.
    EXPECT_TRUE(b.ActiveSelf());
    Journal().clear();

    a.SetActive(true);  // C stays off because its own flag is off
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnEnable", "B.OnEnable"}));
    EXPECT_TRUE(b.ActiveInHierarchy());
    EXPECT_FALSE(c.ActiveInHierarchy());
}

// Turns its object back on from its OnDisable (a common "keep me alive" misuse).
class Stubborn : public Component {
public:
    static void Describe(assets::TypeBuilder<Stubborn>&) {}

protected:
    void OnDisable() override {
        // Destruction also calls OnDisable, before OnDestroy. Without this check the component
        // would try to revive an object that is already on its way out.
        if (!GetGameObject().IsDestroying())
            GetGameObject().SetActive(true);
    }
};

TEST_F(SceneObjects, AnObjectTurnedBackOnDuringItsDeactivationEndsEnabledThroughout) {
    GameObject& a = Make("A");
    // Stubborn is added ahead of the Recorder and B is created later still, so the object can be
    // switched back on while the deactivation has yet to reach the others. The checks below demand
    // one consistent end state, not a particular sequence of calls.
    a.AddComponent<Stubborn>();
    auto& own = a.AddComponent<Recorder>();
    auto& child = Make("B", &a).AddComponent<Recorder>();
    Journal().clear();

    a.SetActive(false);

    EXPECT_TRUE(a.ActiveInHierarchy());
    EXPECT_TRUE(own.IsActiveAndEnabled());
    EXPECT_TRUE(child.IsActiveAndEnabled());
    // Whatever was told in between, each of them was last told OnEnable (or nothing at all).
    auto lastCall = [](const std::string& object) {
        std::string last = "none";
        // Searching backwards from position 0 is a "starts with" test. The dot belongs to the
        // prefix, so "A" cannot match an object called "AB"; for "A.OnEnable" the part kept is
        // "OnEnable", and later matches overwrite earlier ones.
        for (const std::string& e : Journal())
            if (e.rfind(object + ".", 0) == 0)
                last = e.substr(object.size() + 1);
        return last;
    };
    EXPECT_NE(lastCall("A"), "OnDisable");
    EXPECT_NE(lastCall("B"), "OnDisable");
    // And the object really is live: it updates.
    manager.Update(0.02f);
    EXPECT_EQ(own.Updates, 1);
    EXPECT_EQ(child.Updates, 1);
}

TEST_F(SceneObjects, AwakeWaitsUntilTheObjectIsFirstActive) {
    GameObject& parent = Make("P");
    parent.SetActive(false);
    GameObject& child = Make("Child", &parent);
    auto& r = child.AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty());
    // Disabling the component before its object first becomes active separates the two conditions:
    // Awake needs only an active object, OnEnable needs the component enabled as well. Hence the
    // journal holds Awake alone until SetEnabled(true).
    r.SetEnabled(false);
    parent.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Child.Awake"}));
    r.SetEnabled(true);
    EXPECT_EQ(Journal().back(), "Child.OnEnable");
}

TEST_F(SceneObjects, StartRunsOnceBeforeTheFirstUpdateOnlyWhileEnabled) {
    GameObject& a = Make("A");
    auto& r = a.AddComponent<Recorder>();
    // Switched off before any frame has run, so the first Update must neither start nor update it.
    // Start is owed until the first Update that finds the component enabled.
    r.SetEnabled(false);
    manager.Update(0.02f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.Start"), 0);
    r.SetEnabled(true);
    manager.Update(0.02f);
    manager.LateUpdate(0.02f);
    manager.Update(0.02f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.Start"), 1);
    // Of the three Update calls the first fell while the component was off, leaving 3 - 1 = 2.
    // Start still ran once, as it is not repeated on the later frame.
    EXPECT_EQ(r.Updates, 2);
    EXPECT_EQ(r.LateUpdates, 1);
}

TEST_F(SceneObjects, ARefReadsEmptyOnlyAfterTheEndOfTheFrame) {
    GameObject& a = Make("A");
    GameObject& child = Make("Child", &a);
    auto& rec = child.AddComponent<Recorder>();
    core::Ref<GameObject> ra = a.SelfRef();
    core::Ref<GameObject> rchild = child.SelfRef();
    core::Ref<Recorder> rrec = rec.SelfRef<Recorder>();
    int destroyedEvents = 0;
    // The handler reads the name through the event's object, so the event has to go out while the
    // object still exists. The counter shows that it is sent once.
    child.OnDestroyed().Subscribe([&](const DestroyedEvent& e) {
        EXPECT_EQ(e.Object->Name(), "Child");
        ++destroyedEvents;
    });

    // Marks A and, through it, Child. Nothing is freed yet, which is why the reference still reads
    // as set and the scene still counts both objects until EndOfFrame.
    Destroy(a);
    EXPECT_TRUE(ra);
    EXPECT_TRUE(child.IsDestroying());
    EXPECT_EQ(scene->ObjectCount(), 2u);
    manager.EndOfFrame();

    EXPECT_FALSE(ra);
    EXPECT_FALSE(rchild);
    EXPECT_FALSE(rrec);
    EXPECT_EQ(rrec.Get(), nullptr);
    EXPECT_EQ(destroyedEvents, 1);
    EXPECT_EQ(scene->ObjectCount(), 0u);
    // A carries no Recorder, so only Child writes here. Destroying an enabled component disables
    // it first: OnDisable comes before OnDestroy, even when the object goes because its parent
    // does.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Child.Awake", "Child.OnEnable",
                                                   "Child.OnDisable", "Child.OnDestroy"}));
}

// A component that destroys its next sibling from its Update: the walk of the siblings goes
// on, every one still gets its update this frame, and the victim is gone at the frame's end.
class SiblingKiller : public Component {
public:
    static void Describe(assets::TypeBuilder<SiblingKiller>&) {}

protected:
    void Update(float) override {
        Transform* parent = GetTransform().Parent();
        int index = GetTransform().GetSiblingIndex();
        // A root has no siblings reachable through a parent, and the last child has no next one;
        // GetChild throws on an index out of range. With three children, S0 at index 0 passes as 1
        // < 3 and marks S1.
        if (parent && index + 1 < parent->ChildCount())
            Destroy(parent->GetChild(index + 1).GetGameObject());
    }
};

TEST_F(SceneObjects, DestroyingASiblingDuringTheUpdateWalkIsDeferred) {
    GameObject& root = Make("Root");
    Make("S0", &root).AddComponent<SiblingKiller>();
    auto& victim = Make("S1", &root).AddComponent<Recorder>();
    auto& last = Make("S2", &root).AddComponent<Recorder>();
    core::Ref<Recorder> victimRef = victim.SelfRef<Recorder>();

    manager.Update(0.02f);
    EXPECT_EQ(victim.Updates, 1);  // still walked in the frame it was destroyed
    EXPECT_EQ(last.Updates, 1);
    manager.EndOfFrame();
    EXPECT_FALSE(victimRef);
    // S1 has left the child list and S2 has moved from index 2 to 1. This is an ASSERT because
    // GetChild(1) on the next line would throw if the count were lower.
    ASSERT_EQ(root.GetTransform().ChildCount(), 2);
    EXPECT_EQ(root.GetTransform().GetChild(1).Name(), "S2");
}

// Runs `Try` from its OnDestroy and keeps what it refused.
class DestroyTimeAttempt : public Component {
public:
    // Both fields must be set before the object is destroyed: OnDestroy calls Try and writes
    // through Refused without checking either.
    std::function<void(GameObject& self)> Try;
    std::vector<std::string>* Refused = nullptr;
    static void Describe(assets::TypeBuilder<DestroyTimeAttempt>&) {}

protected:
    void OnDestroy() override {
        // Only std::logic_error counts as a refusal and is recorded. An attempt that goes through
        // records nothing, so the caller sees an empty list and fails there.
        try {
            Try(GetGameObject());
        } catch (const std::logic_error& e) {
            Refused->push_back(e.what());
        }
    }
};

TEST_F(SceneObjects, AnObjectBeingDestroyedCannotChangeItsHierarchy) {
    // Each attempt, made while the object and its child are being torn down, would leave a
    // freed parent or child behind if it went through.
    using Attempt = std::function<void(GameObject & self, GameObject & outsider)>;
    // Each entry gets the dying object and a live one outside its hierarchy. The table covers
    // links made in both directions, creation and copying under the dying object, and a change of
    // scene.
    const std::vector<std::pair<const char*, Attempt>> attempts = {
        {"pull a live object in",
         [](GameObject& self, GameObject& outsider) {
             outsider.GetTransform().SetParent(&self.GetTransform());
         }},
        {"let a dying child out",
         [](GameObject& self, GameObject& outsider) {
             self.GetTransform().GetChild(0).SetParent(&outsider.GetTransform());
         }},
        {"make itself a root",
         [](GameObject& self, GameObject&) { self.GetTransform().GetChild(0).SetParent(nullptr); }},
        {"add a new child",
         [](GameObject& self, GameObject&) {
             self.GetScene().CreateGameObject("Late", &self.GetTransform());
         }},
        {"instantiate under itself",
         [this](GameObject& self, GameObject& outsider) {
             manager.Instantiate(outsider, &self.GetTransform());
         }},
        {"move to the persistent scene",
         [this](GameObject& self, GameObject&) { manager.MoveToPersistentScene(self); }},
    };
    // Every round builds a fresh trio and removes the outsider at its end. The scene is therefore
    // empty at the start of each round, which the exact root list and the count of 1 below rely
    // on.
    for (const auto& [what, attempt] : attempts) {
        GameObject& doomed = Make("Doomed");
        GameObject& child = Make("Child", &doomed);
        GameObject& outsider = Make("Outsider");
        std::vector<std::string> refused;
        auto& probe = doomed.AddComponent<DestroyTimeAttempt>();
        probe.Refused = &refused;
        // The attempt is copied into the lambda under its own name because C++17 does not let a
        // lambda capture a structured binding directly. The other captures are references to this
        // round's locals, which is fine as EndOfFrame runs the callback before the round ends.
        probe.Try = [&, attempt = attempt](GameObject& self) { attempt(self, outsider); };
        core::Ref<GameObject> childRef = child.SelfRef();
        std::size_t persistentBefore = manager.PersistentScene().ObjectCount();

        Destroy(doomed);
        manager.EndOfFrame();

        // One refusal means that OnDestroy ran once and its attempt threw. It is an ASSERT since
        // the next line reads refused[0].
        ASSERT_EQ(refused.size(), 1u) << what;
        EXPECT_NE(refused[0].find("destroy"), std::string::npos) << what << ": " << refused[0];
        EXPECT_FALSE(childRef) << what;
        EXPECT_EQ(outsider.GetTransform().Parent(), nullptr) << what;
        EXPECT_EQ(outsider.GetTransform().ChildCount(), 0) << what;
        EXPECT_EQ(scene->RootObjects(), (std::vector<GameObject*>{&outsider})) << what;
        EXPECT_EQ(scene->ObjectCount(), 1u) << what;
        EXPECT_EQ(manager.PersistentScene().ObjectCount(), persistentBefore) << what;
        Destroy(outsider);
        manager.EndOfFrame();
    }
}

TEST_F(SceneObjects, ParentingKeepsWorldPlacementOnlyWhenAsked) {
    GameObject& parent = Make("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});

    GameObject& kept = Make("Kept");
    kept.GetTransform().SetPosition({1, 2, 3});
    kept.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    // With true, the world placement is held and the local values are recomputed. The parent
    // scales by 2, so keeping a world scale of 1 takes a local scale of 1 / 2 = 0.5.
    kept.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectNear(kept.GetTransform().Position(), {1, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(kept.GetTransform().Rotation(), Quaternion::Euler(0, 45, 0)),
                0.0f, 0.05f);
    ExpectNear(kept.GetTransform().LossyScale(), {1, 1, 1});
    ExpectNear(kept.GetTransform().LocalScale(), {0.5f, 0.5f, 0.5f});

    GameObject& local = Make("Local");
    local.GetTransform().SetPosition({1, 0, 0});
    // With false, the local values stay as they are and the world placement follows the parent, so
    // (1, 0, 0) is now read in the parent's space.
    local.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(local.GetTransform().LocalPosition(), {1, 0, 0});
    // +90 yaw turns +X toward -Z; scale 2 doubles it; then the parent's offset.
    ExpectNear(local.GetTransform().Position(), {10, 0, -2});
}

TEST_F(SceneObjects, TransformPointAndInverseAreInverseThroughAChain) {
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a);
    a.GetTransform().SetPositionAndRotation({3, -1, 2}, Quaternion::Euler(30, 60, 10));
    a.GetTransform().SetLocalScale({1, 2, 3});
    b.GetTransform().SetLocalPosition({0, 1, 0});
    b.GetTransform().SetLocalEulerAngles({0, 0, 45});
    // The points are the origin, a plain one and one with a negative and a fractional part. The
    // tolerance is ten times the default because each goes through two rotated levels and a
    // non-uniform scale, and then back.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.5f, 7}}) {
        Vector3 world = b.GetTransform().TransformPoint(p);
        ExpectNear(b.GetTransform().InverseTransformPoint(world), p, 1e-3f);
    }
    ExpectNear(b.GetTransform().Position(), a.GetTransform().TransformPoint({0, 1, 0}));
    Vector3 e = b.GetTransform().LocalEulerAngles();
    EXPECT_NEAR(e.z, 45.0f, 1e-3f);
}

TEST_F(SceneObjects, InstantiatingUnderTheOriginalOrItsDescendantCopiesItAsItWas) {
    // Under the original itself, then (on a fresh original) under its child: each copy is the
    // two-object hierarchy of before the call, never a copy of the copy being made.
    for (bool underChild : {false, true}) {
        GameObject& original = Make("O");
        GameObject& child = Make("C", &original);
        // Gives the child a reference to an object inside the hierarchy being copied. The copy's
        // reference must lead to the copied root; one still leading to the original would fail the
        // Target check below.
        child.AddComponent<Recorder>().Target = original.SelfRef();
        GameObject& under = underChild ? child : original;
        // Earlier rounds are not cleaned up, so this is 2 in the first round and 6 in the second:
        // four objects left over plus the two new ones. Comparing with it keeps the expected
        // growth at 2.
        std::size_t before = scene->ObjectCount();

        GameObject& copy = manager.Instantiate(original, &under.GetTransform());
        EXPECT_EQ(scene->ObjectCount(), before + 2);
        EXPECT_EQ(copy.GetTransform().Parent(), &under.GetTransform());
        ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
        Transform& copiedChild = copy.GetTransform().GetChild(0);
        EXPECT_EQ(copiedChild.Name(), "C");
        EXPECT_EQ(copiedChild.ChildCount(), 0);
        EXPECT_EQ(copiedChild.GetComponent<Recorder>()->Target.Get(), &copy);
        // Under the original the list holds C and the copy, so 2; under the child, which had no
        // children, it holds the copy alone, so 1.
        EXPECT_EQ(under.GetTransform().ChildCount(), underChild ? 1 : 2);
    }
}

TEST_F(SceneObjects, ParentingUnderADescendantIsRefused) {
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a);
    // Going through with this would close a loop of parents that no upward walk could leave. Being
    // one's own parent is the shortest such loop, and after both refusals the old link must still
    // stand.
    EXPECT_THROW(a.GetTransform().SetParent(&b.GetTransform()), std::logic_error);
    EXPECT_THROW(a.GetTransform().SetParent(&a.GetTransform()), std::logic_error);
    EXPECT_EQ(b.GetTransform().Parent(), &a.GetTransform());
}

TEST_F(SceneObjects, ParentingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& off = Make("Off");
    off.SetActive(false);
    GameObject& mover = Make("Mover");
    mover.AddComponent<Recorder>();
    Journal().clear();
    // Moving under an inactive parent counts as a deactivation although the mover's own flag stays
    // on. Making it a root again enables it, without a second Awake because it has already woken
    // once.
    mover.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(mover.ActiveInHierarchy());
    mover.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(mover.ActiveInHierarchy());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Mover.OnDisable", "Mover.OnEnable"}));
}

TEST_F(SceneObjects, SiblingIndexAndChildLookupByName) {
    GameObject& root = Make("Root");
    Make("A", &root);
    GameObject& b = Make("B", &root);
    GameObject& deep = Make("Deep", &b);
    b.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 0);
    EXPECT_EQ(root.GetTransform().GetChild(1).Name(), "A");
    // An index past the end is clamped to the last place: with two children, 99 becomes 1.
    // GetChild is stricter and throws for an index that does not exist.
    b.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 1);
    // A path on a transform starts at its children and leaves out its own name, while a path on
    // the scene starts with the name of a root object.
    EXPECT_EQ(root.GetTransform().Find("B/Deep"), &deep.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("B/Nope"), nullptr);
    EXPECT_EQ(root.GetTransform().Find("b"), nullptr);  // names are case-sensitive
    EXPECT_EQ(scene->Find("Root/B/Deep"), &deep);
    EXPECT_THROW(root.GetTransform().GetChild(5), std::out_of_range);
}

TEST_F(SceneObjects, FindObjectsOfTypeWalksScenesInLoadOrderDepthFirst) {
    GameObject& r1 = Make("R1");
    // The child gets its Recorder before the parent does, so the expected order of R1 before R1c
    // can only come from walking the hierarchy, not from the order in which components were added.
    Make("R1c", &r1).AddComponent<Recorder>();
    r1.AddComponent<Recorder>();
    GameObject& r2 = Make("R2");
    r2.AddComponent<Recorder>();
    r2.SetActive(false);
    Scene& other = manager.CreateScene("Other");
    other.CreateGameObject("O").AddComponent<Recorder>();

    auto names = [](const std::vector<Recorder*>& v) {
        std::vector<std::string> out;
        for (auto* r : v)
            out.push_back(r->Name());
        return out;
    };
    EXPECT_EQ(names(manager.FindObjectsOfType<Recorder>()),
              (std::vector<std::string>{"R1", "R1c", "O"}));
    EXPECT_EQ(names(manager.FindObjectsOfType<Recorder>(true)),
              (std::vector<std::string>{"R1", "R1c", "R2", "O"}));
}

TEST_F(SceneObjects, ComponentLookupsCountTheTransformOnlyForItsOwnTypes) {
    GameObject& a = Make("A");
    auto& first = a.AddComponent<Recorder>();
    auto& second = a.AddComponent<Recorder>();
    Transform& t = a.GetTransform();
    EXPECT_EQ(a.GetComponent<Transform>(), &t);
    EXPECT_EQ(a.GetComponent<Component>(), &t);
    EXPECT_EQ(a.GetComponent<Recorder>(), &first);
    EXPECT_EQ(a.GetComponents<Component>(), (std::vector<Component*>{&t, &first, &second}));
    EXPECT_EQ(a.GetComponents<Recorder>(), (std::vector<Recorder*>{&first, &second}));
    EXPECT_EQ(a.GetComponent<testing::Probe>(), nullptr);
    GameObject& b = Make("B", &a);
    EXPECT_EQ(manager.FindObjectsOfType<Transform>(),
              (std::vector<Transform*>{&t, &b.GetTransform()}));
    // Asking for the base type counts transforms too: two objects give two transforms, and A adds
    // its two Recorders, 4 in all.
    EXPECT_EQ(manager.FindObjectsOfType<Component>().size(), 4u);
    // B has no Recorder of its own, so the search climbs to A and returns the one added first.
    EXPECT_EQ(b.GetComponentInParent<Recorder>(), &first);
}

TEST_F(SceneObjects, InstanceIdsAreUniqueAndTagsCompareExactly) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    EXPECT_NE(a.InstanceId(), b.InstanceId());
    EXPECT_NE(a.InstanceId(), a.GetTransform().InstanceId());
    EXPECT_EQ(a.Tag(), "Untagged");
    a.SetTag("Enemy");
    EXPECT_TRUE(a.CompareTag("Enemy"));
    EXPECT_FALSE(a.CompareTag("enemy"));
}

TEST_F(SceneObjects, DestroyingAComponentLeavesTheObject) {
    GameObject& a = Make("A");
    auto& r = a.AddComponent<Recorder>();
    auto ref = r.SelfRef<Recorder>();
    Destroy(r);
    // A transform cannot be removed apart from its object, so this is refused on the spot. The
    // Recorder marked above is still taken away by the EndOfFrame that follows.
    EXPECT_THROW(Destroy(a.GetTransform()), std::logic_error);
    manager.EndOfFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(a.SelfRef());
}

TEST_F(SceneObjects, EventStreamsDeliverUntilTheObjectIsDestroyed) {
    GameObject& a = Make("A");
    GameObject& other = Make("Other");
    other.SetTag("Ball");
    auto& listener = Make("Listener").AddComponent<Recorder>();
    std::vector<std::string> seen;
    bool completed = false;
    a.OnCollisionEnter()
        .Subscribe(
            [&](const CollisionEnterEvent& e) {
                seen.push_back(e.OtherTag + "@" + std::to_string(e.RelativeVelocity.Magnitude()));
            },
            [&] { completed = true; })
        .AddTo(listener.Watch());
    a.OnTriggerEnter().Subscribe(
        [&](const TriggerEnterEvent& e) { seen.push_back("trigger:" + e.Collider->Name()); });

    // Events are pushed by hand, with no physics involved. The velocity (0, 3, 4) has length 5,
    // which std::to_string prints with six decimals as "5.000000".
    a.OnCollisionEnter().OnNext({other.SelfRef(), other.Tag(), {0, 3, 4}});
    a.OnTriggerEnter().OnNext({other.GetTransform().SelfRef<Component>()});
    EXPECT_EQ(seen, (std::vector<std::string>{"Ball@5.000000", "trigger:Other"}));

    Destroy(a);
    manager.EndOfFrame();
    EXPECT_TRUE(completed);
}

TEST_F(SceneObjects, ASubscriptionTiedToADestroyedComponentStopsDelivering) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    auto& listener = b.AddComponent<Recorder>();
    int hits = 0;
    // The subscription's life is tied to the listener on B, not to A, which owns the stream. Once
    // B is gone, A can still send, but the second event no longer reaches the counter.
    a.OnTriggerEnter().Subscribe([&](const TriggerEnterEvent&) { ++hits; }).AddTo(listener.Watch());
    a.OnTriggerEnter().OnNext({});
    Destroy(b);
    manager.EndOfFrame();
    a.OnTriggerEnter().OnNext({});
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace engine::scene
