/*
 * Asks a yes-or-no question by sending its content and then opening the consent window on the
 * Local layer.
 */
#include "ui/screens/menus/UiExtensions.h"

#include "game/composition/SignalQuestionChoice.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/screens/menus/MenuWindows.h"

namespace ui::screens::menus {

void UiExtensions::OpenQuestionPopUp(engine::signals::SignalBus& signalBus,
                                     const std::string& title, std::function<void(bool)> action) {
    // The question goes out before the open request. The action is moved into the signal and is
    // not usable here afterwards.
    signalBus.Fire(game::composition::SignalQuestionChoice{title, std::move(action)});
    framework::SignalExtensions::OpenWindow<ConsentWindow>(signalBus,
                                                           framework::EWindowLayer::Local);
}

}  // namespace ui::screens::menus
