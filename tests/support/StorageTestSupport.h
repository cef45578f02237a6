#pragma once
// Fixtures of the storage tests (their data folders are tests/support ScratchDir): executors
// driven by hand, and a helper that steps the main-thread scheduler until a condition holds.
#include <stdlib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/rx/MainThreadScheduler.h"
#include "storage/ISeparateThreadExecutor.h"

namespace storagetest {

/// Steps the scheduler (sleeping a little between frames so threads can run) until `done`
/// holds; false if it never did within `maxFrames`.
inline bool TickUntil(engine::rx::MainThreadScheduler& scheduler, const std::function<bool()>& done,
                      int maxFrames = 20000) {
    static engine::time::FrameTime frame;
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        ++frame.FrameCount;
        scheduler.Tick(frame);
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return done();
}

/// Holds tasks until the test runs them, on the test's thread, in any order it likes.
template <class T>
class ManualExecutor : public storage::ISeparateThreadExecutor<T> {
public:
    struct Task {
        std::function<T()> Func;
        std::function<void(T)> Main;
        std::function<void()> Fail;
    };
    void Execute(std::function<T()> func, std::function<void(T)> main,
                 std::function<void()> fail) override {
        Tasks.push_back({std::move(func), std::move(main), std::move(fail)});
    }
    /// Runs task `index` (0 = oldest) with its completion; a throwing task runs its failure path.
    void Run(std::size_t index = 0) {
        Task task = std::move(Tasks.at(index));
        Tasks.erase(Tasks.begin() + static_cast<long>(index));
        std::optional<T> result;
        try {
            result.emplace(task.Func());
        } catch (...) {
            if (task.Fail)
                task.Fail();
            return;
        }
        task.Main(std::move(*result));
    }
    void RunAll() {
        while (!Tasks.empty())
            Run();
    }
    std::deque<Task> Tasks;
};

template <>
class ManualExecutor<void> : public storage::ISeparateThreadExecutor<void> {
public:
    struct Task {
        std::function<void()> Action;
        std::function<void()> Main;
        std::function<void()> Fail;
    };
    void Execute(std::function<void()> action, std::function<void()> main,
                 std::function<void()> fail) override {
        Tasks.push_back({std::move(action), std::move(main), std::move(fail)});
    }
    void Run(std::size_t index = 0) {
        Task task = std::move(Tasks.at(index));
        Tasks.erase(Tasks.begin() + static_cast<long>(index));
        try {
            task.Action();
        } catch (...) {
            if (task.Fail)
                task.Fail();
            return;
        }
        task.Main();
    }
    void RunAll() {
        while (!Tasks.empty())
            Run();
    }
    std::deque<Task> Tasks;
};

}  // namespace storagetest
