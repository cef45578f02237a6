/*
 * Runs each task on a thread of its own and drives it from a routine on the main-thread scheduler.
 * Start only queues that routine; its first step creates the thread, and later steps poll the
 * worker's completion flag, then join, log any error and call onMain. The disposed flag and the
 * running list have no lock, so Start and Dispose must be called on the scheduler's thread.
 */
#include "storage/BackgroundThreads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "storage/DefaultSeparateThreadExecutor.h"

using engine::core::ErrorPrefix;

namespace storage {

using engine::core::Log;

BackgroundThreads::BackgroundThreads(engine::rx::MainThreadScheduler& scheduler,
                                     std::chrono::milliseconds shutdownWait)
    : _scheduler(scheduler), _shutdownWait(shutdownWait), _shared(std::make_shared<Shared>()) {}

BackgroundThreads::~BackgroundThreads() {
    Dispose();
}

void BackgroundThreads::LowerPriority() {
    // The idle class is the lowest Linux offers an unprivileged thread; where it is refused,
    // the thread's nice value is raised to the maximum instead.
    sched_param param{};
    // A nice value on Linux belongs to a single thread, so the fallback passes the thread id and
    // leaves the rest of the process alone.
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}

void BackgroundThreads::RunThread(const std::shared_ptr<Worker>& worker) {
    LowerPriority();
    // An exception leaving a thread's function would terminate the process, so it is kept for the
    // main thread to log.
    try {
        worker->_action();
    } catch (...) {
        worker->_error = std::current_exception();
    }
    // Whatever the task captured (a record copy, the serialised text) is released here, on
    // this thread, so the memory peak of a task does not outlive it.
    worker->_action = nullptr;
    // Must stay the last step: the release store publishes _error and the task's result to whoever
    // reads the flag as true.
    worker->_isComplete.store(true, std::memory_order_release);
}

std::shared_ptr<Worker> BackgroundThreads::Start(std::function<void()> body,
                                                 std::function<void(bool failed)> onMain) {
    auto worker = std::make_shared<Worker>();
    worker->_action = std::move(body);
    // The worker returned here never completes, and onMain is never called.
    if (_shared->Disposed)
        return worker;
    std::weak_ptr<Shared> shared = _shared;
    bool started = false;
    // The lambda is mutable because started is its own copy, remembered between steps; returning
    // true asks for another step, false ends the routine.
    _scheduler.StartRoutine([worker, shared, started, onMain = std::move(onMain)]() mutable {
        auto state = shared.lock();
        if (!state || state->Disposed)
            return false;
        if (!started) {
            started = true;
            try {
                worker->_thread = std::thread([worker] { RunThread(worker); });
                state->Running.push_back(worker);
            } catch (const std::exception& e) {
                Log::Error(ErrorPrefix<DefaultSeparateThreadExecutor<void>>() +
                           "Could not start a thread: " + e.what());
                onMain(true);
                return false;
            }
            return true;
        }
        if (!worker->IsComplete())
            return true;
        worker->_thread.join();
        // The worker leaves the list before onMain runs, so a callback that calls Dispose does not
        // join the same thread twice.
        state->Running.erase(std::remove(state->Running.begin(), state->Running.end(), worker),
                             state->Running.end());
        bool failed = false;
        if (worker->_error) {
            failed = true;
            try {
                std::rethrow_exception(worker->_error);
            } catch (const std::exception& e) {
                Log::Error(e.what());
            } catch (...) {
                Log::Error(ErrorPrefix<DefaultSeparateThreadExecutor<void>>() +
                           "A background task failed");
            }
        }
        onMain(failed);
        return false;
    });
    return worker;
}

void BackgroundThreads::Dispose() {
    if (_shared->Disposed)
        return;
    _shared->Disposed = true;
    // One deadline covers all workers: with a wait of 5000 ms, three stuck threads delay shutdown
    // by about 5 seconds, not 15.
    auto deadline = std::chrono::steady_clock::now() + _shutdownWait;
    for (auto& worker : _shared->Running) {
        while (!worker->IsComplete() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (worker->IsComplete()) {
            worker->_thread.join();
        } else {
            // The thread owns its worker through a shared pointer, so it may outlive us.
            Log::Warning(ErrorPrefix<DefaultSeparateThreadExecutor<void>>() +
                         "A background task did not finish in time");
            worker->_thread.detach();
        }
    }
    _shared->Running.clear();
}

}  // namespace storage
