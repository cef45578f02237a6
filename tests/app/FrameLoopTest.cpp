/*
 * Checks the frame loop and the trace output with small lambdas in place of real passes and
 * providers. The passes note that they ran, count calls or throw on demand, and the tests compare
 * the order, the return value of RunFrame and the captured log texts. Trace providers are called
 * anew for each line, and their results are read back from the JSON. A failure in one pass or
 * provider must stay confined to it and leave the rest of the frame or line intact.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/FrameLoop.h"
#include "app/Trace.h"
#include "engine/core/Log.h"

using namespace app;
using engine::core::LogCapture;
using engine::core::LogLevel;

TEST(FrameLoop, RunsPassesInEngineOrderWhateverOrderTheyWereAdded) {
    FrameLoop loop;
    std::vector<std::string> ran;
    // Builds a pass that appends its own name to the shared list. The name pointer is copied into
    // the lambda, so it stays usable after this helper returns.
    auto pass = [&](const char* name) {
        return [&ran, name](const auto&) { ran.push_back(name); };
    };
    loop.AddPass(FrameStage::Render, "render", pass("render"));
    loop.AddPass(FrameStage::Update, "tickables", pass("tickables"));
    loop.AddPass(FrameStage::PlatformEvents, "events", pass("events"));
    loop.AddPass(FrameStage::EndOfFrame, "destroys", pass("destroys"));
    loop.AddPass(FrameStage::Update, "timers", pass("timers"));
    loop.AddPass(FrameStage::FixedUpdate, "physics", pass("physics"));
    loop.AddPass(FrameStage::Tweens, "tweens", pass("tweens"));
    loop.AddPass(FrameStage::UiEvents, "ui", pass("ui"));
    loop.AddPass(FrameStage::LateUpdate, "late", pass("late"));
    loop.AddPass(FrameStage::Animation, "animators", pass("animators"));
    EXPECT_EQ(loop.RunFrame({}), 0);
    // The stage decides the order, so render runs last though it was added first. Within Update
    // the order of adding holds: tickables before timers.
    EXPECT_EQ(ran, (std::vector<std::string>{"events", "physics", "ui", "tickables", "timers",
                                             "animators", "tweens", "late", "destroys", "render"}));
    EXPECT_EQ(loop.PassNames().front(), "PlatformEvents/events");
    EXPECT_EQ(loop.PassNames().back(), "Render/render");
}

TEST(FrameLoop, AThrowingPassIsLoggedAndTheFrameAndNextFramesGoOn) {
    FrameLoop loop;
    int rendered = 0;
    int calls = 0;
    loop.AddPass(FrameStage::Update, "systems", [&](const engine::time::FrameTime& t) {
        ++calls;
        // Frame 1 throws a standard exception, whose what() goes into the log; frame 2 throws an
        // int, which has no text and is logged as an unknown exception.
        if (t.FrameCount == 1)
            throw std::runtime_error("[SpawnService] Can't instantiate entity with uid: 3");
        if (t.FrameCount == 2)
            throw 42;
    });
    loop.AddPass(FrameStage::Render, "render", [&](const auto&) { ++rendered; });
    LogCapture log;
    engine::time::FrameTime t;
    for (int f = 1; f <= 3; ++f) {
        t.FrameCount = f;
        // RunFrame returns how many passes failed: 1 for frames 1 and 2, 0 for frame 3.
        EXPECT_EQ(loop.RunFrame(t), f < 3 ? 1 : 0);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rendered, 3);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(
        errors[0],
        "[FrameLoop] pass 'systems' failed: [SpawnService] Can't instantiate entity with uid: 3");
    EXPECT_EQ(errors[1], "[FrameLoop] pass 'systems' failed: unknown exception");
}

// A pass that keeps failing the same way (a missing camera, say) is told once and counted,
// not logged sixty times a second; the count comes when the failure changes, stops or the
// loop ends.
TEST(FrameLoop, TheSameFailureIsLoggedOnceThenCountedUntilItChangesOrStops) {
    // Declared outside the block so that it still captures when the loop is destroyed and reports
    // its last count.
    LogCapture log;
    {
        FrameLoop loop;
        std::string failure;
        loop.AddPass(FrameStage::Update, "systems", [&](const auto&) {
            if (!failure.empty())
                throw std::runtime_error(failure);
        });
        auto frames = [&](int n, const std::string& what) {
            failure = what;
            for (int i = 0; i < n; ++i)
                loop.RunFrame({});
        };
        // 60 equal failures give one full line and a count of 59; the next 3 give a line and a
        // count of 2. The 2 clean frames end that streak, so the camera failure is logged in full
        // again, and its 1 + 4 frames leave 4 repeats.
        frames(60, "[PlayerMovementSystem] There is no camera");
        frames(3, "[LevelEndSystem] The level has no ball view");
        frames(2, "");
        frames(1, "[PlayerMovementSystem] There is no camera");
        frames(4, "[PlayerMovementSystem] There is no camera");
    }  // the loop ends with four repeats untold
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "[FrameLoop] pass 'systems' failed: [PlayerMovementSystem] There is no camera",
                  "[FrameLoop] pass 'systems' failed 59 more times with: [PlayerMovementSystem] "
                  "There is no camera",
                  "[FrameLoop] pass 'systems' failed: [LevelEndSystem] The level has no ball view",
                  "[FrameLoop] pass 'systems' failed 2 more times with: [LevelEndSystem] The "
                  "level has no ball view",
                  "[FrameLoop] pass 'systems' failed: [PlayerMovementSystem] There is no camera",
                  "[FrameLoop] pass 'systems' failed 4 more times with: [PlayerMovementSystem] "
                  "There is no camera",
              }));
}

TEST(TraceProviders, LinesCarryTheFrameAndEveryProvider) {
    TraceProviders p;
    int hp = 100;
    p.Add("hp", [&] { return nlohmann::json(hp); });
    p.Add("stage", [] { return nlohmann::json("Play"); });
    p.Add("frame", [] { return nlohmann::json(-1); });  // can't override the frame number
    // nlohmann::json keeps object keys sorted by default, so the dumped text does not depend on
    // the order of adding.
    EXPECT_EQ(p.Line(7).dump(), R"({"frame":7,"hp":100,"stage":"Play"})");
    hp = 90;
    p.Add("hp", [&] { return nlohmann::json(hp * 2); });  // replaces
    EXPECT_EQ(p.Line(8)["hp"], 180);

    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    p.Add("broken", []() -> nlohmann::json { throw std::runtime_error("no player"); });
    LogCapture log;
    auto line = p.Line(9);
    EXPECT_FALSE(line.contains("broken"));
    EXPECT_EQ(line["stage"], "Play");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[TraceProviders] provider 'broken' failed: no player"));
}

TEST(TraceWriter, UnwritablePathIsAnError) {
    EXPECT_THROW(TraceWriter("/nonexistent-dir/trace.jsonl"), std::runtime_error);
}
