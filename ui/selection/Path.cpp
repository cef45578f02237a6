/*
 * Splits text at dots, skips empty parts and accepts exactly two.
 */
#include "ui/selection/Path.h"

#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace ui::selection {

Path::Path(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // For "A.B" the parts start at 0 and 2; the last end is 3, so start becomes 4 and the loop
    // stops. Empty text yields no parts and is rejected.
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos)
            dot = text.size();
        if (dot > start)
            parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    if (parts.size() != 2)
        throw std::invalid_argument(ErrorPrefix<Path>() +
                                    "Path to element not correct: " + std::string(text));
    Window = std::string(parts[0]);
    Element = std::string(parts[1]);
}

}  // namespace ui::selection
