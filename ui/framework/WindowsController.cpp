/*
 * Turns the layer's open, back and open-root signals into pushes and pops on one stack, and
 * reports the results as window states and as active, focus and close signals. Opening first
 * lowers the state of what was on top, then pushes; going back pops first, then calls Back on the
 * windows that are uncovered. Both end in ActivateAndFocus unless the stack has run empty. _window
 * remembers the last active non-pop-up, and comparing it with the stack tells the restore step
 * what had been covered.
 */
#include "ui/framework/WindowsController.h"

#include <algorithm>
#include <stdexcept>
#include <typeindex>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "ui/framework/WindowBase.h"

using engine::core::ErrorPrefix;

namespace ui::framework {
namespace {

bool IsPopUp(const IWindow& window) {
    return dynamic_cast<const IPopUp*>(&window) != nullptr;
}
bool IsNoneHidden(const IWindow& window) {
    return dynamic_cast<const INoneHidden*>(&window) != nullptr;
}
bool IsNoneBack(const IWindow& window) {
    return dynamic_cast<const INoneBack*>(&window) != nullptr;
}

}  // namespace

WindowsController::WindowsController(engine::di::Container& container,
                                     std::shared_ptr<engine::signals::SignalBus> signalBus,
                                     std::vector<std::shared_ptr<IWindow>> windows,
                                     std::shared_ptr<WindowState> windowState, EWindowLayer layer)
    : _container(container),
      _signalBus(std::move(signalBus)),
      _windows(std::move(windows)),
      _windowState(std::move(windowState)),
      _layer(layer) {
    if (!_signalBus || !_windowState)
        throw std::invalid_argument(ErrorPrefix<WindowsController>() +
                                    "A signal bus and a window state are required");
    // Find and the stack helpers dereference entries unchecked, so nulls are dropped here.
    std::erase(_windows, nullptr);
}

WindowsController::~WindowsController() {
    Dispose();
}

void WindowsController::Initialize() {
    // Clearing first keeps a repeated Initialize from handling each signal twice. The handlers
    // capture this, so the subscriptions must end before the controller does.
    _disposables.Clear();
    _signalBus->GetStream<SignalOpenWindow>(_layer)
        .Subscribe([this](const SignalOpenWindow& signal) { Open(signal); })
        .AddTo(_disposables);
    _signalBus->GetStream<SignalBackWindow>(_layer)
        .Subscribe([this] { Back(); })
        .AddTo(_disposables);
    _signalBus->GetStream<SignalOpenRootWindow>(_layer)
        .Subscribe([this] { OpenRoot(); })
        .AddTo(_disposables);
}

void WindowsController::Dispose() {
    _disposables.Clear();
}

// Top first: after opening A, B and C the result is C, B, A.
std::vector<std::shared_ptr<IWindow>> WindowsController::Windows() const {
    return {_windowsStack.rbegin(), _windowsStack.rend()};
}

std::shared_ptr<IWindow> WindowsController::Find(const SignalOpenWindow& signal) const {
    if (signal.Type) {
        // The container's error (naming the type) propagates; nothing has changed yet.
        return _container.ResolveAs<IWindow>(*signal.Type);
    }
    // A type takes precedence over a name. Among windows with equal names the earliest in _windows
    // wins.
    const std::string name = signal.Name.value_or("");
    for (const auto& window : _windows)
        if (window->Name() == name)
            return window;
    return nullptr;
}

void WindowsController::Open(const SignalOpenWindow& signal) {
    std::shared_ptr<IWindow> window = Find(signal);
    if (!window) {
        engine::core::Log::Warning(ErrorPrefix<WindowsController>() + "No window named \"" +
                                   signal.Name.value_or("") + "\" is registered on layer " +
                                   ToString(_layer) + "; the open request is ignored");
        return;
    }
    const bool isPopUp = IsPopUp(*window);

    if (!_windowsStack.empty()) {
        std::shared_ptr<IWindow> top = _windowsStack.back();
        const bool topIsPopUp = IsPopUp(*top);
        // A window covering a window hides it unless the covered one is INoneHidden; a pop-up over
        // a window only takes its focus.
        if (!topIsPopUp && !isPopUp) {
            if (_window)
                _window->SetState(IsNoneHidden(*top) ? UiWindowState::IsActiveNotFocus
                                                     : UiWindowState::NotActiveNotFocus);
        } else if (!topIsPopUp && isPopUp) {
            if (_window)
                _window->SetState(UiWindowState::IsActiveNotFocus);
        } else if (topIsPopUp && !isPopUp) {
            // With A, an INoneHidden pop-up P1 and a pop-up P2 stacked, opening window B
            // deactivates A, then P1, then P2. Pop-ups already hidden by a later pop-up are
            // skipped, so they gain no extra state that Back would have to undo.
            auto group = VisibleGroup();
            auto popUps = VisiblePopUps(group);
            group.back()->SetState(UiWindowState::NotActiveNotFocus);
            for (const auto& popUp : popUps)
                popUp->SetState(UiWindowState::NotActiveNotFocus);
        } else {
            top->SetState(IsNoneHidden(*top) ? UiWindowState::IsActiveNotFocus
                                             : UiWindowState::NotActiveNotFocus);
        }
    }

    _windowsStack.push_back(window);
    window->SetState(UiWindowState::IsActiveAndFocus);
    ActivateAndFocus(window, isPopUp);
}

// Collects from the top down to and including the first non-pop-up; with pop-ups only, that is the
// whole stack. It is empty only for an empty stack, so callers check that before using
// group.back().
std::vector<std::shared_ptr<IWindow>> WindowsController::VisibleGroup() const {
    std::vector<std::shared_ptr<IWindow>> group;
    for (auto it = _windowsStack.rbegin(); it != _windowsStack.rend(); ++it) {
        group.push_back(*it);
        if (!IsPopUp(**it))
            break;
    }
    return group;
}

std::vector<std::shared_ptr<IWindow>> WindowsController::VisiblePopUps(
    const std::vector<std::shared_ptr<IWindow>>& group) {
    std::vector<std::shared_ptr<IWindow>> popUps;  // collected top first
    for (const auto& window : group) {
        if (!IsPopUp(*window))
            break;
        // The top pop-up always counts as visible; deeper ones count only when INoneHidden,
        // because the others were deactivated when the next pop-up opened.
        if (popUps.empty() || IsNoneHidden(*window))
            popUps.push_back(window);
    }
    // Enumerated deepest first; the last element is the top-most pop-up.
    std::reverse(popUps.begin(), popUps.end());
    return popUps;
}

std::shared_ptr<IWindow> WindowsController::FirstWindow() const {
    for (auto it = _windowsStack.rbegin(); it != _windowsStack.rend(); ++it)
        if (!IsPopUp(**it))
            return *it;
    return nullptr;
}

void WindowsController::ActivateAndFocus(const std::shared_ptr<IWindow>& window, bool isPopUp) {
    if (!isPopUp)
        _window = window;
    // The name is stored before the signals fire, because their handlers run synchronously and may
    // ask for it.
    _windowState->SetCurrentWindowName(window->Name());
    _signalBus->Fire(SignalActiveWindow{window}, _layer);
    _signalBus->Fire(SignalFocusWindow{window}, _layer);
}

bool WindowsController::Back() {
    if (_windowsStack.empty())
        return false;
    // This copy keeps the window alive after the pop, for its own Back call and the close signal.
    // Both refusal checks come before any change, so a refused request leaves the stack as it was.
    std::shared_ptr<IWindow> top = _windowsStack.back();
    if (IsNoneBack(*top))
        return false;
    if (auto* base = dynamic_cast<WindowBase*>(top.get()); base && !base->HasBack())
        return false;

    _windowsStack.pop_back();
    top->Back();
    _signalBus->Fire(SignalCloseWindow{top}, _layer);
    RestorePreviousWindows();
    return true;
}

void WindowsController::RestorePreviousWindows() {
    if (_windowsStack.empty())
        return;
    const auto group = VisibleGroup();
    const auto popUps = VisiblePopUps(group);
    const auto first = FirstWindow();
    const auto old = _window;
    // True when the closed window was itself a non-pop-up: closing B above A gives first A and old
    // B. Closing a pop-up above A leaves both at A.
    const bool firstChanged = first != old;

    // When one pop-up closes over another, the base window keeps its visible, unfocused state and
    // must not be called back yet. It is due only once no pop-up remains above it or when a window
    // had covered it.
    if (popUps.empty() || firstChanged) {
        const auto& base = group.back();
        base->Back();
        // The group's last window is the first window whenever the stack holds a non-pop-up.
        // With only pop-ups left it is the deepest pop-up, which must not become the current
        // window: the next restore would then count it as changed and undo its state twice,
        // hiding a pop-up that is still open.
        _window = first;
    }
    if (popUps.empty()) {
        ActivateAndFocus(group.back(), false);
        return;
    }
    const auto& topMost = popUps.back();
    topMost->Back();
    // Lower pop-ups were deactivated only if a window covered the whole group. After a mere pop-up
    // closes they still hold their state, and an extra Back would undo too much.
    if (firstChanged)
        for (std::size_t i = 0; i + 1 < popUps.size(); ++i)
            popUps[i]->Back();
    ActivateAndFocus(topMost, true);
}

std::string WindowsController::RefusedBackText(const IWindow& top) const {
    return ErrorPrefix<WindowsController>() + "Window " + top.Name() + " refused to go back; " +
           std::to_string(_windowsStack.size()) + " window(s) stay open on layer " +
           ToString(_layer);
}

bool WindowsController::OpenRoot() {
    while (_windowsStack.size() > 1) {
        if (!Back()) {
            engine::core::Log::Warning(RefusedBackText(*_windowsStack.back()));
            return false;
        }
    }
    return true;
}

bool WindowsController::Reset() {
    while (!_windowsStack.empty()) {
        if (!Back()) {
            engine::core::Log::Warning(RefusedBackText(*_windowsStack.back()));
            return false;
        }
    }
    // The restore step returns early on an empty stack and leaves _window set, so it is cleared
    // here.
    _window.reset();
    return true;
}

}  // namespace ui::framework
