#pragma once
// UiSelectableMapperManager: one layer's memory of the control last selected in each
// window, so a window that regains focus hands the selection back to it (or to the
// window's default control when the remembered one is gone or no longer interactable).
//
// Windows register their default control by window name (exact comparison). Every
// selection anywhere is heard (the game's controls announce each selection class-wide, see
// controls::CustomSelectable::OnChangeSelect) and recorded under the layer's current window
// when that window is registered. The container must outlive the manager. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/di/Container.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"
#include "engine/signals/SignalBus.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/ISelectable.h"
#include "ui/framework/IWindowState.h"
#include "ui/framework/Signals.h"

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

class UiSelectableMapperManager : public ISelectableMapper,
                                  public engine::di::IInitializable,
                                  public engine::di::IDisposable {
public:
    using Inject =
        engine::di::Deps<engine::signals::SignalBus, engine::di::Container,
                         engine::di::Arg<framework::EWindowLayer>, framework::WindowState>;
    using Interfaces = engine::di::Implements<ISelectableMapper>;

    UiSelectableMapperManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                              engine::di::Container& container, framework::EWindowLayer layer,
                              std::shared_ptr<const framework::IWindowState> windowState);
    ~UiSelectableMapperManager() override;
    UiSelectableMapperManager(const UiSelectableMapperManager&) = delete;
    UiSelectableMapperManager& operator=(const UiSelectableMapperManager&) = delete;

    /// Starts listening to the layer's focus signal and to selections (before the window
    /// stack opens anything).
    void Initialize() override;
    /// Stops listening to both. Idempotent; the destructor calls it.
    void Dispose() override;

    void Register(const std::string& name, framework::SelectableRef defaultSelectable) override;
    void ChangeCurrent(const std::string& name, framework::SelectableRef selectable) override;
    void Unregister(const std::string& name) override;
    framework::SelectableRef Get(const std::string& name) override;

    // The window-class forms: the window is resolved from the container and its Name used.
    // Not for a window's own AddControllers (the window is still being made then): use the
    // name there.
    template <class TWindow>
    void Register(framework::SelectableRef defaultSelectable) {
        Register(_container.Resolve<TWindow>()->Name(), std::move(defaultSelectable));
    }
    template <class TWindow>
    void ChangeCurrent(framework::SelectableRef selectable) {
        ChangeCurrent(_container.Resolve<TWindow>()->Name(), std::move(selectable));
    }
    template <class TWindow>
    void Unregister() {
        Unregister(_container.Resolve<TWindow>()->Name());
    }
    template <class TWindow>
    framework::SelectableRef Get() {
        return Get(_container.Resolve<TWindow>()->Name());
    }

    /// What a SignalFocusWindow of this layer triggers: select the window's control.
    void OnFocusWindow(const framework::SignalFocusWindow& signal);
    /// What a selection anywhere triggers: remember it for the layer's current window.
    void OnChangeSelect(const framework::SelectableRef& selected);

    framework::EWindowLayer Layer() const { return _layer; }

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::di::Container& _container;
    framework::EWindowLayer _layer;
    std::shared_ptr<const framework::IWindowState> _windowState;
    engine::rx::Disposable _changeSelect;
    engine::rx::CompositeDisposable _disposables;
    std::unordered_map<std::string, framework::SelectableRef> _defaultSelectables;
    std::unordered_map<std::string, framework::SelectableRef> _lastSelectables;
};

}  // namespace ui::selection
