// The project composition: what it binds and for how long, the game signals, substitutes, the
// scene contexts it runs for loaded scenes and what a missing binding reports.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/di/Container.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/signals/SignalBus.h"
#include "game/composition/SignalMakeHudButtonsVisible.h"
#include "game/data/catalogues/IPrefabsBase.h"
#include "game/data/settings/GameConfig.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "game/ecs/systems/CleanUpSystem.h"
#include "game/ecs/systems/DelayCleanUpSystem.h"
#include "game/ecs/systems/ElapsedTimeSystem.h"
#include "game/ecs/systems/EnemyTargetSystem.h"
#include "game/ecs/systems/GameInitializeSystem.h"
#include "game/ecs/systems/GamePauseSystem.h"
#include "game/ecs/systems/GameStageSystem.h"
#include "game/ecs/systems/GameTimerSystem.h"
#include "game/ecs/systems/InstantiateSystem.h"
#include "game/ecs/systems/IsAvailableSetViewSystem.h"
#include "game/ecs/systems/LevelEndSystem.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/systems/PlayerMovementSystem.h"
#include "game/ecs/systems/PlayerPickUpSystem.h"
#include "game/ecs/systems/PlayerTakeHitSystem.h"
#include "game/ecs/systems/PositionRotationTranslateSystem.h"
#include "game/ecs/systems/RopeViewSystem.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/ecs/systems/TriggersDistanceSystem.h"
#include "game/ecs/systems/WalkableViewSystem.h"
#include "game/screens/blackscreen/BlackScreenViewController.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "game/screens/menus/SignalQuestionChoice.h"
#include "game/services/sceneloading/SceneLoadingManager.h"
#include "game/services/sceneloading/SignalGameInit.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "game/services/state/GameDataManager.h"
#include "game/services/state/GameStateService.h"
#include "storage/ISeparateThreadExecutor.h"
#include "storage/ThreadedLocalStorageDao.h"
#include "tests/game/composition/project/ProjectFixture.h"
#include "ui/framework/IWindowsController.h"
#include "utils/audio/IMiboAudio.h"
#include "utils/audio/IMiboAudioSettings.h"
#include "utils/prefs/InMemoryPrefsManager.h"
#include "utils/prefs/PersistentPrefsManager.h"
#include "utils/prefs/PlayerSettingsService.h"
#include "utils/services/IAnalyticsService.h"
#include "utils/storage/LocalStorageDao.h"

