/*
 * Remembers, per registered window name, which control to select when the window gets focus. Two
 * event sources drive it: selections flow through OnChangeSelect into the remembered entry, and
 * focus signals flow through Get to Select and OnSelect. Register fills both maps and Unregister
 * empties both, so a name has a remembered control exactly as long as it has a default.
 */
#include "ui/selection/UiSelectableMapperManager.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "ui/controls/CustomSelectable.h"

using engine::core::ErrorPrefix;

namespace ui::selection {

using framework::SelectableRef;

UiSelectableMapperManager::UiSelectableMapperManager(
    std::shared_ptr<engine::signals::SignalBus> signalBus, engine::di::Container& container,
    framework::EWindowLayer layer, std::shared_ptr<const framework::IWindowState> windowState)
    : _signalBus(std::move(signalBus)),
      _container(container),
      _layer(layer),
      _windowState(std::move(windowState)) {
    if (!_signalBus || !_windowState)
        throw std::invalid_argument(ErrorPrefix<UiSelectableMapperManager>() +
                                    "A signal bus and a window state are required");
}

UiSelectableMapperManager::~UiSelectableMapperManager() {
    Dispose();
}

void UiSelectableMapperManager::Initialize() {
    // A live subscription means both listeners are attached already. Dispose clears it, so
    // Initialize can be called again afterwards.
    if (_disposables.Count() != 0)
        return;
    _signalBus->GetStream<framework::SignalFocusWindow>(_layer)
        .Subscribe([this](const framework::SignalFocusWindow& signal) { OnFocusWindow(signal); })
        .AddTo(_disposables);
    _changeSelect = controls::CustomSelectable::OnChangeSelect().AddListener(
        [this](controls::CustomSelectable* selected) {
            // A null selection is dropped, so deselecting does not erase what the window
            // remembers.
            if (selected)
                OnChangeSelect(selected->AsSelectableRef());
        });
}

void UiSelectableMapperManager::Dispose() {
    _changeSelect.Dispose();
    _disposables.Clear();
}

void UiSelectableMapperManager::Register(const std::string& name, SelectableRef defaultSelectable) {
    if (_defaultSelectables.contains(name))
        throw std::invalid_argument(ErrorPrefix<UiSelectableMapperManager>() + "The Window(" +
                                    name + ") is registered already");
    _defaultSelectables.emplace(name, defaultSelectable);
    // The default doubles as the first remembered control, so Get has an answer before anything
    // was selected.
    _lastSelectables[name] = defaultSelectable;
}

void UiSelectableMapperManager::Unregister(const std::string& name) {
    _defaultSelectables.erase(name);
    _lastSelectables.erase(name);
}

void UiSelectableMapperManager::ChangeCurrent(const std::string& name, SelectableRef selectable) {
    if (!_defaultSelectables.contains(name))
        throw std::invalid_argument("The Window(" + name + ") must be registered first");
    _lastSelectables[name] = std::move(selectable);
}

SelectableRef UiSelectableMapperManager::Get(const std::string& name) {
    auto last = _lastSelectables.find(name);
    if (last == _lastSelectables.end())
        return {};
    // A destroyed or non-interactable control is replaced by the default, and the replacement is
    // stored: the old control does not come back by itself when it turns interactable again. The
    // default is returned without the same check, so it may be empty or non-interactable.
    if (!last->second || !last->second->IsInteractable()) {
        auto fallback = _defaultSelectables.find(name);
        last->second = fallback != _defaultSelectables.end() ? fallback->second : SelectableRef();
    }
    return last->second;
}

void UiSelectableMapperManager::OnFocusWindow(const framework::SignalFocusWindow& signal) {
    if (!signal.Window)
        return;
    // The handle is a copy, since Select can announce the selection and lead OnChangeSelect to
    // overwrite the stored entry while this method is still running.
    SelectableRef control = Get(signal.Window->Name());
    if (auto* selectable = control.Get()) {
        selectable->Select();
        // The select may have destroyed it (a handler), so look again before the event.
        if (auto* still = control.Get())
            still->OnSelect();
    }
}

void UiSelectableMapperManager::OnChangeSelect(const SelectableRef& selected) {
    const auto& current = _windowState->CurrentWindowName();
    // The check keeps ChangeCurrent from throwing when the current window never registered a
    // default.
    if (current && _defaultSelectables.contains(*current))
        ChangeCurrent(*current, selected);
}

}  // namespace ui::selection
