/*
 * Checks that a capture receives log lines of all threads and that captures nest. While the inner
 * one lives it takes the lines, and its destruction hands logging back to the outer one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"

using namespace engine::core;

TEST(Log, CaptureCollectsEveryLevelFromEveryThreadAndRestores) {
    {
        LogCapture outer;
        {
            LogCapture inner;
            Log::Warning("careful");
            std::thread t([] { Log::Error("from worker"); });
            t.join();
            EXPECT_EQ(inner.Texts(LogLevel::Warning), std::vector<std::string>{"careful"});
            EXPECT_TRUE(inner.Contains(LogLevel::Error, "worker"));
            EXPECT_FALSE(inner.Contains(LogLevel::Warning, "worker"));
        }
        Log::Error("after inner");
        EXPECT_EQ(outer.Texts(LogLevel::Error), std::vector<std::string>{"after inner"});
        // The outer capture has no warning because the inner one took it instead of passing it on.
        EXPECT_TRUE(outer.Texts(LogLevel::Warning).empty());
    }
}
