// Scene changes through the manager on a real scene manager, window stack and black screen.
#include "tests/game/services/sceneloading/SceneLoadingFixture.h"

#include "game/services/sceneloading/SceneNames.h"
#include "utils/uid/UidGenerator.h"

namespace game::services::sceneloading::testing {
namespace {

class SceneLoading : public SceneLoadingFixture {};

TEST_F(SceneLoading, RunsEveryStepInOrderFromCoverToSignalGameInit) {
    Start("Flow_Level");
    EXPECT_EQ(manager->CurrentScene(), "Flow_Level");  // the active scene when it was made
    EXPECT_FLOAT_EQ(manager->GetProgress(), 0.0f);
    // The counter is static and so not tied to this test; the 2 asserted below holds only if it
    // stood at 0 here. It is raised first so that the reset to 0 by LoadScene can be seen.
    utils::UidGenerator::Next();
    utils::UidGenerator::Next();
    ASSERT_EQ(utils::UidGenerator::Current(), 2);

    manager->LoadScene("Flow_Other");
    EXPECT_EQ(utils::UidGenerator::Current(), 0);      // cleared for the new scene's entities
    EXPECT_EQ(manager->CurrentScene(), "Flow_Other");  // long before the scene exists
    EXPECT_TRUE(BlackScreenOpen());
    // The cover is signalled inside LoadScene itself, before any frame has run.
    EXPECT_EQ(journal, Strings{"cover"});
    EXPECT_TRUE(manager->IsLoading());

    Frame();
    EXPECT_EQ(journal, Strings{"cover"});  // nothing moves while the screen fades in
    RunLoad();
    EXPECT_EQ(journal,
              (Strings{"cover", "+LoadingScene", "-Flow_Level", "+Flow_Other", "-LoadingScene",
                       "run [GAME CONTEXT] in Flow_Other", "uncover", "game init"}));
    // The fade in takes one second (50 frames of 0.02 s) before the intermediate scene loads.
    EXPECT_GE(FrameOf("+LoadingScene"), 50);
    // The upper bound allows a few frames for the hand-over between steps and for the load of the
    // small intermediate scene.
    EXPECT_LT(FrameOf("+LoadingScene"), 55);
    // Both entries are written before Frame raises its counter, so their difference is the true
    // number of frames between them.
    EXPECT_EQ(FrameOf("uncover") - FrameOf("run [GAME CONTEXT] in Flow_Other"),
              SceneLoadingManager::DELAY_FRAMES);
    // The uncover step moves on a frame later, without waiting for the fade out.
    EXPECT_EQ(FrameOf("game init"), FrameOf("uncover") + 1);
    EXPECT_FLOAT_EQ(ProgressAt("cover"), 0.0f);
    // Progress covers the two scene loads only: 0.5 once the intermediate scene is there and 1
    // once the target is. It reaches 1 before the composition runs and the screen uncovers, so 1
    // does not mean that the load is over; IsLoading tells that.
    EXPECT_FLOAT_EQ(ProgressAt("+LoadingScene"), 0.5f);
    EXPECT_FLOAT_EQ(ProgressAt("+Flow_Other"), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetProgress(), 1.0f);

    // The fade out closed the black screen about a second after the uncover.
    EXPECT_FALSE(BlackScreenOpen());
    // RunLoad stopped on the frame that found the screen closed, so this is the length of the fade
    // out. One frame less than 50 is accepted.
    EXPECT_GE(frame - FrameOf("uncover"), 49);
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(Loaded(), Strings{"Flow_Other"});
    EXPECT_EQ(scenes->GetActiveScene()->Name(), "Flow_Other");
    EXPECT_EQ(manager->CurrentScene(), "Flow_Other");
}

// Runs holds the complete journal entry expected for Target, scene name included, and not just the
// name of the context.
struct ContextCase {
    const char* Target;
    const char* Runs;
};

class SceneLoadingContexts : public SceneLoadingFixture,
                             public ::testing::WithParamInterface<ContextCase> {};

TEST_P(SceneLoadingContexts, RunTheMenuCompositionOnlyForTheMainMenu) {
    Start("Flow_Level");
    manager->LoadScene(GetParam().Target);
    RunLoad();
    EXPECT_EQ(journal.back(), "game init");
    // This count shows that the right composition ran once; the prefix count below shows that no
    // other one ran beside it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), GetParam().Runs), 1) << GetParam().Runs;
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.rfind("run ", 0) == 0; }),
              1);
}

