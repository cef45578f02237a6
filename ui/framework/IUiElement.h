#pragma once
// A named element of a view that can be looked up by path, highlighted and reset.
// Elements are scene components; callers hold them through Ref<IUiElement>, which reads
// empty once the element's object is destroyed.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace ui::framework {

class IUiElement {
public:
    virtual ~IUiElement() = default;
    virtual std::string Name() const = 0;
    /// The instance id of the element's scene object (the id the touch filter uses).
    virtual int Id() const = 0;
    virtual void Highlight() = 0;
    virtual void Reset() = 0;
};

using UiElements = std::vector<engine::core::Ref<IUiElement>>;

}  // namespace ui::framework
