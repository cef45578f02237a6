#pragma once
// UiExtensions: the screens' one-call helpers that need the menu windows.
#include <functional>
#include <string>

#include "engine/signals/SignalBus.h"

namespace game::screens::menus {

struct UiExtensions {
    /// Hands the question (`title`, `action` taking the answer; may be empty) to the question
    /// pop-up with SignalQuestionChoice, then opens ConsentWindow on Local: the pop-up holds
    /// its question before it is shown. The signal must be declared on `signalBus`.
    static void OpenQuestionPopUp(engine::signals::SignalBus& signalBus, const std::string& title,
                                  std::function<void(bool)> action);
};

}  // namespace game::screens::menus
