#pragma once
// The UI elements of one window, by name, as captured when the window became active.
#include <map>
#include <string>

#include "ui/framework/IUiElement.h"

namespace ui::selection {

struct ElementData {
    /// Name is the element's Name when the record was made.
    explicit ElementData(engine::core::Ref<framework::IUiElement> element);

    std::string Name;
    engine::core::Ref<framework::IUiElement> Element;
};

class WindowData {
public:
    /// Throws std::invalid_argument when two elements share a name. Elements already
    /// destroyed are left out.
    WindowData(std::string name, const framework::UiElements& elements);

    const std::string& Name() const { return _name; }
    /// Throws std::out_of_range naming the element and the window when it is not there.
    const ElementData& Get(const std::string& element) const;
    std::size_t Size() const { return _elements.size(); }

private:
    std::string _name;
    std::map<std::string, ElementData> _elements;
};

}  // namespace ui::selection
