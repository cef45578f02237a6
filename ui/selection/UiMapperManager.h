#pragma once
// UiMapperManager: the UI elements of a layer's active window, found by path
// ("Window.Element") for highlighting, resetting and the touch filter's ids.
//
// A path naming another window than the active one, or any path before a window has
// become active, finds nothing: Highlight and Reset do nothing and GetElementId is empty.
// A malformed path throws (see Path); an element name the active window does not have
// throws std::out_of_range. Main thread only.
#include <optional>
#include <string_view>

#include "ui/framework/EWindowLayer.h"
#include "ui/framework/Signals.h"
#include "ui/selection/WindowData.h"

namespace ui::selection {

class UiMapperManager {
public:
    explicit UiMapperManager(framework::EWindowLayer layer) : _layer(layer) {}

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

    framework::EWindowLayer _layer;
    std::optional<WindowData> _windowData;
};

}  // namespace ui::selection