namespace game::composition::project::testing {
namespace {

using ecs::save::GameState;
using engine::di::Container;

using ProjectContextTest = ProjectFixture;

// A resolved object, so one-per-run and one-per-request bindings can be told apart by address.
// It is held while the two are compared: a freed one-per-request object's memory may be reused
// by the next one, which made two distinct objects look the same.
using Resolver = std::function<std::shared_ptr<const void>(Container&)>;
// T is fixed when a table row is written, so a row can hold Get<X>() and the loop can later run it
// on whichever container it chooses. Converting to shared_ptr<const void> drops the type but keeps
// shared ownership, so the object lives for as long as the returned pointer does.
template <class T>
Resolver Get() {
    return [](Container& c) -> std::shared_ptr<const void> { return c.Resolve<T>(); };
}

// Resolves each contract twice, once from the project's container and once from a child of it, and
// compares the two addresses with what the row expects.
TEST_F(ProjectContextTest, RunWideServicesAreOnePerRunAndStoragesOnePerRequest) {
    StartProject();
    // Single true means both requests must yield the same address, false that they must differ.
    // Name only labels a failing row.
    struct Case {
        const char* Name;
        Resolver Resolve;
        bool Single;
    };
    const Case cases[] = {
        {"signal bus", Get<engine::signals::SignalBus>(), true},
        {"progress service",
         Get<services::state::ICommonPlayerDataService<services::state::CommonPlayerData>>(), true},
        {"string executor", Get<::storage::ISeparateThreadExecutor<std::string>>(), true},
        {"task executor", Get<::storage::ISeparateThreadExecutor<>>(), true},
        {"data pool executor", Get<::storage::ISeparateThreadExecutor<::storage::DataPoolPtr>>(),
         true},
        {"scene loading", Get<services::sceneloading::ISceneLoadingManager>(), true},
        {"live state", Get<services::state::IGameStateService<GameState>>(), true},
        {"settings service", Get<utils::prefs::IPlayerSettingsService>(), true},
        {"preferences", Get<utils::prefs::IPrefsManager>(), true},
        {"game data", Get<services::state::IGameDataManager>(), true},
        {"black screen", Get<game::screens::blackscreen::BlackScreenWindow>(), true},
        {"analytics", Get<utils::services::IAnalyticsService>(), true},
        {"live state storage", Get<utils::storage::IDao<GameState>>(), false},
        {"progress storage", Get<utils::storage::IDao<services::state::CommonPlayerData>>(), false},
        {"settings storage", Get<utils::storage::IDao<utils::prefs::PlayerSettings>>(), false},
    };
    // A scene context asks through its own container, which falls back to the project's.
    Container child(&Project(), "child");
    // For the "signal bus" row the addresses must match, so the comparison gives true and equals
    // Single; for "live state storage" they must differ, so it gives false and equals Single
    // again. Both pointers stay in scope until the comparison is done.
    for (const Case& c : cases) {
        const std::shared_ptr<const void> first = c.Resolve(Project());
        const std::shared_ptr<const void> again = c.Resolve(child);
        // Two null pointers would compare equal and let a one-per-run row pass with no object
        // behind it, so null is ruled out first.
        ASSERT_NE(first, nullptr) << c.Name;
        EXPECT_EQ(first.get() == again.get(), c.Single) << c.Name;
    }

    // The concrete classes the run relies on.
    EXPECT_TRUE(dynamic_cast<::storage::ThreadedLocalStorageDao<GameState>*>(
        Project().Resolve<utils::storage::IDao<GameState>>().get()));
    // The shared_ptr that Resolve returns is a temporary that lives to the end of the full
    // expression, so the raw pointer is still valid while the cast looks at it. That matters for
    // one-per-request objects, which may have no other owner.
    EXPECT_TRUE(dynamic_cast<utils::storage::LocalStorageDao<utils::prefs::PlayerSettings>*>(
        Project().Resolve<utils::storage::IDao<utils::prefs::PlayerSettings>>().get()));
    // No substitute is registered in this test, so this is the plain binding; the substitutes test
    // further down replaces the same contract.
    EXPECT_TRUE(dynamic_cast<utils::prefs::PersistentPrefsManager*>(
        Project().Resolve<utils::prefs::IPrefsManager>().get()));
    EXPECT_TRUE(dynamic_cast<services::sceneloading::SceneLoadingManager*>(
        Project().Resolve<services::sceneloading::ISceneLoadingManager>().get()));
    // The window is the one registered with the Project layer's stack.
    EXPECT_EQ(Project().Resolve<ui::framework::IWindowsController>()->Windows().size(), 0u);
}

// All handlers append to one list, so the single comparison at the end checks that each fired
// signal arrived, with which payload and in which order. No tick runs between Fire and the
// comparison, so delivery has to happen inside Fire.
TEST_F(ProjectContextTest, TheGameSignalsAreDeclaredOnTheProjectBusForTheWholeRun) {
    StartProject();
    auto bus = Project().Resolve<engine::signals::SignalBus>();
    std::vector<std::string> heard;
    // Collects the subscriptions so that one Dispose ends them all.
    engine::rx::CompositeDisposable subs;
    bus->Subscribe<services::sceneloading::SignalGameInit>([&] { heard.push_back("init"); })
        .AddTo(subs);
    bus->Subscribe<SignalMakeHudButtonsVisible>([&](const SignalMakeHudButtonsVisible& s) {
           heard.push_back(s.Visible ? "buttons on" : "buttons off");
       })
        .AddTo(subs);
    // This signal is subscribed to but not fired below, so here the subscription alone is the
    // check and neither word appears in the expected list.
    bus->Subscribe<game::screens::blackscreen::SignalBlackScreen>(
           [&](const game::screens::blackscreen::SignalBlackScreen& s) {
               heard.push_back(s.IsShow ? "cover" : "uncover");
           })
        .AddTo(subs);
    bus->Subscribe<SignalQuestionChoice>(
           [&](const SignalQuestionChoice& s) { heard.push_back("question " + s.Title); })
        .AddTo(subs);
    bus->Subscribe<ecs::systems::SignalJoystickUpdate>(
           [&](const ecs::systems::SignalJoystickUpdate&) { heard.push_back("joystick"); })
        .AddTo(subs);
    bus->Subscribe<ecs::systems::SignalHpUpdate>([&](const ecs::systems::SignalHpUpdate& s) {
           heard.push_back("hp " + std::to_string(s.Hp));
       })
        .AddTo(subs);

    // Subscribing to an undeclared signal throws, so every subscription above is a check too.
    bus->Fire(services::sceneloading::SignalGameInit{});
    bus->Fire(SignalMakeHudButtonsVisible{true});
    // The second field can stay empty because the handler above reads only Title.
    bus->Fire(SignalQuestionChoice{"Quit?", {}});
    bus->Fire(ecs::systems::SignalJoystickUpdate{});
    // Only Hp is set and the other fields keep their defaults; 7 comes back from the handler as
    // "hp 7".
    ecs::systems::SignalHpUpdate hp;
    hp.Hp = 7;
    bus->Fire(hp);
    EXPECT_EQ(heard, (std::vector<std::string>{"init", "buttons on", "question Quit?", "joystick",
                                               "hp 7"}));
    // The handlers hold a reference to the local list, while the bus belongs to the project, which
    // lives on until the fixture is torn down. They must be gone before this function returns.
    subs.Dispose();
}

// Starts from a store with both switches off and expects them on after the start, then follows the
// audio sources from the persistent scene to the end of the project.
TEST_F(ProjectContextTest, AudioIsSwitchedOnAtStartAndItsSourcesLiveAsLongAsTheProject) {
    // The last run switched both off.
    utils::prefs::PersistentPrefsManager lastRun(prefs);
    // These values go through a separate manager over the fixture's store, the same one Platform()
    // hands to the project. They must be written before StartProject, or they would not stand for
    // an earlier run.
    lastRun.SetValue<bool>("musicon", false);
    lastRun.SetValue<bool>("soundfxon", false);
    StartProject();
    auto settings = Project().Resolve<utils::audio::IMiboAudioSettings>();
    EXPECT_TRUE(settings->MusicEnabled());
    EXPECT_TRUE(settings->SoundFxEnabled());
    // Casting to const void* gives the address of the complete object. Two interface pointers into
    // one object can differ as base addresses, so comparing them this way shows that both
    // contracts are served by a single instance.
    EXPECT_EQ(dynamic_cast<const void*>(Project().Resolve<utils::audio::IMiboAudio>().get()),
              dynamic_cast<const void*>(settings.get()));
    engine::scene::GameObject* sources = scenes.Find("[AUDIO SOURCES]");
    ASSERT_TRUE(sources);
    // Sitting in the persistent scene keeps the sources out of a level's unload, so only the end
    // of the project should take them away.
    EXPECT_EQ(&sources->GetScene(), &scenes.PersistentScene());
    // A sound of the catalogue plays on the effects source.
    Project().Resolve<utils::audio::IMiboAudio>()->PlayFx("Hit");
    engine::scene::GameObject* fx = scenes.Find("UiAndFx");
    // Checks the object before asking it for its component, and as an ASSERT it leaves the test
    // before the next line would dereference a null pointer.
    ASSERT_TRUE(fx && fx->GetComponent<engine::audio::AudioSource>());
    EXPECT_EQ(fx->GetComponent<engine::audio::AudioSource>()->TakeOneShots().size(), 1u);

    project->Dispose();
    // The lookup comes after a frame end, so an object whose removal is put off until then counts
    // as gone too.
    scenes.EndOfFrame();
    EXPECT_EQ(scenes.Find("[AUDIO SOURCES]"), nullptr);
}

// Records, when it runs, which installers' bindings already exist.
class SpyInstaller final : public engine::di::Installer {
public:
    // The declaration of a signal is a property of the bus itself, so that entry has to resolve
    // the bus, while the others only ask whether a binding is there. Each entry is a snapshot of
    // the moment this installer runs.
    void InstallBindings(Container& c) override {
        Seen["project"] = c.HasBinding<services::sceneloading::ISceneLoadingManager>();
        // One entry covers two bindings and is true only if both the template catalogue and the
        // game config are bound.
        Seen["prefabs"] = c.HasBinding<data::catalogues::IPrefabsBase>() &&
                          c.HasBinding<data::settings::IGameConfig>();
        Seen["ui prefabs"] = c.HasBinding<game::screens::blackscreen::BlackScreenViewController>();
        Seen["signals"] =
            c.Resolve<engine::signals::SignalBus>()->IsDeclared<ecs::systems::SignalHpUpdate>();
        Seen["audio"] = c.HasBinding<utils::audio::IMiboAudio>();
        Seen["windows"] = c.HasBinding<ui::framework::IWindowsController>();
    }
    // Stays empty if the installer never runs, which also fails the comparison with the six
    // expected entries.
    std::map<std::string, bool> Seen;
};

TEST_F(ProjectContextTest, InstallersAddedToTheProjectRunAfterEveryProjectInstaller) {
    // The project is built by hand because StartProject creates and starts it in one go, and the
    // installer has to be added between those two steps.
    project = std::make_unique<ProjectContext>(Platform());
    auto spy = std::make_shared<SpyInstaller>();
    project->AddInstaller(spy);
    project->Start();
    // Comparing whole maps makes a false value, a missing entry and an unexpected one all fail,
    // and prints both maps when they differ.
    EXPECT_EQ(spy->Seen, (std::map<std::string, bool>{{"project", true},
                                                      {"prefabs", true},
                                                      {"ui prefabs", true},
                                                      {"signals", true},
                                                      {"audio", true},
                                                      {"windows", true}}));
    // The list of installers is closed once the project has started: a late one is refused with
    // std::logic_error.
    EXPECT_THROW(project->AddInstaller(std::make_shared<SpyInstaller>()), std::logic_error);
}

class FixedSceneLoading final : public services::sceneloading::ISceneLoadingManager {
public:
    using Interfaces = engine::di::Implements<services::sceneloading::ISceneLoadingManager>;
    // Returns a reference to the member, so the caller must keep the manager alive while it uses
    // the name.
    const std::string& CurrentScene() const override { return _name; }
    void LoadScene(services::state::EScene) override {}
    void LoadScene(const std::string&) override {}
    void ReloadScene() override {}

private:
    std::string _name = "fixed";
};

// Covers both kinds of entry, a ready instance and a class for the container to build. Both are
// registered before StartProject, because the bindings that look them up are made during the
// start. The fixture's destructor clears them again.
TEST_F(ProjectContextTest, SubstitutesRegisteredBeforeTheStartReplaceTheirServices) {
    auto prefsSubstitute = std::make_shared<utils::prefs::InMemoryPrefsManager>();
    ResourceSubstitute::AddSubstitute<utils::prefs::IPrefsManager>(prefsSubstitute);
    ResourceSubstitute::AddSubstitute<services::sceneloading::ISceneLoadingManager,
                                      FixedSceneLoading>();
    StartProject();
    // An instance entry must come back as the very same object, so the address is compared.
    EXPECT_EQ(Project().Resolve<utils::prefs::IPrefsManager>().get(), prefsSubstitute.get());
    auto loading = Project().Resolve<services::sceneloading::ISceneLoadingManager>();
    // The container builds this one itself and the test has no pointer to compare with, so it is
    // recognised by its scene name instead.
    EXPECT_EQ(loading->CurrentScene(), "fixed");
    // Still one for the run.
    EXPECT_EQ(loading.get(),
              Project().Resolve<services::sceneloading::ISceneLoadingManager>().get());
}

// Follows one level through its whole life: load, compose, one tick, unload, and then the end of
// the project itself.
TEST_F(ProjectContextTest, LevelOneComposesUnderTheProjectAndItsContextEndsWithTheScene) {
    StartProject();
    Load("Level_1");
    auto* object = scenes.FindContext(ProjectContext::GAME_CONTEXT);
    ASSERT_TRUE(object);
    // The test runs the context object itself, and CurrentSceneContext is read only after Run has
    // reported success.
    ASSERT_TRUE(object->Run());
    engine::di::Context* game = project->CurrentSceneContext();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Name(), "[GAME CONTEXT]");
    EXPECT_EQ(game->Parent(), &project->Project());
    // The game scene's services find the project's through their container.
    EXPECT_EQ(game->GetContainer().Resolve<engine::signals::SignalBus>().get(),
              Project().Resolve<engine::signals::SignalBus>().get());
    // A weak pointer observes the world without owning it. A shared_ptr kept here would hold the
    // world alive and the expiry check after the unload could not succeed.
    std::weak_ptr<engine::ecs::World> world = game->GetContainer().Resolve<engine::ecs::World>();
    project->Tick();  // a pipeline pass spawns the player and the ball
    // Shows that the world outlives the statement that resolved it and the tick, so its expiry
    // further down is caused by the unload.
    EXPECT_FALSE(world.expired());

