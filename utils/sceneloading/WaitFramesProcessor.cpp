/*
 * Leaves the waiting to a frame timer of the scheduler, whose subscription the step owns.
 */
#include "utils/sceneloading/WaitFramesProcessor.h"

namespace utils::sceneloading {

WaitFramesProcessor::WaitFramesProcessor(engine::rx::MainThreadScheduler& scheduler, int frames)
    : _scheduler(scheduler), _frames(frames) {}

WaitFramesProcessor::~WaitFramesProcessor() {
    _timer.Dispose();
}

void WaitFramesProcessor::Do(ProcessCompletion onComplete) {
    // Calling Do again drops the earlier wait together with its completion.
    _timer.Dispose();
    _timer = _scheduler.TimerFrame(_frames).Subscribe(
        [complete = std::move(onComplete)](std::int64_t) { complete(); });
}

}  // namespace utils::sceneloading
