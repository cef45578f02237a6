/*
 * Captures a window's live elements in a map keyed by name, rejecting duplicates so that a lookup
 * by name has one possible answer.
 */
#include "ui/selection/WindowData.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace ui::selection {

// Name is declared before Element and so is initialized first; the name is read before the handle
// is moved away. Swapping the two members would break this.
ElementData::ElementData(engine::core::Ref<framework::IUiElement> element)
    : Name(element ? element->Name() : std::string()), Element(std::move(element)) {}

WindowData::WindowData(std::string name, const framework::UiElements& elements)
    : _name(std::move(name)) {
    for (const auto& element : elements) {
        if (!element)
            continue;
        ElementData data(element);
        // The key is copied out because data is moved in the same call, and the error text below
        // still needs the name.
        std::string key = data.Name;
        if (!_elements.emplace(key, std::move(data)).second)
            throw std::invalid_argument(ErrorPrefix<WindowData>() + "Window " + _name +
                                        " has two elements named " + key);
    }
}

const ElementData& WindowData::Get(const std::string& element) const {
    auto it = _elements.find(element);
    if (it == _elements.end())
        throw std::out_of_range(ErrorPrefix<WindowData>() + "Window " + _name +
                                " has no element named " + element);
    return it->second;
}

}  // namespace ui::selection