// Target also becomes the suffix of the test name, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Targets, SceneLoadingContexts,
    ::testing::Values(ContextCase{"MainMenu", "run [MENU CONTEXT] in MainMenu"},
                      ContextCase{"Flow_Other", "run [GAME CONTEXT] in Flow_Other"}),
    [](const auto& info) { return std::string(info.param.Target); });

TEST_F(SceneLoading, TheEnumeratorFormLoadsTheSceneOfThatName) {
    Start("Flow_Level");
    manager->LoadScene(state::EScene::MainMenu);
    EXPECT_EQ(manager->CurrentScene(), "MainMenu");
    RunLoad();
    EXPECT_EQ(Loaded(), Strings{"MainMenu"});
    EXPECT_EQ(FrameOf("run [MENU CONTEXT] in MainMenu") >= 0, true);
}

TEST_F(SceneLoading, ReloadingUnloadsTheCurrentSceneAndLoadsAFreshCopy) {
    Start("Flow_Level");
    auto* oldContext = scenes->FindContext(SceneLoadingManager::GAME_CONTEXT);
    ASSERT_NE(oldContext, nullptr);
    // This reference turns false once its object is destroyed. It is taken before the reload
    // because oldContext itself must not be used after that.
    auto oldRef = oldContext->SelfRef<engine::scene::SceneContextObject>();

    manager->ReloadScene();
    EXPECT_EQ(manager->CurrentScene(), "Flow_Level");
    RunLoad();
    // Going through LoadingScene lets the old copy leave before the new one arrives. That is also
    // why the journal can show both, since Frame compares names and would miss a swap of equal
    // names within one frame.
    EXPECT_EQ(journal,
              (Strings{"cover", "+LoadingScene", "-Flow_Level", "+Flow_Level", "-LoadingScene",
                       "run [GAME CONTEXT] in Flow_Level", "uncover", "game init"}));
    EXPECT_FALSE(oldRef);  // the old scene's objects are gone
    auto* fresh = scenes->FindContext(SceneLoadingManager::GAME_CONTEXT);
    ASSERT_NE(fresh, nullptr);
    // HasRun is set on the new context even though the fixture's runner does no more than write a
    // note.
    EXPECT_TRUE(fresh->HasRun());
    EXPECT_EQ(manager->CurrentScene(), "Flow_Level");
    EXPECT_EQ(Loaded(), Strings{"Flow_Level"});
}

// Journal lists the entries up to the uncover, without the closing "failed: ..." one, which is
// checked separately. Error is only the beginning of the message, and ActiveAfter is the scene the
// manager names once the failure is handled.
struct FailureCase {
    const char* Name;
    const char* Target;
    const char* Error;
    Strings Journal;
    const char* ActiveAfter;
};

class SceneLoadingFailures : public SceneLoadingFixture,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SceneLoadingFailures, AreReportedUncoverTheScreenAndLeaveTheNextLoadWorking) {
    const FailureCase& c = GetParam();
    Start("Flow_Level");
    manager->LoadScene(c.Target);
    RunLoad();
    // What happened up to the failure, then the uncover, then the report.
    ASSERT_EQ(journal.size(), c.Journal.size() + 1);
    // The size check above has to be an ASSERT: it guarantees that there is a last entry to leave
    // off here and to read below.
    EXPECT_EQ(Strings(journal.begin(), journal.end() - 1), c.Journal);
    // Only the start is compared, because the missing-scene message goes on after its colon with a
    // detail the case does not spell out.
    EXPECT_EQ(journal.back().rfind(std::string("failed: ") + c.Error, 0), 0u) << journal.back();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, c.Error));
    EXPECT_TRUE(
        log.Contains(engine::core::LogLevel::Error,
                     std::string("[SceneLoadingManager] Loading scene ") + c.Target + " failed"));
    EXPECT_FALSE(BlackScreenOpen());  // uncovered and closed
    EXPECT_FALSE(manager->IsLoading());
    // CurrentScene took the requested name when the load began and must not keep it if that scene
    // never arrived. For Flow_Missing it ends as LoadingScene, since Flow_Level was already
    // unloaded by then.
    EXPECT_EQ(manager->CurrentScene(), c.ActiveAfter);

    // Nothing is stuck: the next load starts from what is loaded and succeeds.
    journal.clear();
    // In the missing-scene case this load begins with LoadingScene still loaded as the only scene,
    // and must nevertheless end with Flow_Other alone.
    manager->LoadScene("Flow_Other");
    RunLoad();
    EXPECT_EQ(journal.back(), "game init");
    EXPECT_EQ(Loaded(), Strings{"Flow_Other"});
}

