#pragma once
// SignalBlackScreen: fades the black screen in (IsShow true) or out (false). Scene loading
// fires it after opening the window; the black screen's controller receives it. The game's
// signal installer declares it on the project's bus.
#include <functional>

#include "engine/core/Color.h"

namespace game::screens::blackscreen {

struct SignalBlackScreen {
    bool IsShow = false;
    /// Runs once the fade has ended (after the window closed, when hiding); may be empty.
    std::function<void()> Complete;
    /// Seconds of real time; 0 means the controller's default (0.2 s).
    float Duration = 0.0f;
    /// Colour given to the image when showing; all four channels 0 keeps the image's colour.
    engine::core::Color ChangeColor = engine::core::Color::Clear();
};

}  // namespace game::screens::blackscreen
