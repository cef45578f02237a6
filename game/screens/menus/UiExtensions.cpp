/*
 * Asks a yes/no question with two messages on one signal bus: the question's data, then the
 * request to open its window.
 */
#include "game/screens/menus/UiExtensions.h"

#include "game/screens/menus/MenuWindows.h"
#include "game/screens/menus/SignalQuestionChoice.h"
#include "ui/framework/SignalExtensions.h"

namespace game::screens::menus {

void UiExtensions::OpenQuestionPopUp(engine::signals::SignalBus& signalBus,
                                     const std::string& title, std::function<void(bool)> action) {
    // `action` is moved into the signal, so it must not be used below.
    signalBus.Fire(game::composition::SignalQuestionChoice{title, std::move(action)});
    ui::framework::SignalExtensions::OpenWindow<ConsentWindow>(signalBus,
                                                               ui::framework::EWindowLayer::Local);
}

}  // namespace game::screens::menus