// The cases fail on either side of the target's arrival. Without a composition the target is
// loaded and LoadingScene already gone, so the target stays active. Without the scene itself the
// load stops earlier, so the journal has no "-LoadingScene" and that scene is what remains.
INSTANTIATE_TEST_SUITE_P(
    Steps, SceneLoadingFailures,
    ::testing::Values(
        FailureCase{"MissingComposition",
                    "Flow_NoContext",
                    "[RunContextProcess] Cannot find context with name: [GAME CONTEXT]",
                    {"cover", "+LoadingScene", "-Flow_Level", "+Flow_NoContext", "-LoadingScene",
                     "uncover"},
                    "Flow_NoContext"},
        FailureCase{"MissingScene",
                    "Flow_Missing",
                    "[LoadingProcess] Cannot load scene Flow_Missing: ",
                    {"cover", "+LoadingScene", "-Flow_Level", "uncover"},
                    "LoadingScene"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SceneLoading, ACompositionThatThrowsEndsTheLoadTheSameWay) {
    Start("Flow_Level");
    // Replaces the runner set by the fixture, so no "run ..." entry appears. The text of the
    // exception has to reach the failure report unchanged.
    scenes->SetContextRunner([](engine::scene::SceneContextObject&) {
        throw std::runtime_error("[Container] Unable to resolve 'IFoo'");
    });
    manager->LoadScene("Flow_Other");
    RunLoad();
    EXPECT_EQ(journal,
              (Strings{"cover", "+LoadingScene", "-Flow_Level", "+Flow_Other", "-LoadingScene",
                       "uncover", "failed: [Container] Unable to resolve 'IFoo'"}));
    EXPECT_FALSE(BlackScreenOpen());
}

TEST_F(SceneLoading, ARequestWhileALoadRunsIsRefusedAndTheFirstLoadCompletes) {
    Start("Flow_Level");
    manager->LoadScene("Flow_Other");
    // 60 frames lie beyond the 50-frame fade in, so the requests below arrive while the later
    // steps are under way and not during the cover.
    for (int i = 0; i < 60; ++i)
        Frame();
    manager->LoadScene("MainMenu");
    manager->ReloadScene();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Warning,
                             "[SceneLoadingManager] Scene MainMenu was not loaded: the load of "
                             "Flow_Other is still running"));
    EXPECT_EQ(manager->CurrentScene(), "Flow_Other");
    RunLoad();
    // A second cover would mean that one of the refused requests was kept and started later; they
    // are dropped, not queued.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "cover"), 1);
    EXPECT_EQ(journal.back(), "game init");
    EXPECT_EQ(Loaded(), Strings{"Flow_Other"});

    // Once over, the next request is taken.
    manager->LoadScene("MainMenu");
    RunLoad();
    EXPECT_EQ(Loaded(), Strings{"MainMenu"});
}

TEST(SceneNames, AreTheEnumeratorsOwnNames) {
    using state::EScene;
    const std::vector<std::pair<EScene, std::string>> cases = {
        {EScene::SplashScene, "SplashScene"},
        {EScene::MainMenu, "MainMenu"},
        {EScene::LoadingScene, "LoadingScene"},
        {EScene::Level_0, "Level_0"},
        {EScene::Level_1, "Level_1"},
        {EScene::Level_2, "Level_2"},
        {EScene::Level_3, "Level_3"},
        {EScene::Level_4, "Level_4"},
        {EScene::Level_5, "Level_5"}};
    for (const auto& [scene, name] : cases)
        EXPECT_EQ(SceneName(scene), name);
    // The table above holds nine enumerators, and 9 is none of them. Such a value has to throw
    // instead of passing a made-up name on to a scene load.
    EXPECT_THROW(SceneName(static_cast<EScene>(9)), std::invalid_argument);
}

TEST(SceneLoadingContextNames, OnlyTheExactMenuNameGetsTheMenuComposition) {
    EXPECT_EQ(SceneLoadingManager::ContextNameFor("MainMenu"), "[MENU CONTEXT]");
    // Neither case nor spaces are adjusted, and an unknown or empty name is no error here: all of
    // them fall back to the game composition.
    for (const char* other : {"SplashScene", "Level_2", "mainmenu", "MainMenu ", ""})
        EXPECT_EQ(SceneLoadingManager::ContextNameFor(other), "[GAME CONTEXT]") << other;
}

}  // namespace
}  // namespace game::services::sceneloading::testing