    Unload("Level_1");
    EXPECT_EQ(project->CurrentSceneContext(), nullptr);
    EXPECT_TRUE(world.expired());
    // The count is still 1 although the context is gone, so it tells how many contexts were
    // composed and not how many are alive.
    EXPECT_EQ(project->ComposedSceneContexts(), 1);
    project->Tick();  // nothing of the ended level runs any more

    // Disposing the project takes its canvas away and stops running scene compositions.
    ASSERT_TRUE(scenes.Find("[PROJECT CANVAS]"));
    project->Dispose();
    scenes.EndOfFrame();
    EXPECT_EQ(scenes.Find("[PROJECT CANVAS]"), nullptr);
    // The scene manager belongs to the fixture and outlives the project, so a runner left in it
    // would lead later scenes into a disposed project.
    EXPECT_FALSE(scenes.GetContextRunner());
}

// The level's pass as the project composes it from Level_1's scene data: every system of the
// game once, in the order the pass relies on (the timer runs at two places; level start before
// movement; the end of the level, pause, save and the stage change after all play).
TEST_F(ProjectContextTest, LevelOnesPassHoldsTheTwentySystemsInOrder) {
    using namespace ecs::systems;
    StartProject();
    Load("Level_1");
    ASSERT_TRUE(scenes.FindContext(ProjectContext::GAME_CONTEXT)->Run());
    // The reference is into the level's context, so it is good only while Level_1 stays loaded.
    engine::di::Container& game = project->CurrentSceneContext()->GetContainer();

    // Init systems: the level's entities are made, then the timer starts.
    auto init = game.ResolveAll<engine::ecs::IInitSystem>();
    // An ASSERT, because the next two lines index the list and must not run when it is shorter.
    ASSERT_EQ(init.size(), 2u);
    EXPECT_TRUE(dynamic_cast<GameInitializeSystem*>(init[0].get()));
    EXPECT_TRUE(dynamic_cast<GameTimerSystem*>(init[1].get()));

    auto pass = game.ResolveAll<ecs::core::IEcsUpdateSystem>();
    // Each row pairs the name for the failure text with a captureless lambda, which converts to a
    // plain function pointer. The lambda's dynamic_cast gives null for any other class, and the
    // double negation turns the pointer into a bool. A new system needs a row at the place where
    // it runs.
    const std::vector<std::pair<const char*, bool (*)(ecs::core::IEcsUpdateSystem*)>> order = {
        {"IsAvailableSetViewSystem",
         [](auto* s) { return !!dynamic_cast<IsAvailableSetViewSystem*>(s); }},
        {"InstantiateSystem", [](auto* s) { return !!dynamic_cast<InstantiateSystem*>(s); }},
        {"GameTimerSystem", [](auto* s) { return !!dynamic_cast<GameTimerSystem*>(s); }},
        {"ElapsedTimeSystem", [](auto* s) { return !!dynamic_cast<ElapsedTimeSystem*>(s); }},
        {"PositionRotationTranslateSystem",
         [](auto* s) { return !!dynamic_cast<PositionRotationTranslateSystem*>(s); }},
        {"LevelStartSystem", [](auto* s) { return !!dynamic_cast<LevelStartSystem*>(s); }},
        {"WalkableViewSystem", [](auto* s) { return !!dynamic_cast<WalkableViewSystem*>(s); }},
        {"PlayerMovementSystem", [](auto* s) { return !!dynamic_cast<PlayerMovementSystem*>(s); }},
        {"EnemyTargetSystem", [](auto* s) { return !!dynamic_cast<EnemyTargetSystem*>(s); }},
        {"PlayerPickUpSystem", [](auto* s) { return !!dynamic_cast<PlayerPickUpSystem*>(s); }},
        {"PlayerTakeHitSystem", [](auto* s) { return !!dynamic_cast<PlayerTakeHitSystem*>(s); }},
        {"TriggersDistanceSystem",
         [](auto* s) { return !!dynamic_cast<TriggersDistanceSystem*>(s); }},
        {"RopeViewSystem", [](auto* s) { return !!dynamic_cast<RopeViewSystem*>(s); }},
        {"DelayCleanUpSystem", [](auto* s) { return !!dynamic_cast<DelayCleanUpSystem*>(s); }},
        {"LevelEndSystem", [](auto* s) { return !!dynamic_cast<LevelEndSystem*>(s); }},
        {"GamePauseSystem", [](auto* s) { return !!dynamic_cast<GamePauseSystem*>(s); }},
        {"SaveGameSystem", [](auto* s) { return !!dynamic_cast<ecs::save::SaveGameSystem*>(s); }},
        {"GameStageSystem", [](auto* s) { return !!dynamic_cast<GameStageSystem*>(s); }},
        {"CleanUpSystem", [](auto* s) { return !!dynamic_cast<CleanUpSystem*>(s); }},
    };
    // Nineteen run systems and GameInitializeSystem, which only initialises: twenty.
    ASSERT_EQ(pass.size(), order.size());
    // The sizes were asserted equal, so one index serves both lists. If the system at index 3 were
    // another class, the text would read "place 3 is not ElapsedTimeSystem". EXPECT lets the loop
    // go on, so two swapped systems are reported at both of their places.
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_TRUE(order[i].second(pass[i].get()))
            << "place " << i << " is not " << order[i].first;
}

// The project starts without the catalogue and the scene loads; the gap only shows when the
// level's context is run and asks for it.
TEST_F(ProjectContextTest, AGameSceneMissingAProjectBindingFailsWithTheContainersText) {
    ProjectPrefabs noTemplates;
    noTemplates.prefabBase.clear();  // nothing binds the template catalogue
    StartProject(noTemplates);
    Load("Level_1");
    // The exception is caught by hand because its text is checked as well as its type.
    try {
        scenes.FindContext(ProjectContext::GAME_CONTEXT)->Run();
        // Reached only if Run returns normally.
        FAIL() << "the game context ran without the template catalogue";
    } catch (const engine::di::ResolveError& e) {
        // Looks for two fragments, the container's prefix and the name of the absent contract, so
        // the rest of the message may change without breaking the test.
        EXPECT_NE(std::string(e.what()).find("[Container] Unable to resolve"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("IPrefabsBase"), std::string::npos) << e.what();
    }
    // A failed run must leave no trace: no current context, and a count still at 0 where the
    // successful level above gives 1.
    EXPECT_EQ(project->CurrentSceneContext(), nullptr);
    EXPECT_EQ(project->ComposedSceneContexts(), 0);
}

// Two separate failures: a scene context that lists no installers, and a platform that lacks a
// required part.
TEST_F(ProjectContextTest, ContextsWithoutACompositionAndBadPlatformsAreErrors) {
    StartProject();
    // The scene is made in code instead of loaded, so its context object starts with nothing
    // listed. The scene and object names given here are the ones the expected message quotes.
    auto& menu = scenes.CreateScene("MainMenu").CreateGameObject("[MENU CONTEXT]");
    try {
        menu.AddComponent<engine::scene::SceneContextObject>().Run();
        FAIL() << "a context without installers ran";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "[SceneContext] Scene MainMenu, object \"[MENU CONTEXT]\" lists no installers");
    }
    EXPECT_EQ(project->CurrentSceneContext(), nullptr);

    // Starts from a complete platform and takes away one pointer, so the error can only be about
    // the preference store.
    ProjectPlatform missing = Platform();
    missing.Prefs = nullptr;
    try {
        // The check belongs to the constructor: the exception is expected without a call to Start.
        ProjectContext again(missing);
        FAIL() << "a project without a preference store";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "[ProjectPlatform] the preference store is required");
    }
}

}  // namespace
}  // namespace game::composition::project::testing
