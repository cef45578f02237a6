#pragma once
// The calls game code uses to drive the window stacks: open a window (by class, by type or
// by name) and go back, each on a layer (Local unless given). The signal is delivered
// synchronously: the stack has changed when the call returns.
#include <string>
#include <typeindex>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/signals/SignalBus.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/Signals.h"

namespace ui::framework {

struct SignalExtensions {
    template <class TWindow>
    static void OpenWindow(engine::signals::SignalBus& bus,
                           EWindowLayer windowLayer = EWindowLayer::Local) {
        OpenWindow(bus, std::type_index(typeid(TWindow)), windowLayer);
    }
    static void OpenWindow(engine::signals::SignalBus& bus, std::type_index type,
                           EWindowLayer windowLayer = EWindowLayer::Local);
    static void OpenWindow(engine::signals::SignalBus& bus, const std::string& name,
                           EWindowLayer windowLayer = EWindowLayer::Local);
    static void BackWindow(engine::signals::SignalBus& bus,
                           EWindowLayer windowLayer = EWindowLayer::Local);

    /// Declares the six window signals on `bus` for `windowLayer` (open, open root, back,
    /// then active, focus, close). Disposing the returned handles withdraws them again.
    /// Containers declare through UiBindExtensions::BindUiSignals instead.
    static std::vector<engine::rx::Disposable> DeclareWindowSignals(engine::signals::SignalBus& bus,
                                                                    EWindowLayer windowLayer);
};

}  // namespace ui::framework
