#pragma once
// WindowsController: the window stack of one layer.
//
// Open pushes a window and decides which of the windows below stay visible and which
// lose focus; Back pops the top window and undoes, window by window, exactly the states
// the uncovered windows received when they were covered. Pop-ups never become the
// layer's current window (`_window`); the first non-pop-up from the top is the "first
// window".
//
// Decisions where the rules leave room:
// - An open request naming no registered window (by name) is ignored with a warning; by a
//   type the container cannot resolve it throws the container's ResolveError. The stack is
//   unchanged in both cases.
// - OpenRoot and Reset repeat Back and stop as soon as the top window refuses, so the
//   repetition always ends; they report whether they reached their goal, and log a
//   warning naming the refusing window otherwise. Reset keeps the current window when
//   it stopped early (it is still open).
// - Closing a window that was opened over pop-ups only leaves no current window (pop-ups
//   never become it), so those pop-ups are restored exactly once each.
//
// Initialize subscribes to the layer's open, back and open-root signals; Dispose (also run
// by the destructor) ends the subscriptions. The container must outlive the controller (it
// owns it when bound through PaneloInstaller or UiBindExtensions).
//
// Main thread only. Signal handlers run synchronously, so a hook that opens or closes a
// window from inside one of these operations runs the nested operation before returning.
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/IWindowState.h"
#include "ui/framework/IWindowsController.h"
#include "ui/framework/Signals.h"

namespace ui::framework {

class WindowsController : public IWindowsController,
                          public engine::di::IInitializable,
                          public engine::di::IDisposable {
public:
    using Inject =
        engine::di::Deps<engine::di::Container, engine::signals::SignalBus,
                         engine::di::List<IWindow>, WindowState, engine::di::Arg<EWindowLayer>>;
    using Interfaces = engine::di::Implements<IWindowsController>;

    WindowsController(engine::di::Container& container,
                      std::shared_ptr<engine::signals::SignalBus> signalBus,
                      std::vector<std::shared_ptr<IWindow>> windows,
                      std::shared_ptr<WindowState> windowState, EWindowLayer layer);
    ~WindowsController() override;
    WindowsController(const WindowsController&) = delete;
    WindowsController& operator=(const WindowsController&) = delete;

    void Initialize() override;
    void Dispose() override;

    std::vector<std::shared_ptr<IWindow>> Windows() const override;
    bool Reset() override;

    /// The open operation (what a SignalOpenWindow of this layer triggers).
    void Open(const SignalOpenWindow& signal);
    /// The back operation; false when nothing was closed (empty stack or refused).
    bool Back();
    /// Backs until one window is left; false when a window refused first.
    bool OpenRoot();

    EWindowLayer Layer() const { return _layer; }
    /// The last non-pop-up window that became active (may be empty).
    const std::shared_ptr<IWindow>& CurrentWindow() const { return _window; }

private:
    std::shared_ptr<IWindow> Find(const SignalOpenWindow& signal) const;
    std::vector<std::shared_ptr<IWindow>> VisibleGroup() const;
    static std::vector<std::shared_ptr<IWindow>> VisiblePopUps(
        const std::vector<std::shared_ptr<IWindow>>& group);
    std::shared_ptr<IWindow> FirstWindow() const;
    void ActivateAndFocus(const std::shared_ptr<IWindow>& window, bool isPopUp);
    void RestorePreviousWindows();
    std::string RefusedBackText(const IWindow& top) const;

    engine::di::Container& _container;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::vector<std::shared_ptr<IWindow>> _windows;
    std::shared_ptr<WindowState> _windowState;
    EWindowLayer _layer;
    std::vector<std::shared_ptr<IWindow>> _windowsStack;  // back() is the top
    std::shared_ptr<IWindow> _window;
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace ui::framework
