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

TEST(TraceProviders, LinesCarryTheFrameAndEveryProvider) {
    TraceProviders p;
    int hp = 100;
    p.Add("hp", [&] { return nlohmann::json(hp); });
    p.Add("stage", [] { return nlohmann::json("Play"); });
    p.Add("frame", [] { return nlohmann::json(-1); });  // can't override the frame number
    EXPECT_EQ(p.Line(7).dump(), R"({"frame":7,"hp":100,"stage":"Play"})");
    hp = 90;
    p.Add("hp", [&] { return nlohmann::json(hp * 2); });  // replaces
    EXPECT_EQ(p.Line(8)["hp"], 180);

    p.Add("broken", []() -> nlohmann::json { throw std::runtime_error("no player"); });
    LogCapture log;
    auto line = p.Line(9);
    EXPECT_FALSE(line.contains("broken"));
    EXPECT_EQ(line["stage"], "Play");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Trace] provider 'broken' failed: no player"));
}

TEST(TraceWriter, UnwritablePathIsAnError) {
    EXPECT_THROW(TraceWriter("/nonexistent-dir/trace.jsonl"), std::runtime_error);
}
