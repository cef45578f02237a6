#pragma once
// What screen controllers check before they use their view, its fields and their services: a
// missing piece is a logic_error that names the controller and the piece, raised where the
// controller starts, instead of a null dereference later. Also the click subscription every
// controller makes, owned by the controller and tied to the button's object.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Ref.h"
#include "engine/rx/CompositeDisposable.h"
#include "ui/controls/CustomButton.h"
#include "ui/extensions/CustomUIComponentExtensions.h"

namespace ui::extensions {

/// The controller's view; "[<controller>] has no view" when it has none.
template <class TView>
TView& RequireView(const engine::core::Ref<TView>& view, const char* controller) {
    if (!view)
        throw std::logic_error(std::string("[") + controller + "] has no view");
    return *view;
}

/// A field of the view; "[<controller>] view field <name> is not set" when it is empty.
template <class T>
T& RequireField(T* field, const char* controller, const char* name) {
    if (!field)
        throw std::logic_error(std::string("[") + controller + "] view field " + name +
                               " is not set");
    return *field;
}

/// An injected service; "[<controller>] no <what> service" when it was not bound.
template <class T>
T& RequireService(const std::shared_ptr<T>& service, const char* controller, const char* what) {
    if (!service)
        throw std::logic_error(std::string("[") + controller + "] no " + what + " service");
    return *service;
}

/// Subscribes `handler` to the button's clicks. The subscription ends with the button's object
/// and with `owner` (the controller's disposables), since the handler uses the controller.
inline void Click(controls::CustomButton& button, std::function<void()> handler,
                  engine::rx::CompositeDisposable& owner) {
    owner.Add(CustomUIComponentExtensions::SubscribeClick(button, std::move(handler)));
}

}  // namespace ui::extensions
