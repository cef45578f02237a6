#pragma once
// What the window framework needs of a selectable control (the game's custom buttons,
// toggles and sliders implement it): whether it takes input, and the two halves of
// giving it the selection. Controls are scene components, held through Ref<ISelectable>.
#include "engine/core/Ref.h"

namespace ui::framework {

class ISelectable {
public:
    virtual ~ISelectable() = default;
    virtual bool IsInteractable() const = 0;
    /// Asks the UI event system to make this the selected control.
    virtual void Select() = 0;
    /// The control's own selection handler. A non-interactable control ignores it; an
    /// interactable one raises its select event and the class-wide change notification.
    virtual void OnSelect() = 0;
};

using SelectableRef = engine::core::Ref<ISelectable>;

/// A controller naming the control that takes the selection when its window gets focus.
class IDefaultSelectable {
public:
    virtual ~IDefaultSelectable() = default;
    virtual SelectableRef DefaultSelectable() const = 0;
};

}  // namespace ui::framework
