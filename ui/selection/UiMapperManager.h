#pragma once
// UiMapperManager: the UI elements of a layer's active window, found by path
// ("Window.Element") for highlighting, resetting and the touch filter's ids.
//
// A path naming another window than the active one, or any path before a window has
// become active, finds nothing: Highlight and Reset do nothing and GetElementId is empty.
// A malformed path throws (see Path); an element name the active window does not have
// throws std::out_of_range. Initialize subscribes to the layer's active-window signal;
// the bus must outlive the manager. Main thread only.
#include <optional>
#include <string_view>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/signals/SignalBus.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/Signals.h"
#include "ui/selection/WindowData.h"

namespace ui::selection {

class UiMapperManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject =
        engine::di::Deps<engine::signals::SignalBus, engine::di::Arg<framework::EWindowLayer>>;

    UiMapperManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                    framework::EWindowLayer layer);
    ~UiMapperManager() override { Dispose(); }
    UiMapperManager(const UiMapperManager&) = delete;
    UiMapperManager& operator=(const UiMapperManager&) = delete;

    void Initialize() override;
    /// Idempotent; the destructor calls it.
    void Dispose() override { _disposables.Clear(); }

    void Highlight(std::string_view pathToElement);
    void Reset(std::string_view pathToElement);
    std::optional<int> GetElementId(std::string_view pathToElement) const;

    /// What a SignalActiveWindow of this layer triggers: capture the window's elements.
    void OnActiveWindow(const framework::SignalActiveWindow& signal);

    /// The active window's elements; empty until a window has become active.
    const std::optional<WindowData>& Data() const { return _windowData; }
    framework::EWindowLayer Layer() const { return _layer; }

private:
    /// The element found, or nullptr (other window, none active, element destroyed).
    framework::IUiElement* Find(std::string_view pathToElement) const;

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    framework::EWindowLayer _layer;
    std::optional<WindowData> _windowData;
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace ui::selection
