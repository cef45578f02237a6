/*
 * Steps an Animator through the character controller kept in the repository's assets, and feeds
 * the controller parser small broken documents. The animator tests share one course: set the
 * controller, write parameters such as Stage, advance time, then read the state, its time or the
 * pose. Stage numbers, state names and clip lengths expected here come from that asset, so a
 * change to it has to be matched in these tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

using namespace engine::anim;
using engine::core::LogCapture;
using engine::core::LogLevel;

namespace {

// Load throws when the file is missing, so a missing asset shows up as an exception in the calling
// test.
std::shared_ptr<const AnimatorController> Character() {
    return AnimatorController::Load(std::string(BALLAST_SOURCE_DIR) +
                                    "/assets/animators/Character.json");
}

// Runs `frames` updates of 1/60 s.
void Frames(Animator& a, int frames) {
    // Time is the sum of many rounded steps, 30 of them making about 0.5 s, so tests on state time
    // compare with a small tolerance.
    for (int i = 0; i < frames; ++i)
        a.Advance(1.0f / 60.0f);
}

}  // namespace

TEST(Animator, StringToHashIsStableAndTellsNamesApart) {
    // The second name is joined at run time, so the hashes can agree only if they depend on the
    // characters and not on the address of a literal.
    EXPECT_EQ(Animator::StringToHash("Stage"), Animator::StringToHash(std::string("Sta") + "ge"));
    EXPECT_NE(Animator::StringToHash("Stage"), Animator::StringToHash("stage"));
    EXPECT_NE(Animator::StringToHash("Stage"), Animator::StringToHash("WalkMultiplier"));
    // FNV-1a of "" and "a": fixed values, so hashes saved anywhere stay valid across runs.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("")), 2166136261u);
    // For one byte the hash is the starting value 0x811c9dc5 XOR 0x61, which is 0x811c9da4, times
    // 16777619, kept to 32 bits. Multiplying before the XOR would give another result and break
    // saved hashes.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
}

TEST(Animator, NameAndHashAddressTheSameParameter) {
    Animator a;
    a.SetController(Character());
    // Nothing has been written yet, so these are the starting values the controller gives its
    // parameters.
    EXPECT_EQ(a.GetInteger("Stage"), 0);
    EXPECT_FLOAT_EQ(a.GetFloat("WalkMultiplier"), 1.0f);
    a.SetInteger(Animator::StringToHash("Stage"), 4);
    EXPECT_EQ(a.GetInteger("Stage"), 4);
    a.SetFloat("WalkMultiplier", 1.46f);
    EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("WalkMultiplier")), 1.46f);
}

TEST(Animator, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Animator a;
    a.SetController(Character());
    // Capturing starts after the controller is set, so only the calls below are counted.
    LogCapture log;
    a.SetInteger("Speed", 3);
    a.SetFloat("Stage", 2.0f);
    EXPECT_EQ(a.GetInteger("Stage"), 0);
    EXPECT_EQ(a.GetInteger("Missing"), 0);
    auto warnings = log.Texts(LogLevel::Warning);
    // One warning each comes from the unknown Speed, the float written to Stage and the read of
    // Missing, in that order; the valid read of Stage adds none. ASSERT stops the test here,
    // because the next line indexes the list.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[1].find("parameter 'Stage' is int, not float"), std::string::npos);
}

TEST(Animator, StageSelectsTheState) {
    struct Case {
        int Stage;
        const char* State;
    };
    const Case cases[] = {{0, "Idle"},   {1, "Walk"},    {2, "JumpToBall"},
                          {3, "Attack"}, {4, "TakeHit"}, {5, "Death"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stage);
        // A new animator for each case keeps a one-shot started by one stage from still playing in
        // the next.
        Animator a;
        a.SetController(Character());
        a.SetInteger("Stage", c.Stage);
        // This step is far shorter than the cross-fade: the state's name changes at once, while
        // the pose is still blending.
        a.Advance(0.01f);
        EXPECT_EQ(a.CurrentState(), c.State);
    }
}

// The gameplay writes Attack, TakeHit or JumpToBall for one frame and walk or idle the next;
// the one-shot must still play to its end, then give way.
TEST(Animator, OneShotsPlayInFullFromAOneFrameValue) {
    struct Case {
        int Stage;
        const char* State;
        float Length;
    };
    const Case cases[] = {{2, "JumpToBall", 0.6f}, {3, "Attack", 0.5f}, {4, "TakeHit", 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.State);
        Animator a;
        a.SetController(Character());
        a.SetInteger("Stage", 1);
        Frames(a, 5);
        a.SetInteger("Stage", c.Stage);
        a.Advance(1.0f / 60.0f);
        // Walk is written while the one-shot still plays; it must wait, and is the state found
        // once the one-shot ends.
        a.SetInteger("Stage", 1);
        // The attack lasts 0.5 * 60 = 30 frames, so this gives 27. With the frame already advanced
        // that is 28 of 30, still inside the clip; the 6 frames further down bring it to 34, past
        // the end.
        int frames = static_cast<int>(c.Length * 60.0f) - 3;
        Frames(a, frames);
        EXPECT_EQ(a.CurrentState(), c.State) << "cut short after " << frames << " frames";
        Frames(a, 6);
        EXPECT_EQ(a.CurrentState(), "Walk");
    }
}

TEST(Animator, OneShotDoesNotRepeatUnlessWrittenAgain) {
    Animator a;
    a.SetController(Character());
    a.SetInteger("Stage", 3);
    // 40 frames are about 0.67 s against a strike of 0.5 s. The state falls back to Idle with
    // Stage never changed from 3, so a one-shot is started by a write and not by the value being
    // held.
    Frames(a, 40);  // longer than the strike; nobody wrote Stage again
    EXPECT_EQ(a.CurrentState(), "Idle");
    // A setter that skipped writes of an unchanged value would lose this second strike.
    a.SetInteger("Stage", 3);  // the next strike writes the same value again
    a.Advance(1.0f / 60.0f);
    EXPECT_EQ(a.CurrentState(), "Attack");
    Frames(a, 10);
    float before = a.StateTime();
    a.SetInteger("Stage", 3);  // a write mid-strike restarts it
    // The strike had run for at least 10 frames, about 0.17 s; after the restart its time is back
    // to about one frame.
    a.Advance(1.0f / 60.0f);
    EXPECT_LT(a.StateTime(), before);
}

TEST(Animator, DeathInterruptsAFlinchAndHoldsItsLastPose) {
    Animator a;
    a.SetController(Character());
    a.SetInteger("Stage", 4);
    // Three frames are 0.05 s of a 0.4 s flinch, so Death cuts into a one-shot that a write of
    // walk or idle would have to wait for.
    Frames(a, 3);
    a.SetInteger("Stage", 5);
    a.Advance(1.0f / 60.0f);
    EXPECT_EQ(a.CurrentState(), "Death");
    Frames(a, 120);
    EXPECT_TRUE(a.StateFinished());
    // Copied by value, so that the frames advanced below cannot alter the pose it is compared
    // with.
    Pose end = a.CurrentPose();
    Frames(a, 30);
    EXPECT_EQ(a.CurrentState(), "Death");
    EXPECT_EQ(a.CurrentPose().RootEuler, end.RootEuler);
    EXPECT_LT(end.RootEuler.x, -80.0f);  // lying on the ground
}

TEST(Animator, WalkMultiplierScalesTheWalkCycle) {
    auto phaseAfter = [](float multiplier) {
        Animator a;
        a.SetController(Character());
        a.SetFloat("WalkMultiplier", multiplier);
        a.SetInteger("Stage", 1);
        Frames(a, 30);
        return a.StateTime();
    };
    // State time is scaled time: 30 frames are 0.5 s, and 0.5 * 1.46 = 0.73. A multiplier of zero
    // holds the cycle at its start.
    EXPECT_NEAR(phaseAfter(1.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(phaseAfter(1.46f), 0.73f, 1e-4f);
    EXPECT_NEAR(phaseAfter(0.0f), 0.0f, 1e-6f);
}

TEST(Animator, WalkSwingsTheLegsInOppositionAndIdleDoesNot) {
    Animator a;
    a.SetController(Character());
    a.SetInteger("Stage", 1);
    Frames(a, 12);  // past the cross-fade, a quarter cycle in
    const Pose& p = a.CurrentPose();
    EXPECT_GT(std::fabs(p[Joint::LegL].x), 20.0f);
    EXPECT_NEAR(p[Joint::LegL].x, -p[Joint::LegR].x, 1e-3f);
    a.SetInteger("Stage", 0);
    // 20 frames are about 0.33 s, well past the 0.12 s blend, so nothing of the walk should be
    // left in the legs.
    Frames(a, 20);
    EXPECT_LT(std::fabs(a.CurrentPose()[Joint::LegL].x), 1.0f);
}

TEST(Animator, StateChangesCrossFade) {
    Animator a;
    a.SetController(Character());
    a.SetInteger("Stage", 1);
    Frames(a, 12);
    float walking = a.CurrentPose()[Joint::LegL].x;
    a.SetInteger("Stage", 0);
    a.Advance(Animator::BLEND_SECONDS / 2.0f);
    float mid = a.CurrentPose()[Joint::LegL].x;
    // Halfway through the blend the leg must lie between the two poses: above the 1 that bounds it
    // in Idle, yet below its walking angle. A jump straight to either pose fails one of the two
    // checks.
    EXPECT_GT(std::fabs(mid), 1.0f);
    EXPECT_LT(std::fabs(mid), std::fabs(walking));
}

// The pose is made only when asked for. An animator whose pose nobody reads between changes
// of state (as headless) must show, whenever it is asked, exactly the pose of one read every
// frame, cross-fades from a pose it never showed included.
TEST(Animator, APoseReadSeldomIsThePoseReadEveryFrame) {
    Animator everyFrame, seldom;
    everyFrame.SetController(Character());
    seldom.SetController(Character());
    // Stage changes 0.05 s apart, inside the 0.12 s cross-fades, and a one-shot flinch.
    const std::vector<std::pair<int, int>> script = {{0, 1},  {20, 0}, {23, 1}, {26, 4},
                                                     {40, 1}, {43, 0}, {70, 5}};
    // Index of the next script entry, each a frame and the stage written on it. The flinch of
    // frame 26 lasts 24 frames, so the writes at 40 and 43 fall while it still plays.
    std::size_t next = 0;
    int compared = 0;
    for (int frame = 0; frame < 90; ++frame) {
        if (next < script.size() && script[next].first == frame) {
            everyFrame.SetInteger("Stage", script[next].second);
            seldom.SetInteger("Stage", script[next].second);
            ++next;
        }
        everyFrame.Advance(1.0f / 60.0f);
        seldom.Advance(1.0f / 60.0f);
        // Reading here on every frame is what makes this animator the reference; moving the read
        // inside the condition would leave two seldom-read animators to compare.
        const Pose shown = everyFrame.CurrentPose();
        if (frame % 17 == 16 || frame == 89) {
            SCOPED_TRACE(frame);
            const Pose& asked = seldom.CurrentPose();
            // Compares bytes, with no tolerance for rounding, which relies on Pose having no
            // padding between its members.
            EXPECT_EQ(std::memcmp(&asked, &shown, sizeof shown), 0);
            ++compared;
        }
    }
    // Frames 16, 33, 50, 67, 84 and 89; the count guards against a changed condition that compares
    // nothing.
    EXPECT_EQ(compared, 6);
}

TEST(Animator, WithoutControllerNothingHappens) {
    Animator a;
    LogCapture log;
    a.Advance(1.0f);
    EXPECT_EQ(a.CurrentState(), "");
    EXPECT_EQ(a.CurrentPose().RootOffset, engine::core::Vector3::Zero());
    EXPECT_EQ(a.GetInteger("Stage"), 0);
    // The whole sequence of calls leaves a single warning, while the reads give an empty name, a
    // zero offset and 0.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST(AnimatorController, MalformedAssetsNameTheProblem) {
    struct Case {
        const char* Json;
        const char* Expected;
    };
    // Apart from its one fault each document is meant to be acceptable, so the error reported is
    // the one under test. A parameter may leave out its type, and it is then not a float, as the
    // 'speed' case shows.
    const Case cases[] = {
        {R"([])", "the file must hold one JSON object"},
        {R"({"states": []})", "'states' must be a non-empty list"},
        {R"({"states": [{"name": "A", "clip": "Idle"}], "extra": 1})",
         "controller: unknown field 'extra'"},
        {R"({"states": [{"name": "A", "clip": "Dance"}]})", "state 'A': unknown clip 'Dance'"},
        {R"({"states": [{"name": "A", "clip": "Idle", "when": {"Stage": 1}}]})",
         "'when' names unknown parameter 'Stage'"},
        {R"({"parameters": [{"name": "S", "type": "string"}], "states": [{"name": "A", "clip": "Idle"}]})",
         "type must be int, float or bool, got 'string'"},
        {R"({"parameters": [{"name": "S"}, {"name": "S"}], "states": [{"name": "A", "clip": "Idle"}]})",
         "parameter 'S' is listed twice"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A", "clip": "Idle", "when": {"F": 1}}]})",
         "condition on 'F' must be an int or bool parameter"},
        {R"({"parameters": [{"name": "S"}], "states": [{"name": "A", "clip": "Idle", "speed": "S"}]})",
         "'speed' must name a float parameter"},
        {R"({"states": [{"name": "A", "clip": "Idle", "once": true}]})",
         "a 'once' state needs a 'when' condition"},
        {R"({"states": [{"name": "A", "clip": "Idle"}], "defaultState": "B"})",
         "'defaultState' names unknown state 'B'"},
        {R"({"states": [{"name": "A", "clip": "Idle", "loop": true}]})",
         "states[0]: unknown field 'loop'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json);
        try {
            AnimatorController::Parse(nlohmann::json::parse(c.Json), "ctl.json");
            // Records the failure without leaving the loop, so the remaining documents are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // rfind from position 0 can match only at the very start, so this checks a prefix. The
            // name given to Parse serves as the label in the message; no such file is opened.
            EXPECT_EQ(what.rfind("[AnimatorController] ctl.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.Expected), std::string::npos) << what;
        }
    }
}

TEST(AnimatorController, MissingFileNamesThePath) {
    EXPECT_THROW(
        {
            try {
                AnimatorController::Load("/no/such/controller.json");
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("/no/such/controller.json"),
                          std::string::npos);
                // Thrown again so that EXPECT_THROW still sees the exception and checks its type
                // after the message has been examined.
                throw;
            }
        },
        std::runtime_error);
}
