#pragma once
// The class-wide "a control was just selected" notification of the game's selectable
// controls, seen from the selection memory: any number of listeners, added and removed.
#include <cstdint>
#include <functional>

#include "ui/framework/ISelectable.h"

namespace ui::selection {

class ISelectionChangeSource {
public:
    using Listener = std::function<void(const framework::SelectableRef& selected)>;

    virtual ~ISelectionChangeSource() = default;
    /// Returns a handle for RemoveChangeSelectListener (never 0).
    virtual std::uint64_t AddChangeSelectListener(Listener listener) = 0;
    /// Unknown or already removed handles are ignored.
    virtual void RemoveChangeSelectListener(std::uint64_t handle) = 0;
};

}  // namespace ui::selection
