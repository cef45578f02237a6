#pragma once
// LoadingProcessor: runs its steps strictly one after another, each started from the
// completion of the one before (FIFO, in the order added).
//
// Run once: DoProcess starts the first step; a second call while running, or after the run
// ended, is a std::logic_error. A step that throws from Do, or reports Fail, ends the run:
// the steps after it never start, the error is logged at error level, Failed() / Error()
// tell it, and the failure handler (if set) receives it. A step that reports twice, or
// reports after the run ended, is ignored. Steps that complete inside Do do not nest: the
// runner starts the next one after Do has returned.
//
// Destroying the processor drops the remaining steps; completions that arrive later do
// nothing. Main-thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utils/sceneloading/IProcess.h"

namespace utils::sceneloading {

class LoadingProcessor final : public ILoadingProcessor {
public:
    using FailureHandler = std::function<void(const std::string& error)>;

    LoadingProcessor();
    ~LoadingProcessor() override;
    LoadingProcessor(const LoadingProcessor&) = delete;
    LoadingProcessor& operator=(const LoadingProcessor&) = delete;

    /// Null steps are a std::invalid_argument. Steps may be added while the run goes on;
    /// they run after the ones already queued.
    LoadingProcessor& AddProcess(std::shared_ptr<IProcess> process) override;
    void DoProcess() override;
    /// Sum of the progressable steps' progress divided by their number (steps not started
    /// count 0); 0 when none was added.
    float Progress() const override;

    /// Called once when a step fails, after the run has stopped.
    void SetFailureHandler(FailureHandler handler);

    bool IsStarted() const;
    /// Every step finished, or one failed.
    bool IsDone() const;
    bool Failed() const;
    const std::string& Error() const;
    /// Steps not yet started.
    std::size_t Pending() const;

private:
    struct State;
    static void Advance(const std::shared_ptr<State>& state);
    static ProcessCompletion MakeCompletion(const std::shared_ptr<State>& state, long step);
    static void FailRun(const std::shared_ptr<State>& state, const std::string& error);

    std::shared_ptr<State> _state;
};

}  // namespace utils::sceneloading
