/*
 * Checks the executor that runs a task on its own thread and hands the result back on the main
 * thread through the scheduler. Each test queues work with Execute and then drives frames with
 * TickUntil, because callbacks fire only while the scheduler is ticked. Values shared with a
 * running task are atomics or are read after its callback has run. The later tests cover failure,
 * parallel tasks and what Dispose does with a task that is still running.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "engine/core/Log.h"
#include "storage/DefaultSeparateThreadExecutor.h"
#include "tests/support/StorageTestSupport.h"

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::rx::MainThreadScheduler;
using storage::DefaultSeparateThreadExecutor;
using storagetest::TickUntil;

TEST(DefaultSeparateThreadExecutor, ResultArrivesOnTheMainThreadFromAnotherThread) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<int> executor(scheduler);
    const auto mainId = std::this_thread::get_id();
    // Written on the task's thread without a lock, so it is compared only after the callback has
    // delivered the result.
    std::thread::id taskId;
    std::optional<int> result;
    std::thread::id callbackId;
    executor.Execute(
        [&] {
            taskId = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            result = value;
            callbackId = std::this_thread::get_id();
        });
    // Nothing happens before the scheduler's next frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(TickUntil(scheduler, [&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(taskId, mainId);
    EXPECT_EQ(callbackId, mainId);
}

TEST(DefaultSeparateThreadExecutor, CompletionWaitsForAFrameAfterTheThreadFinished) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<> executor(scheduler);
    // Atomic because the main thread polls it while the task may be writing it; completed can be a
    // plain bool since only the main thread touches it.
    std::atomic<bool> ran{false};
    bool completed = false;
    executor.Execute([&] { ran = true; }, [&] { completed = true; });
    ASSERT_TRUE(TickUntil(scheduler, [&] { return ran.load(); }));
    // The thread is done but no frame has seen it yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(completed);
    ASSERT_TRUE(TickUntil(
        scheduler, [&] { return completed; }, 3));
    // The worker stays reachable after its completion was delivered, so its state can still be
    // queried.
    EXPECT_NE(executor.worker, nullptr);
    EXPECT_TRUE(executor.worker->IsComplete());
}

TEST(DefaultSeparateThreadExecutor, TaskThreadsRunAtTheLowestPriority) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<int> executor(scheduler);
    // Holds a verdict, 1 or 0, rather than the policy number itself.
    std::optional<int> policy;
    executor.Execute(
        [] {
            int p = 0;
            sched_param param{};
            pthread_getschedparam(pthread_self(), &p, &param);
            // Either sign of lowest priority counts: the idle scheduling policy, or a nice value
            // of 19. Both queries concern the calling thread, so they have to be made inside the
            // task.
            return p == SCHED_IDLE ? 1 : (getpriority(PRIO_PROCESS, 0) == 19 ? 1 : 0);
        },
        [&](int v) { policy = v; });
    ASSERT_TRUE(TickUntil(scheduler, [&] { return policy.has_value(); }));
    EXPECT_EQ(*policy, 1);
}

TEST(DefaultSeparateThreadExecutor, FailingTaskIsLoggedAndTakesTheFailurePath) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<std::string> executor(scheduler);
    LogCapture log;
    bool failed = false;
    bool succeeded = false;
    // The explicit return type is needed: a lambda that only throws would otherwise be deduced as
    // returning void.
    executor.Execute(
        []() -> std::string { throw std::runtime_error("[Test] serialisation broke"); },
        [&](std::string) { succeeded = true; }, [&] { failed = true; });
    ASSERT_TRUE(TickUntil(scheduler, [&] { return failed; }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Test] serialisation broke"));
    // The executor keeps working.
    std::optional<std::string> next;
    executor.Execute([] { return std::string("ok"); }, [&](std::string s) { next = s; });
    ASSERT_TRUE(TickUntil(scheduler, [&] { return next.has_value(); }));
    EXPECT_EQ(*next, "ok");
}

TEST(DefaultSeparateThreadExecutor, ParallelTasksCompleteInTheOrderTheyFinish) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<int> executor(scheduler);
    std::atomic<bool> releaseFirst{false};
    std::vector<int> order;
    executor.Execute(
        [&] {
            while (!releaseFirst)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            return 1;
        },
        [&](int v) { order.push_back(v); });
    executor.Execute([] { return 2; }, [&](int v) { order.push_back(v); });
    // The first task cannot return before releaseFirst is set, so the single entry here must be
    // the 2. Running tasks one after another would never get this far.
    ASSERT_TRUE(TickUntil(scheduler, [&] { return order.size() == 1; }));
    releaseFirst = true;
    ASSERT_TRUE(TickUntil(scheduler, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(DefaultSeparateThreadExecutor, DisposeLetsTheRunningTaskFinishAndDropsItsCallback) {
    MainThreadScheduler scheduler;
    // Held by pointer so that the executor can be destroyed before the last frames are ticked.
    auto executor = std::make_unique<DefaultSeparateThreadExecutor<>>(scheduler);
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    bool completed = false;
    executor->Execute(
        [&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        },
        [&] { completed = true; });
    // Dispose has to meet a task that is already running, otherwise the check on finished would
    // prove nothing.
    ASSERT_TRUE(TickUntil(scheduler, [&] { return started.load(); }));
    executor->Dispose();
    EXPECT_TRUE(finished);  // waited for, not cut
    executor.reset();
    // The predicate is never true, so all five frames run and a leftover callback would get its
    // chance to fire.
    TickUntil(
        scheduler, [] { return false; }, 5);
    EXPECT_FALSE(completed);
}

TEST(DefaultSeparateThreadExecutor, DisposeGivesUpOnATaskThatOverrunsTheBound) {
    MainThreadScheduler scheduler;
    DefaultSeparateThreadExecutor<> executor(scheduler, std::chrono::milliseconds(20));
    // The task shares ownership of both flags because it outlives the Dispose call that gives up
    // on it.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    executor.Execute(
        [release, started] {
            *started = true;
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [] {});
    ASSERT_TRUE(TickUntil(scheduler, [&] { return started->load(); }));
    LogCapture log;
    auto before = std::chrono::steady_clock::now();
    executor.Dispose();
    // Far looser than the 20 ms bound to allow for a busy machine, yet a Dispose without a bound
    // would never return, as release is still false.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "did not finish in time"));
    auto worker = executor.worker;
    *release = true;
    // No frame is ticked here: IsComplete turns true once the thread ends, without the scheduler's
    // help.
    while (!worker->IsComplete())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
