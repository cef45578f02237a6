#pragma once
// SignalQuestionChoice: asks the question pop-up for a yes/no answer; Action gets the answer.
// Declared with the game signals; no screen receives it until the question pop-up exists.
#include <functional>
#include <string>

namespace game::composition {

struct SignalQuestionChoice {
    std::string Title;
    /// May be empty.
    std::function<void(bool)> Action;
};

}  // namespace game::composition
