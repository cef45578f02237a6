/*
 * Checks how scenes and templates from the test data directory become live objects, and how they
 * are copied, replaced and unloaded. Loads, unloads and asset releases are queued operations that
 * advance as frames run, so most tests request one and hand it to RunUntilDone, then read the
 * outcome from the manager, the operation and the journal that Recorder components write to.
 * Copies go through an injection hook before they wake. The persistent scene outlives single
 * loads, and tests move objects into it to carry them across.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "tests/support/TestComponents.h"

namespace engine::scene {
namespace {

using testing::Journal;
using testing::Probe;
using testing::Recorder;

class Scenes : public ::testing::Test {
protected:
    // The asset root is the data directory in the source tree, so the tests read real files.
    // Component types and loaders are registered before any load because the files name their
    // components by these strings.
    Scenes()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        registry.Register<Recorder>("Recorder");
        registry.Register<Probe>("Probe");
        RegisterSceneTypes(registry);
        AddSceneLoaders(assets);
        Journal().clear();
    }

    /// Runs frames until the operation is done (at most `limit`); returns the frames used.
    int RunUntilDone(const AsyncOperation& op, int limit = 100) {
        int frames = 0;
        // The limit keeps an operation that never finishes from hanging the test run. The loop
        // then simply returns the limit, so callers still have to check the operation or its
        // effects. Each pass keeps the frame order: Update, LateUpdate, EndOfFrame.
        while (!op.IsDone() && frames < limit) {
            manager.Update(0.02f);
            manager.LateUpdate(0.02f);
            manager.EndOfFrame();
            ++frames;
        }
        return frames;
    }

    // Names come in the order of the search: scene by scene, depth first. Inactive objects are
    // left out unless asked for, so the default list doubles as a check of what is active.
    std::vector<std::string> RecorderNames(bool includeInactive = false) {
        std::vector<std::string> out;
        for (auto* r : manager.FindObjectsOfType<Recorder>(includeInactive))
            out.push_back(r->Name());
        return out;
    }

    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    SceneManager manager;
};

TEST_F(Scenes, ATemplateInstantiatedTwiceGivesIndependentObjects) {
    auto pair = assets.Load<Template>("templates/Pair.json");
    Scene& scene = manager.CreateScene("Play");
    std::vector<std::string> injectedBeforeAwake;
    // The hook sees each copy's root before anything in it has woken. It notes whether the journal
    // is still empty, so an Awake that ran too early would turn ":clean" into ":late".
    manager.SetInjectionHook([&](GameObject& root) {
        injectedBeforeAwake.push_back(root.Name() + (Journal().empty() ? ":clean" : ":late"));
    });

    GameObject& a = manager.Instantiate(*pair, {5, 0, 0}, core::Quaternion::Identity());
    // Drops the first copy's wake-up calls. Otherwise the hook would report the second copy as
    // ":late", and the journal check further down would list both copies instead of just this one.
    Journal().clear();
    GameObject& b = manager.Instantiate(*pair, {-5, 0, 0}, core::Quaternion::Identity());
    EXPECT_EQ(injectedBeforeAwake, (std::vector<std::string>{"Pair:clean", "Pair:clean"}));
    EXPECT_EQ(&a.GetScene(), &scene);
    EXPECT_NE(&a, &b);
    EXPECT_NE(a.InstanceId(), b.InstanceId());
    EXPECT_EQ(a.GetTransform().Position(), (core::Vector3{5, 0, 0}));

    auto* ra = a.GetComponent<Recorder>();
    auto* rb = b.GetComponent<Recorder>();
    // References inside the template point at each copy's own objects.
    EXPECT_EQ(ra->Target.Get(), &a.GetTransform().Find("Child")->GetGameObject());
    EXPECT_EQ(rb->Target.Get(), &b.GetTransform().Find("Child")->GetGameObject());
    EXPECT_EQ(rb->Point.Get(), b.GetTransform().Find("Child/Tip"));
    auto* pb = b.GetComponent<Probe>();
    ASSERT_EQ(pb->Peers.size(), 2u);
    EXPECT_EQ(pb->Peers[0].Get(), rb);
    EXPECT_EQ(pb->Peers[1]->Target.Get(), &b);
    EXPECT_EQ(pb->Pairs[0].Key, "a");
    // Changing one copy leaves the other and the prototype alone.
    ra->Value = 99;
    a.GetTransform().Find("Child")->SetLocalPosition({0, 50, 0});
    // The Value of 99 went to the first copy alone; the second and the template's own root both
    // keep the 5 they came with. Sharing component data between copies would show up here.
    EXPECT_EQ(rb->Value, 5);
    EXPECT_EQ(pair->Root().GetComponent<Recorder>()->Value, 5);
    EXPECT_EQ(b.GetTransform().Find("Child")->LocalPosition(), (core::Vector3{0, 0, 2}));
    // Only the active objects of the new copy were woken (Tip is inactive, has no Recorder).
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Pair.Awake", "Child.Awake", "Pair.OnEnable",
                                                   "Child.OnEnable"}));
    // Destroying one copy leaves the other whole.
    auto keep = b.SelfRef();
    Destroy(a);
    manager.EndOfFrame();
    EXPECT_TRUE(keep);
    // The remaining copy is three objects: Pair, Child and Tip.
    EXPECT_EQ(scene.ObjectCount(), 3u);
}

TEST_F(Scenes, AnUnregisteredComponentTypeCannotBeInstantiatedAndLeavesNothing) {
    // This type is never registered, so no copy of it can be made. Adding it to an object directly
    // still works, as that needs no lookup by type name.
    struct Loose : Component {};
    Scene& scene = manager.CreateScene("Play");
    GameObject& original = scene.CreateGameObject("Original");
    scene.CreateGameObject("Kid", &original.GetTransform());
    // The unregistered component sits on the child rather than the root, so the failure may come
    // with part of the copy already made. The count of 2 afterwards, Original and Kid, shows that
    // no such part stays behind.
    original.GetTransform().GetChild(0).GetGameObject().AddComponent<Loose>();
    EXPECT_THROW(manager.Instantiate(original), std::logic_error);
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_EQ(scene.RootObjects().size(), 1u);
}

TEST_F(Scenes, ASceneLoadsOverFramesAndWakesOnlyWhenComplete) {
    auto op = manager.LoadSceneAsync("Alpha");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->Progress(), 0.0f);
    // A scene cannot be found by name while it is loading. This keeps other code from reaching
    // objects that are not yet complete or awake.
    EXPECT_EQ(manager.GetSceneByName("Alpha"), nullptr);
    std::vector<float> progress;
    // Records the progress at each completion call. The expected list of a single 1.0 proves both
    // that the callback ran once and that progress was already full by then.
    op->OnCompleted([&](AsyncOperation& o) { progress.push_back(o.Progress()); });
    int frames = RunUntilDone(*op);
    EXPECT_GE(frames, 2);
    EXPECT_FALSE(op->Failed()) << op->Error();
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    Scene* alpha = manager.GetSceneByName("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(manager.GetActiveScene(), alpha);
    EXPECT_EQ(RecorderNames(), (std::vector<std::string>{"Enemy (1)"}));
    EXPECT_EQ(RecorderNames(true), (std::vector<std::string>{"Enemy (1)", "Enemy (2)"}));
    // Enemy (2) is inactive and so has not woken. There is no Start either: the load completes
    // after the Update of its last frame, and Start waits for the next one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Enemy (1).Awake", "Enemy (1).OnEnable"}));
    GameObject* enemy = alpha->Find("Level/Enemies/Enemy (1)");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetComponent<Recorder>()->Target.Get(), alpha->Find("Level"));
    // The template referred to by the scene was loaded with it.
    auto* spawner = alpha->Find("Level/Spawner")->GetComponent<Probe>();
    ASSERT_TRUE(spawner->Spawn);
    EXPECT_EQ(spawner->Spawn->Root().Name(), "Pair");
}

TEST_F(Scenes, AnAdditiveLoadAndUnloadRemovesOnlyThatScenesObjects) {
    RunUntilDone(*manager.LoadSceneAsync("Alpha"));
    // Made after Alpha was loaded, yet it heads the list below, because the persistent scene comes
    // before the loaded ones in the search order.
    GameObject& survivor = manager.PersistentScene().CreateGameObject("Survivor");
    survivor.AddComponent<Recorder>();
    auto add = manager.LoadSceneAsync("Beta", LoadSceneMode::Additive);
    RunUntilDone(*add);
    EXPECT_EQ(manager.GetActiveScene()->Name(), "Alpha");
    EXPECT_EQ(RecorderNames(),
              (std::vector<std::string>{"Survivor", "Enemy (1)", "BetaRoot", "BetaChild"}));
    // The reference is taken before the unload, as looking the object up afterwards is no longer
    // possible. It must read empty once the scene is gone.
    auto betaChild = manager.GetSceneByName("Beta")->Find("BetaRoot/BetaChild")->SelfRef();
    // Survivor and Enemy (1) had their Start during the frames that loaded Beta, so after this
    // clear the journal holds only what happens to Beta's own objects.
    Journal().clear();

    auto unload = manager.UnloadSceneAsync("Beta");
    RunUntilDone(*unload);
    EXPECT_FALSE(unload->Failed());
    EXPECT_FALSE(betaChild);
    EXPECT_EQ(manager.GetSceneByName("Beta"), nullptr);
    EXPECT_EQ(RecorderNames(), (std::vector<std::string>{"Survivor", "Enemy (1)"}));
    // (They started in the first frame of the unload: Update runs before the operation.)
    EXPECT_EQ(Journal(), (std::vector<std::string>{"BetaRoot.Start", "BetaChild.Start",
                                                   "BetaRoot.OnDisable", "BetaChild.OnDisable",
                                                   "BetaRoot.OnDestroy", "BetaChild.OnDestroy"}));
}

TEST_F(Scenes, ASingleLoadReplacesEverySceneButThePersistentOne) {
    RunUntilDone(*manager.LoadSceneAsync("Alpha"));
    RunUntilDone(*manager.LoadSceneAsync("Beta", LoadSceneMode::Additive));
    GameObject* level = manager.GetSceneByName("Alpha")->Find("Level");
    // Level is moved out of Alpha before the single load replaces it. Its children go along, which
    // is why Enemy (1) is still found after Alpha itself has been unloaded.
    manager.MoveToPersistentScene(*level);
    RunUntilDone(*manager.LoadSceneAsync("Empty"));
    std::vector<std::string> loaded;
    for (Scene* s : manager.LoadedScenes())
        loaded.push_back(s->Name());
    EXPECT_EQ(loaded, (std::vector<std::string>{SceneManager::PERSISTENT_SCENE, "Empty"}));
    EXPECT_EQ(manager.GetActiveScene()->Name(), "Empty");
    // The moved object kept its whole subtree, now in the persistent scene.
    EXPECT_EQ(RecorderNames(), (std::vector<std::string>{"Enemy (1)"}));
    EXPECT_EQ(&level->GetScene(), &manager.PersistentScene());
}

TEST_F(Scenes, AFailedLoadLeavesNothingAndReportsTheError) {
    RunUntilDone(*manager.LoadSceneAsync("Alpha"));
    // Headless has "objects" but no "scene" member.
    for (const char* name : {"Broken", "Missing", "Headless"}) {
        // A new capture for each name, so the check for an error message cannot be met by one
        // logged for an earlier name.
        core::LogCapture log;
        auto op = manager.LoadSceneAsync(name, LoadSceneMode::Single);
        RunUntilDone(*op);
        EXPECT_TRUE(op->IsDone());
        EXPECT_TRUE(op->Failed()) << name;
        // A scene name stands for the file scenes/<name>.json, and the error has to name that path
        // even when the file does not exist.
        EXPECT_NE(op->Error().find(std::string("scenes/") + name + ".json"), std::string::npos)
            << op->Error();
        EXPECT_TRUE(log.Contains(core::LogLevel::Error, name));
        EXPECT_EQ(manager.GetSceneByName(name), nullptr);
        // A failed single load does not unload what was there.
        EXPECT_NE(manager.GetSceneByName("Alpha"), nullptr);
    }
    auto broken = manager.LoadSceneAsync("Broken");
    RunUntilDone(*broken);
    EXPECT_NE(broken->Error().find("object \"Bad\": field \"Recorder.Target\": dangling"),
              std::string::npos)
        << broken->Error();
    // Alpha's one active Recorder is still the only one. Objects left over from a half-built scene
    // would appear in this list if they were active.
    EXPECT_EQ(RecorderNames(), (std::vector<std::string>{"Enemy (1)"}));
}

TEST_F(Scenes, OperationsRunOneAfterAnotherInRequestOrder) {
    auto a = manager.LoadSceneAsync("Alpha", LoadSceneMode::Additive);
    auto b = manager.LoadSceneAsync("Beta", LoadSceneMode::Additive);
    // Alpha does not exist yet when its unload is requested. The request succeeds only because it
    // waits behind the load, so whether a scene is known must be decided when the operation runs,
    // not when it is queued.
    auto u = manager.UnloadSceneAsync("Alpha");
    auto missing = manager.UnloadSceneAsync("Nowhere");
    std::vector<std::string> order;
    a->OnCompleted([&](AsyncOperation&) { order.push_back("a"); });
    b->OnCompleted([&](AsyncOperation&) { order.push_back("b"); });
    u->OnCompleted([&](AsyncOperation&) { order.push_back("u"); });
    // An unload of an unknown scene still completes, marked as failed, and so its callback fires
    // like the others. Being last in the queue, it is also the only operation that has to be
    // waited for.
    missing->OnCompleted([&](AsyncOperation& o) { order.push_back(o.Failed() ? "x" : "?"); });
    core::LogCapture log;
    RunUntilDone(*missing);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "u", "x"}));
    // The active scene moved to the remaining one when Alpha went.
    EXPECT_EQ(manager.GetActiveScene()->Name(), "Beta");
}

TEST_F(Scenes, UnusedAssetsAreReleasedOnlyAfterTheirSceneIsGone) {
    RunUntilDone(*manager.LoadSceneAsync("Alpha"));
    RunUntilDone(*manager.UnloadUnusedAssetsAsync());
    // Alpha's spawner refers to this template, so it counts as in use and survives the release.
    EXPECT_TRUE(assets.IsLoaded("templates/Pair.json"));
    // Replacing Alpha removes the objects that held the template. The template itself goes only
    // with the separate release requested next.
    RunUntilDone(*manager.LoadSceneAsync("Empty"));
    auto release = manager.UnloadUnusedAssetsAsync();
    RunUntilDone(*release);
    EXPECT_FALSE(release->Failed());
    EXPECT_FALSE(assets.IsLoaded("templates/Pair.json"));
}

TEST_F(Scenes, SceneContextObjectsAreFoundByNameAndRunOnce) {
    RunUntilDone(*manager.LoadSceneAsync("Alpha"));
    // Before a runner is set, running fails loudly and leaves the context to run later.
    EXPECT_THROW(manager.FindContext("[GAME CONTEXT]")->Run(), std::logic_error);
    // A run that fails for want of a runner must not mark the context as run; otherwise the real
    // Run further down would return false and its installers would be skipped.
    EXPECT_FALSE(manager.FindContext("[GAME CONTEXT]")->HasRun());
    std::vector<std::string> ran;
    manager.SetContextRunner(
        [&](SceneContextObject& c) { ran.push_back(c.Name() + ":" + c.Installers().at(0)); });
    EXPECT_EQ(manager.FindContext("[MENU CONTEXT]"), nullptr);
    // Context names are matched with their exact case, as object names are.
    EXPECT_EQ(manager.FindContext("[game context]"), nullptr);
    SceneContextObject* context = manager.FindContext("[GAME CONTEXT]");
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->HasRun());  // nothing runs by itself on load
    // The first call hands the context to the runner and returns true. The second returns false
    // without calling it again, so the list keeps one entry.
    EXPECT_TRUE(context->Run());
    EXPECT_FALSE(context->Run());
    EXPECT_EQ(ran, (std::vector<std::string>{"[GAME CONTEXT]:EcsInstaller"}));
}

TEST_F(Scenes, DestroyInsideOnDestroyIsHandledInTheSameFrame) {
    class Chain : public Component {
    public:
        core::Ref<GameObject> Next;

    protected:
        void OnDestroy() override {
            // The reference reads empty if the next object is already gone, so the chain then
            // simply stops.
            if (Next)
                Destroy(*Next);
        }
    };
    Scene& scene = manager.CreateScene("Play");
    GameObject& a = scene.CreateGameObject("A");
    GameObject& b = scene.CreateGameObject("B");
    // B is marked only when A's OnDestroy runs, which is in the middle of EndOfFrame. The single
    // EndOfFrame below has to pick up objects marked while it works, or B would still be counted.
    a.AddComponent<Chain>().Next = b.SelfRef();
    Destroy(a);
    manager.EndOfFrame();
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(Scenes, AnUnloadSparesRootsMovedAwayMeanwhileAndDestroysObjectsMadeMeanwhile) {
    class Rescuer : public Component {
    public:
        std::function<void()> Act;

    protected:
        void OnDestroy() override { Act(); }
    };
    // The source stays inactive and lives in the persistent scene, so it never writes to the
    // journal itself and the unload does not touch it. Every "Late" entry therefore comes from the
    // copy.
    GameObject& source = manager.PersistentScene().CreateGameObject("Late");
    source.SetActive(false);
    source.AddComponent<Recorder>();
    Scene& doomed = manager.CreateScene("Doomed");
    // First is created before Kept so that it is torn down first, and its OnDestroy can still move
    // Kept out of the scene.
    GameObject& first = doomed.CreateGameObject("First");
    GameObject& kept = doomed.CreateGameObject("Kept");
    kept.AddComponent<Recorder>();
    // While the first root goes, the second is moved to the persistent scene and a new object
    // is made in the scene being unloaded (still the active one).
    first.AddComponent<Rescuer>().Act = [&] {
        manager.MoveToPersistentScene(kept);
        // Without a parent the copy lands in the active scene, the one being unloaded. It is
        // inactive like its source, and switching it on makes it wake and then go through the full
        // teardown.
        manager.Instantiate(source).SetActive(true);
    };
    Journal().clear();

    auto op = manager.UnloadSceneAsync("Doomed");
    RunUntilDone(*op);
    ASSERT_FALSE(op->Failed()) << op->Error();

    EXPECT_EQ(&kept.GetScene(), &manager.PersistentScene());
    EXPECT_EQ(manager.GetSceneByName("Doomed"), nullptr);
    // Kept starts in the frame's update, is never torn down; the late copy is, in full.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Kept.Start", "Late.Awake", "Late.OnEnable",
                                                   "Late.OnDisable", "Late.OnDestroy"}));
    // Both names are in the persistent scene: the inactive source, then Kept, which was moved
    // there later. The copy of the source is gone, or "Late" would appear twice.
    EXPECT_EQ(RecorderNames(true), (std::vector<std::string>{"Late", "Kept"}));
}

TEST_F(Scenes, TemplateInstancesInASceneFileAreCopiesWithTheirOverrides) {
    RunUntilDone(*manager.LoadSceneAsync("Gamma"));
    Scene* gamma = manager.GetSceneByName("Gamma");
    ASSERT_NE(gamma, nullptr);
    GameObject* first = gamma->Find("Pair");
    GameObject* second = gamma->Find("Pair (2)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Untouched members come from the template.
    EXPECT_EQ(first->Tag(), "Enemy");
    EXPECT_EQ(first->GetComponent<Recorder>()->Value, 5);
    EXPECT_EQ(first->GetComponent<Recorder>()->Target.Get(),
              &first->GetTransform().Find("Child")->GetGameObject());
    EXPECT_EQ(first->GetTransform().Position(), (core::Vector3{0, 1, 0}));
    // Overrides: name, active, position only (the template's rotation stays), fields.
    EXPECT_FALSE(second->ActiveSelf());
    // Only the instance's root is switched off by the override; the child is inactive because its
    // parent is.
    EXPECT_FALSE(second->GetTransform().Find("Child")->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(second->GetTransform().Position(), (core::Vector3{4, 0, 0}));
    // The file overrides only the position, so the 90 degree yaw still comes from the template.
    // Replacing the transform as a whole would lose it.
    EXPECT_NEAR(second->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    auto* rec = second->GetComponent<Recorder>();
    EXPECT_EQ(rec->Value, 8);
    // An override may refer to an object outside the instance. Here it replaces the template's
    // inner reference to Child, which the first instance keeps.
    EXPECT_EQ(rec->Target.Get(), gamma->Find("Watcher"));
    EXPECT_NE(second->GetTransform().Find("Extra"), nullptr);
    // Scene objects refer to an instance by its id.
    auto* watcher = gamma->Find("Watcher")->GetComponent<Probe>();
    ASSERT_EQ(watcher->Peers.size(), 2u);
    EXPECT_EQ(watcher->Peers[0].Get(), first->GetComponent<Recorder>());
    EXPECT_EQ(watcher->Peers[1].Get(), rec);
    // Only the active instance woke up.
    EXPECT_EQ(RecorderNames(), (std::vector<std::string>{"Pair", "Child"}));
}

TEST_F(Scenes, InstantiatingUnderAParentPlacesInWorldSpaceAndWaitsForActivation) {
    auto single = assets.Load<Template>("templates/Single.json");
    Scene& scene = manager.CreateScene("Play");
    GameObject& holder = scene.CreateGameObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    holder.GetTransform().SetRotation(core::Quaternion::Euler(0, 90, 0));
    holder.SetActive(false);

    // The position and rotation are in world space even with a parent given. The copy lies (0, 0,
    // 5) from the holder; undoing the holder's 90 degree yaw turns that into (-5, 0, 0), and the
    // equal rotations cancel to identity.
    GameObject& copy = manager.Instantiate(*single, {10, 0, 5}, core::Quaternion::Euler(0, 90, 0),
                                           &holder.GetTransform());
    EXPECT_EQ(copy.GetTransform().Parent(), &holder.GetTransform());
    core::Vector3 local = copy.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -5.0f, 1e-4f);  // world +Z is the holder's local -X
    EXPECT_NEAR(local.z, 0.0f, 1e-4f);
    EXPECT_NEAR(
        core::Quaternion::Angle(copy.GetTransform().LocalRotation(), core::Quaternion::Identity()),
        0.0f, 0.05f);
    EXPECT_TRUE(Journal().empty());  // under an inactive parent nothing wakes yet
    holder.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Single.Awake", "Single.OnEnable"}));
    EXPECT_EQ(holder.GetComponentInChildren<Recorder>(), copy.GetComponent<Recorder>());
    // The upward search begins with the object itself, so it returns the copy's own transform
    // rather than the holder's.
    EXPECT_EQ(copy.GetComponentInParent<Transform>(), &copy.GetTransform());
}

TEST_F(Scenes, ProgressRisesOverFramesBeforeTheLoadCompletes) {
    auto op = manager.LoadSceneAsync("Gamma");
    std::vector<float> seen;
    while (!op->IsDone() && seen.size() < 100) {
        // Only EndOfFrame is called, without any Update, so it alone must move the load forward.
        // One progress value is taken after each call.
        manager.EndOfFrame();
        seen.push_back(op->Progress());
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 1.0f);
    // Every value but the last has to lie strictly between 0 and 1 and may not fall; two equal
    // values in a row are allowed. A full 1.0 is kept for the finished load.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_GT(seen[i], 0.0f);
        EXPECT_LT(seen[i], 1.0f);
        EXPECT_LE(seen[i], seen[i + 1]);
    }
}

TEST_F(Scenes, ACopyWhoseInjectionFailsIsRemovedAtOnce) {
    auto single = assets.Load<Template>("templates/Single.json");
    Scene& scene = manager.CreateScene("Play");
    manager.SetInjectionHook([](GameObject&) { throw std::runtime_error("no binding"); });
    // The hook's own exception reaches the caller with its type unchanged, so the reason for the
    // failed injection is not lost.
    EXPECT_THROW(manager.Instantiate(*single, {}, core::Quaternion::Identity()),
                 std::runtime_error);
    // No EndOfFrame has run, so the copy was removed within the failed call and not left marked
    // for later. As injection comes before waking, the journal stays empty too.
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace engine::scene
