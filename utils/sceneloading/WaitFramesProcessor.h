#pragma once
// WaitFramesProcessor: finishes `frames` frames after Do (values below 1 count as 1), in
// that frame's scheduler tick (the update pass: the library has no later hook in the frame).
// Destroying the step before then cancels the wait.
#include "engine/rx/Disposable.h"
#include "engine/rx/MainThreadScheduler.h"
#include "utils/sceneloading/IProcess.h"

namespace utils::sceneloading {

class WaitFramesProcessor final : public Process {
public:
    /// `scheduler` must outlive the step.
    WaitFramesProcessor(engine::rx::MainThreadScheduler& scheduler, int frames);
    ~WaitFramesProcessor() override;

    void Do(ProcessCompletion onComplete) override;

private:
    engine::rx::MainThreadScheduler& _scheduler;
    int _frames;
    engine::rx::Disposable _timer;
};

}  // namespace utils::sceneloading
