// The game's steps on their own: what they wait for and what cancels them.
#include "tests/game/services/sceneloading/SceneLoadingFixture.h"

#include "game/services/sceneloading/GameLoadingSteps.h"

namespace game::services::sceneloading::testing {
namespace {

class GameSteps : public SceneLoadingFixture {
protected:
    void SetUp() override { Start("Flow_Level"); }
    // Success adds 1 and failure adds 100, so one counter tells the outcomes apart: 1 is a single
    // success, 2 a repeated one, 100 a failure. The counter is captured by reference and must
    // outlive the step.
    ProcessCompletion Count(int& reports) {
        return ProcessCompletion([&reports] { ++reports; },
                                 [&reports](const std::string&) { reports += 100; });
    }
};

TEST_F(GameSteps, ACoverOpensTheBlackScreenWhenMadeAndCompletesWhenTheFadeInEnds) {
    auto cover = std::make_shared<ProjectWindowBack>(*bus, *scheduler, true);
    EXPECT_TRUE(BlackScreenOpen());
    EXPECT_TRUE(journal.empty());  // opened, but not yet fading
    int reports = 0;
    cover->Do(Count(reports));
    EXPECT_EQ(journal, Strings{"cover"});
    // At 0.02 s a frame, 49 frames make 0.98 s, just short of the one-second fade. The two frames
    // after that leave room for rounding in the summed time.
    for (int i = 0; i < 49; ++i)
        Frame();
    EXPECT_EQ(reports, 0);
    for (int i = 0; i < 2; ++i)
        Frame();
    EXPECT_EQ(reports, 1);
}

TEST_F(GameSteps, AnUncoverCompletesOnTheNextFrameWhileTheScreenStillFadesOut) {
    auto cover = std::make_shared<ProjectWindowBack>(*bus, *scheduler, true);
    int covered = 0;
    cover->Do(Count(covered));
    // 55 frames outlast the 50-frame fade in, so the uncover starts from a fully covered screen.
    for (int i = 0; i < 55; ++i)
        Frame();
    ASSERT_EQ(covered, 1);
    auto uncover = std::make_shared<ProjectWindowBack>(*bus, *scheduler, false);
    int reports = 0;
    uncover->Do(Count(reports));
    // Do never reports from inside its own call here; the report needs the next frame.
    EXPECT_EQ(reports, 0);
    Frame();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(BlackScreenOpen());  // the fade out goes on
    for (int i = 0; i < 55; ++i)
        Frame();
    EXPECT_FALSE(BlackScreenOpen());
    EXPECT_EQ(reports, 1);
}

TEST_F(GameSteps, ADelayCompletesAfterItsFramesUnlessDisposedFirst) {
    auto delay = std::make_shared<DelayProcess>(*scheduler, 15);
    int reports = 0;
    delay->Do(Count(reports));
    for (int i = 0; i < 14; ++i)
        Frame();
    EXPECT_EQ(reports, 0);
    Frame();
    EXPECT_EQ(reports, 1);

    auto cancelled = std::make_shared<DelayProcess>(*scheduler, 3);
    int never = 0;
    cancelled->Do(Count(never));
    // One of the three frames passes before Dispose, and the five after it run well past the point
    // where the delay would have ended.
    Frame();
    cancelled->Dispose();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(never, 0);
}

TEST_F(GameSteps, RunContextFindsTheCompositionByItsExactNameOrFails) {
    int reports = 0;
    std::make_shared<RunContextProcess>(*scenes, "[GAME CONTEXT]")->Do(Count(reports));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(journal, Strings{"run [GAME CONTEXT] in Flow_Level"});

    std::string error;
    // The trailing space alone makes the lookup fail. The error repeats the name untrimmed, so the
    // stray space shows up in the message.
    std::make_shared<RunContextProcess>(*scenes, "[GAME CONTEXT] ")
        ->Do(ProcessCompletion([] {}, [&](const std::string& e) { error = e; }));
    EXPECT_EQ(error, "[RunContextProcess] Cannot find context with name: [GAME CONTEXT] ");
}

TEST_F(GameSteps, SignalFireAndOpenLoadingWindowSteps) {
    int reports = 0;
    SignalFireProcess<SignalGameInit>(*bus, SignalGameInit{}).Do(Count(reports));
    EXPECT_EQ(journal, Strings{"game init"});
    EXPECT_EQ(reports, 1);

    // The counter goes on from 1, so 2 below means exactly one success from this step.
    auto wait = std::make_shared<OpenLoadingWindowProcess>(*bus, *scheduler);
    wait->Do(Count(reports));
    EXPECT_EQ(reports, 1);
    Frame();
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(BlackScreenOpen());  // it opens nothing
}

}  // namespace
}  // namespace game::services::sceneloading::testing
