/*
 * Asks the running scene's LiveSavePoint to save when the app goes to the background or is asked
 * to close, then holds the main thread until the write ends or the time limit passes.
 * OnPlatformEvents sets _waiting from the answer, and AfterPass, later in the same frame, consumes
 * it. The scene is looked up through the callback at each call, so while there is none, nothing is
 * asked.
 */
#include "app/SavePoint.h"

#include <thread>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/di/Context.h"
#include "engine/input/Input.h"
#include "engine/rx/MainThreadScheduler.h"
#include "game/services/state/GameStateService.h"
#include "game/services/state/LiveSavePoint.h"

using engine::core::ErrorPrefix;

namespace app {

using game::services::state::LiveSavePoint;

namespace {
std::shared_ptr<LiveSavePoint> SavePointOf(engine::di::Context* scene) {
    return scene ? scene->GetContainer().TryResolve<LiveSavePoint>() : nullptr;
}
}  // namespace

void SavePoint::OnPlatformEvents(const engine::input::Input& input) {
    // A close counts once: _closeSeen stops a second request if QuitRequested is still true in
    // later frames.
    const bool closing = input.QuitRequested() && !_closeSeen;
    if (!closing && !input.EnteringBackground())
        return;
    _closeSeen = _closeSeen || closing;
    // AppLeaving stands left of the || so that it is called even when a wait is already due.
    if (auto point = SavePointOf(_scene()))
        _waiting = point->AppLeaving(closing) || _waiting;
}

void SavePoint::AfterPass() {
    if (!_waiting)
        return;
    // Cleared first, so neither an early return nor a timeout below is tried again next frame.
    _waiting = false;
    engine::di::Context* scene = _scene();
    auto state =
        scene ? scene->GetContainer()
                    .TryResolve<
                        game::services::state::IGameStateService<game::ecs::save::GameState>>()
              : nullptr;
    // A null pointer passes through the cast, so one test covers no scene, no service and another
    // implementation.
    auto* service = dynamic_cast<game::services::state::GameStateService*>(state.get());
    if (!service)
        return;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + SAVE_WAIT;
    engine::time::FrameTime still = _scheduler.Now();
    still.DeltaTime = still.UnscaledDeltaTime = 0.0f;
    while (service->IsSaving()) {
        if (std::chrono::steady_clock::now() > deadline) {
            engine::core::Log::Error(ErrorPrefix<SavePoint>() +
                                     "The level's snapshot was not written within " +
                                     std::to_string(SAVE_WAIT.count()) + " ms");
            return;
        }
        _scheduler.Tick(still);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    engine::core::Log::Info(ErrorPrefix<SavePoint>() + "the level's snapshot is on disk after " +
                            std::to_string(waited.count() / 1000.0) + " ms");
}

void SavePoint::OnShutdown() {
    if (auto point = SavePointOf(_scene()))
        point->AppEnding();
}

}  // namespace app
