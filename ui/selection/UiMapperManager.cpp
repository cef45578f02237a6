/*
 * Tracks one layer's active window and acts on its elements by path. A signal on the layer's
 * stream makes OnActiveWindow capture the window's elements, and Find resolves paths against that
 * capture for Highlight, Reset and GetElementId. Initialize has to run before signals are heard.
 */
#include "ui/selection/UiMapperManager.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "ui/selection/Path.h"

using engine::core::ErrorPrefix;

namespace ui::selection {

framework::IUiElement* UiMapperManager::Find(std::string_view pathToElement) const {
    Path path(pathToElement);
    // The window is compared before the element is looked up because Get throws for an unknown
    // name, while a path into another window must give nullptr.
    if (!_windowData || _windowData->Name() != path.Window)
        return nullptr;
    return _windowData->Get(path.Element).Element.Get();
}

void UiMapperManager::Highlight(std::string_view pathToElement) {
    if (auto* element = Find(pathToElement))
        element->Highlight();
}

void UiMapperManager::Reset(std::string_view pathToElement) {
    if (auto* element = Find(pathToElement))
        element->Reset();
}

std::optional<int> UiMapperManager::GetElementId(std::string_view pathToElement) const {
    if (auto* element = Find(pathToElement))
        return element->Id();
    return std::nullopt;
}

UiMapperManager::UiMapperManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                 framework::EWindowLayer layer)
    : _signalBus(std::move(signalBus)), _layer(layer) {
    if (!_signalBus)
        throw std::invalid_argument(ErrorPrefix<UiMapperManager>() + "A signal bus is required");
}

void UiMapperManager::Initialize() {
    // Dropping the earlier subscription first keeps a second Initialize from handling each signal
    // twice.
    _disposables.Clear();
    _signalBus->GetStream<framework::SignalActiveWindow>(_layer)
        .Subscribe([this](const framework::SignalActiveWindow& signal) { OnActiveWindow(signal); })
        .AddTo(_disposables);
}

void UiMapperManager::OnActiveWindow(const framework::SignalActiveWindow& signal) {
    // A signal without a window keeps the last capture, so paths into that window still resolve.
    if (!signal.Window)
        return;
    // Built first so a window with duplicate element names leaves the previous data.
    WindowData data(signal.Window->Name(), signal.Window->GetUiElements());
    _windowData = std::move(data);
}

}  // namespace ui::selection
