#pragma once
// The game's loading steps: they talk to the black screen, the scene compositions and the
// signal bus. The bus, scheduler and scene manager given must outlive the steps.
#include <memory>
#include <string>

#include "engine/rx/Disposable.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/signals/SignalBus.h"
#include "utils/sceneloading/IProcess.h"

namespace game::services::sceneloading {

using utils::sceneloading::Process;
using utils::sceneloading::ProcessCompletion;

/// Covers (show) or uncovers the screen with the black screen on the Project layer. Made with
/// show = true it opens BlackScreenWindow at once, before any runner starts it. Do fires
/// SignalBlackScreen (1 s, no colour change): a show completes when the black screen reports
/// its fade in done; a hide completes on the next frame without waiting for the fade out.
class ProjectWindowBack final : public Process {
public:
    static constexpr float DURATION = 1.0f;

    ProjectWindowBack(engine::signals::SignalBus& signalBus,
                      engine::rx::MainThreadScheduler& scheduler, bool isShow);
    ~ProjectWindowBack() override;
    void Do(ProcessCompletion onComplete) override;

private:
    engine::signals::SignalBus& _signalBus;
    engine::rx::MainThreadScheduler& _scheduler;
    bool _isShow;
    engine::rx::Disposable _nextFrame;
};

/// Runs the first scene composition object of the loaded scenes whose object name is
/// `contextName` exactly, then completes. None: fails with
/// "[RunContextProcess] Cannot find context with name: <name>".
class RunContextProcess final : public Process {
public:
    RunContextProcess(engine::scene::SceneManager& scenes, std::string contextName);
    void Do(ProcessCompletion onComplete) override;
    const std::string& ContextName() const { return _contextName; }

private:
    engine::scene::SceneManager& _scenes;
    std::string _contextName;
};

/// Completes `delay` frames after Do (values below 1 count as 1). Dispose (or destroying the
/// step) cancels a pending wait: it then never completes.
class DelayProcess final : public Process {
public:
    DelayProcess(engine::rx::MainThreadScheduler& scheduler, int delay);
    ~DelayProcess() override;
    void Do(ProcessCompletion onComplete) override;
    void Dispose();

private:
    engine::rx::MainThreadScheduler& _scheduler;
    int _delay;
    engine::rx::Disposable _disposable;
};

/// Fires its signal value on the bus (the signal's type decides who receives it), then
/// completes.
template <class TSignal>
class SignalFireProcess final : public Process {
public:
    SignalFireProcess(engine::signals::SignalBus& signalBus, TSignal signalToFire)
        : _signalBus(signalBus), _signalToFire(std::move(signalToFire)) {}
    void Do(ProcessCompletion onComplete) override {
        _signalBus.Fire(_signalToFire);
        onComplete();
    }

private:
    engine::signals::SignalBus& _signalBus;
    TSignal _signalToFire;
};

/// Completes on the next frame; it opens no window (kept for sequences that want a frame's
/// pause in its place).
class OpenLoadingWindowProcess final : public Process {
public:
    OpenLoadingWindowProcess(engine::signals::SignalBus& signalBus,
                             engine::rx::MainThreadScheduler& scheduler);
    ~OpenLoadingWindowProcess() override;
    void Do(ProcessCompletion onComplete) override;

private:
    engine::signals::SignalBus& _signalBus;
    engine::rx::MainThreadScheduler& _scheduler;
    engine::rx::Disposable _nextFrame;
};

}  // namespace game::services::sceneloading
