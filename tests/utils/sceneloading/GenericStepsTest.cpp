// The library's steps on a real scene manager and main-thread scheduler, driven frame by
// frame as the app's loop drives them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "utils/sceneloading/LoadingProcess.h"
#include "utils/sceneloading/LoadingProcessor.h"
#include "utils/sceneloading/SetActiveSceneProcess.h"
#include "utils/sceneloading/UnloadProcess.h"
#include "utils/sceneloading/WaitFramesProcessor.h"

namespace utils::sceneloading {
namespace {

using engine::scene::LoadSceneMode;

// Each test gets its own registry, asset database, scene manager, scheduler and clock, so scenes
// and frame counts do not carry over. A test either calls Do on a step itself, to watch single
// frames, or hands it to RunStep to see it through a real processor.
class GenericSteps : public ::testing::Test {
protected:
    GenericSteps()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          scenes(assets, registry) {
        engine::scene::RegisterSceneTypes(registry);
        engine::scene::AddSceneLoaders(assets);
    }

    // The scheduler ticks before the scene calls, and EndOfFrame comes last. A scene operation
    // requested before this call is started by that last line, so its first progress shows once
    // Frame has returned.
    void Frame() {
        scheduler.Tick(clock.Advance());
        scenes.Update(clock.Now().DeltaTime);
        scenes.LateUpdate(clock.Now().DeltaTime);
        scenes.EndOfFrame();
    }
    /// Frames until `done` (at most `limit`); the number of frames run.
    template <class F>
    int RunUntil(F done, int limit = 50) {
        // The condition is tested before a frame is run, so one that already holds gives 0 frames.
        // Reaching the limit is not reported as an error; the outcome has to be checked
        // afterwards.
        int frames = 0;
        while (!done() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    /// Runs one step alone in a processor until it reports.
    struct Outcome {
        bool Done = false;
        std::string Error;
    };
    // The failure handler is set before DoProcess because a step may fail inside its Do, before
    // any frame has run. It writes to outcome by reference, which is declared before the processor
    // and so outlives it.
    Outcome RunStep(std::shared_ptr<IProcess> step) {
        Outcome outcome;
        LoadingProcessor processor;
        processor.AddProcess(std::move(step));
        processor.SetFailureHandler([&](const std::string& e) { outcome.Error = e; });
        processor.DoProcess();
        RunUntil([&] { return processor.IsDone(); });
        // A failed run also counts as done, so success needs both checks. A step still running
        // after 50 frames leaves Done false and Error empty.
        outcome.Done = processor.IsDone() && !processor.Failed();
        return outcome;
    }
    // The persistent scene is left out, so tests can list just the scenes they loaded. The
    // manager's order is kept, and the comparisons depend on it.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (auto* s : scenes.LoadedScenes())
            if (s != &scenes.PersistentScene())
                names.push_back(s->Name());
        return names;
    }
    // Brings a scene in through the manager rather than through a step, so a test's starting state
    // does not depend on the code under test. ASSERT_FALSE returns from the function it stands in,
    // which is why this one returns void.
    void Load(const std::string& name) {
        auto op = scenes.LoadSceneAsync(name, LoadSceneMode::Additive);
        RunUntil([&] { return op->IsDone(); });
        ASSERT_FALSE(op->Failed()) << op->Error();
    }

    // Declaration order matters here: the registry must exist before the database, and both before
    // the scene manager built on them. Destruction runs the other way round.
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::rx::MainThreadScheduler scheduler;
    // Steps of 0.02 make the default limit of RunUntil, 50 frames, add up to 1.0 of clock time,
    // independent of how fast the machine runs.
    engine::time::FixedStepClock clock{0.02f};
    engine::core::LogCapture log;
};

TEST_F(GenericSteps, LoadingProcessLoadsAdditivelyAndFollowsTheOperationsProgress) {
    Load("Flow_Level");
    auto step = std::make_shared<LoadingProcess>(scenes, "Flow_Other", LoadSceneMode::Additive);
    EXPECT_FLOAT_EQ(step->Progress(), 0.0f);
    bool done = false;
    // No failure callback is given; a failed load would show up as done staying false.
    step->Do(ProcessCompletion([&] { done = true; }, nullptr));
    EXPECT_FLOAT_EQ(step->Progress(), 0.0f);  // the engine starts it in the frame's end
    Frame();
    // One frame starts the load but does not finish it, so progress must lie strictly between 0
    // and 1 here.
    EXPECT_FALSE(done);
    EXPECT_GT(step->Progress(), 0.0f);
    EXPECT_LT(step->Progress(), 1.0f);
    RunUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(step->Progress(), 1.0f);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Flow_Level", "Flow_Other"}));
    EXPECT_EQ(scenes.GetActiveScene()->Name(), "Flow_Level");  // additive keeps the active one
}

TEST_F(GenericSteps, LoadingProcessInSingleModeReplacesTheLoadedScenes) {
    Load("Flow_Level");
    auto outcome =
        RunStep(std::make_shared<LoadingProcess>(scenes, "Flow_Other", LoadSceneMode::Single));
    EXPECT_TRUE(outcome.Done) << outcome.Error;
    // Flow_Level is gone although the step was never told its name. The persistent scene survives
    // a single-mode load too, but Loaded filters it out.
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Flow_Other"});
}

TEST_F(GenericSteps, UnloadProcessUnloadsTheSceneThenReleasesAssetsNobodyUses) {
    Load("Flow_Level");
    Load("Flow_Other");
    assets.LoadAsset("scenes/Flow_NoContext.json");  // cached, referred to by nobody
    ASSERT_TRUE(assets.IsLoaded("scenes/Flow_NoContext.json"));
    auto outcome = RunStep(std::make_shared<UnloadProcess>(scenes, "Flow_Level"));
    EXPECT_TRUE(outcome.Done) << outcome.Error;
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Flow_Other"});
    // The asset has no link to Flow_Level, so its absence shows that the step releases unused
    // assets in general and reports success after that.
    EXPECT_FALSE(assets.IsLoaded("scenes/Flow_NoContext.json"));
}

// Make is a factory because the parameters are created when the suite is instantiated, while the
// scene manager belongs to the fixture of the running test. ErrorStart holds just the beginning of
// the message, as the engine's own reason may follow it.
struct StepFailure {
    const char* Name;
    std::function<std::shared_ptr<IProcess>(engine::scene::SceneManager&)> Make;
    const char* ErrorStart;
};

class GenericStepFailures : public GenericSteps,
                            public ::testing::WithParamInterface<StepFailure> {};

TEST_P(GenericStepFailures, ReportTheirFailureNamingTheScene) {
    Load("Flow_Level");
    auto outcome = RunStep(GetParam().Make(scenes));
    EXPECT_FALSE(outcome.Done);
    // Searching backwards from position 0 can match at position 0 alone, so this is a starts-with
    // test.
    EXPECT_EQ(outcome.Error.rfind(GetParam().ErrorStart, 0), 0u) << outcome.Error;
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Flow_Level"});  // nothing else changed
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GenericStepFailures,
    ::testing::Values(
        StepFailure{"LoadMissingScene",
                    [](engine::scene::SceneManager& s) -> std::shared_ptr<IProcess> {
                        return std::make_shared<LoadingProcess>(s, "Flow_Missing",
                                                                LoadSceneMode::Additive);
                    },
                    "[LoadingProcess] Cannot load scene Flow_Missing: "},
        StepFailure{"UnloadSceneNotLoaded",
                    [](engine::scene::SceneManager& s) -> std::shared_ptr<IProcess> {
                        // Flow_Other is a real scene that other tests load; the failure comes from
                        // it not being loaded at this moment.
                        return std::make_shared<UnloadProcess>(s, "Flow_Other");
                    },
                    "[UnloadProcess] Cannot unload scene Flow_Other: "},
        StepFailure{"ActivateSceneNotLoaded",
                    [](engine::scene::SceneManager& s) -> std::shared_ptr<IProcess> {
                        return std::make_shared<SetActiveSceneProcess>(s, "Flow_Other");
                    },
                    "[SetActiveSceneProcess] Cannot make scene Flow_Other active: it is not "
                    "loaded"},
        StepFailure{"ActivatePersistentScene",
                    [](engine::scene::SceneManager& s) -> std::shared_ptr<IProcess> {
                        // The persistent scene belongs to the manager from the start, so this
                        // refusal is a separate case from a scene that is not loaded.
                        return std::make_shared<SetActiveSceneProcess>(
                            s, engine::scene::SceneManager::PERSISTENT_SCENE);
                    },
                    "[SetActiveSceneProcess] Cannot make scene PersistentScene active"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GenericSteps, SetActiveSceneProcessActivatesAtOnceWithAHalfProgress) {
    Load("Flow_Level");
    Load("Flow_Other");
    auto step = std::make_shared<SetActiveSceneProcess>(scenes, "Flow_Other");
    // The step has no gradual progress to follow and gives 0.5 even before Do is called.
    EXPECT_FLOAT_EQ(step->Progress(), 0.5f);
    bool done = false;
    step->Do(ProcessCompletion([&] { done = true; }, nullptr));
    // No Frame was run since Do, so the completion was called inside it.
    EXPECT_TRUE(done);
    EXPECT_EQ(scenes.GetActiveScene()->Name(), "Flow_Other");
}

TEST_F(GenericSteps, WaitFramesProcessorFinishesInTheNthFrameAfterItStarted) {
    // With 3, two frames pass without a report, the third reports once and the fourth adds
    // nothing. The value 1 skips the inner loop and must report in the very first frame.
    for (int frames : {1, 3, 15}) {
        auto step = std::make_shared<WaitFramesProcessor>(scheduler, frames);
        int reports = 0;
        step->Do(ProcessCompletion([&] { ++reports; }, nullptr));
        for (int i = 1; i < frames; ++i)
            Frame();
        EXPECT_EQ(reports, 0) << frames;
        Frame();
        EXPECT_EQ(reports, 1) << frames;
        Frame();
        EXPECT_EQ(reports, 1) << frames;  // once only
    }
}

TEST_F(GenericSteps, AWaitDroppedBeforeItsFrameNeverReports) {
    int reports = 0;
    {
        // The shared pointer in this block is the test's sole handle on the step. It goes after
        // one of the two frames, so the wait is cut off halfway.
        auto step = std::make_shared<WaitFramesProcessor>(scheduler, 2);
        step->Do(ProcessCompletion([&] { ++reports; }, nullptr));
        Frame();
    }
    Frame();
    Frame();
    EXPECT_EQ(reports, 0);
    // Silence alone is not enough: the scheduler must also have let go of the wait, or dropped
    // steps would pile up in it.
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(GenericSteps, ALoadStepDroppedWhileTheEngineLoadsIsNeverCalledBack) {
    int reports = 0;
    {
        auto step = std::make_shared<LoadingProcess>(scenes, "Flow_Level", LoadSceneMode::Additive);
        // Both callbacks count, so a late failure would be noticed as well as a late success.
        step->Do(ProcessCompletion([&] { ++reports; }, [&](const std::string&) { ++reports; }));
    }
    // The step is gone, so the test waits on the manager itself until the load has ended and any
    // callback would have come.
    RunUntil([&] { return !scenes.Busy(); });
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Flow_Level"});  // the engine still loaded it
}

}  // namespace
}  // namespace utils::sceneloading
