#pragma once
// A path to a UI element: the window's name, a dot, the element's name ("MainMenu.Play").
// Empty parts are dropped, so leading, trailing and repeated dots do not matter; anything
// but exactly two parts is rejected.
#include <string>
#include <string_view>

namespace ui::selection {

struct Path {
    /// Throws std::invalid_argument "[Path] Path to element not correct: <text>".
    explicit Path(std::string_view text);

    std::string Window;
    std::string Element;
};

}  // namespace ui::selection
