/*
 * Wraps the signal bus so callers can open windows or go back without building signals themselves.
 * Each call fires one signal with the layer as its identifier, so only that layer's stream carries
 * it. The signals must first be declared for the layer, which the last function does as a single
 * all-or-nothing step.
 */
#include "ui/framework/SignalExtensions.h"

namespace ui::framework {

void SignalExtensions::OpenWindow(engine::signals::SignalBus& bus, std::type_index type,
                                  EWindowLayer windowLayer) {
    bus.Fire(SignalOpenWindow(type), windowLayer);
}

void SignalExtensions::OpenWindow(engine::signals::SignalBus& bus, const std::string& name,
                                  EWindowLayer windowLayer) {
    bus.Fire(SignalOpenWindow(name), windowLayer);
}

void SignalExtensions::BackWindow(engine::signals::SignalBus& bus, EWindowLayer windowLayer) {
    bus.Fire(SignalBackWindow{}, windowLayer);
}

std::vector<engine::rx::Disposable> SignalExtensions::DeclareWindowSignals(
    engine::signals::SignalBus& bus, EWindowLayer windowLayer) {
    std::vector<engine::rx::Disposable> declared;
    // Each handle is stored as its declaration succeeds, so if the third one throws, the first two
    // are disposed and the caller gets the exception, not a partial set.
    try {
        declared.push_back(bus.DeclareSignal<SignalOpenWindow>(windowLayer));
        declared.push_back(bus.DeclareSignal<SignalOpenRootWindow>(windowLayer));
        declared.push_back(bus.DeclareSignal<SignalBackWindow>(windowLayer));
        declared.push_back(bus.DeclareSignal<SignalActiveWindow>(windowLayer));
        declared.push_back(bus.DeclareSignal<SignalFocusWindow>(windowLayer));
        declared.push_back(bus.DeclareSignal<SignalCloseWindow>(windowLayer));
    } catch (...) {
        // A layer declared twice: leave the bus as it was.
        for (auto& d : declared)
            d.Dispose();
        throw;
    }
    return declared;
}

}  // namespace ui::framework
