#pragma once
// SavePoint: where the executable meets the level's live save (LiveSavePoint of the running
// game scene). In the platform-events stage it turns the app's life into save requests: going
// to the background (SDL's will-enter-background, a minimised window, SIGUSR1) and the close of
// the run (the window's close, SIGINT/SIGTERM headless) ask the level to save; the request is
// served by the same frame's pipeline pass. In the late-update stage, after that pass, it waits
// until the snapshot is on disk (the threaded storage's tasks are stepped by the main-thread
// scheduler, so it is ticked meanwhile, with zero time), at most SAVE_WAIT: a phone may end a
// background app at any moment, and a closing run has no later frame. A run that ends by its
// frame limit neither saves nor drops the snapshot.
#include <chrono>
#include <functional>

namespace engine::di {
class Context;
}
namespace engine::input {
class Input;
}
namespace engine::rx {
class MainThreadScheduler;
}

namespace app {

class SavePoint {
public:
    // How long leaving waits for the snapshot to reach the disk (it usually takes ~10 ms). The
    // storage writes on low-priority threads, which a busy machine can starve for seconds; a
    // phone gives an app about five seconds once it is sent to the background.
    static constexpr std::chrono::milliseconds SAVE_WAIT{5000};

    /// `scene` gives the running game scene's context (or null).
    SavePoint(std::function<engine::di::Context*()> scene,
              engine::rx::MainThreadScheduler& scheduler)
        : _scene(std::move(scene)), _scheduler(scheduler) {}

    void OnPlatformEvents(const engine::input::Input& input);
    void AfterPass();
    /// The run ends without a close asked for (see above).
    void OnShutdown();

private:
    std::function<engine::di::Context*()> _scene;
    engine::rx::MainThreadScheduler& _scheduler;
    bool _closeSeen = false;
    bool _waiting = false;
};

}  // namespace app
