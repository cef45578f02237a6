#pragma once
// UiSelectableMapperManager: one layer's memory of the control last selected in each
// window, so a window that regains focus hands the selection back to it (or to the
// window's default control when the remembered one is gone or no longer interactable).
//
// Windows register their default control by window name (exact comparison). Every
// selection anywhere is heard (the notification is class-wide) and recorded under the
// layer's current window when that window is registered. The bus and the selection source
// must outlive the manager. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/ISelectable.h"
#include "ui/framework/IWindowState.h"
#include "ui/framework/Signals.h"
#include "ui/selection/ISelectionChangeSource.h"

namespace ui::selection {

class ISelectableMapper {
public:
    virtual ~ISelectableMapper() = default;
    /// Throws std::invalid_argument when `name` is registered already.
    virtual void Register(const std::string& name, framework::SelectableRef defaultSelectable) = 0;
    /// Throws std::invalid_argument "The Window(<name>) must be registered first".
    virtual void ChangeCurrent(const std::string& name, framework::SelectableRef selectable) = 0;
    /// A missing name is ignored.
    virtual void Unregister(const std::string& name) = 0;
    /// The control to select in window `name`; empty when `name` is not registered.
    virtual framework::SelectableRef Get(const std::string& name) = 0;
};

class UiSelectableMapperManager : public ISelectableMapper {
public:
    UiSelectableMapperManager(engine::signals::SignalBus& signalBus, framework::EWindowLayer layer,
                              std::shared_ptr<const framework::IWindowState> windowState,
                              ISelectionChangeSource& selection);
    ~UiSelectableMapperManager() override;
    UiSelectableMapperManager(const UiSelectableMapperManager&) = delete;
    UiSelectableMapperManager& operator=(const UiSelectableMapperManager&) = delete;

    /// Starts listening to the layer's focus signal and to selections (before the window
    /// stack opens anything).
    void Initialize();
    /// Stops listening to both. Idempotent; the destructor calls it.
    void Dispose();

    void Register(const std::string& name, framework::SelectableRef defaultSelectable) override;
    void ChangeCurrent(const std::string& name, framework::SelectableRef selectable) override;
    void Unregister(const std::string& name) override;
    framework::SelectableRef Get(const std::string& name) override;

    /// What a SignalFocusWindow of this layer triggers: select the window's control.
    void OnFocusWindow(const framework::SignalFocusWindow& signal);
    /// What a selection anywhere triggers: remember it for the layer's current window.
    void OnChangeSelect(const framework::SelectableRef& selected);

    framework::EWindowLayer Layer() const { return _layer; }

private:
    engine::signals::SignalBus& _signalBus;
    framework::EWindowLayer _layer;
    std::shared_ptr<const framework::IWindowState> _windowState;
    ISelectionChangeSource& _selection;
    std::uint64_t _listener = 0;
    engine::rx::CompositeDisposable _disposables;
    std::unordered_map<std::string, framework::SelectableRef> _defaultSelectables;
    std::unordered_map<std::string, framework::SelectableRef> _lastSelectables;
};

}  // namespace ui::selection
