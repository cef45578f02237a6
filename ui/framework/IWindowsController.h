#pragma once
// The window stack of one layer.
#include <memory>
#include <vector>

#include "ui/framework/IWindow.h"

namespace ui::framework {

class IWindowsController {
public:
    virtual ~IWindowsController() = default;
    /// The open windows, top first.
    virtual std::vector<std::shared_ptr<IWindow>> Windows() const = 0;
    /// Closes every window (back after back). Stops early, and returns false, when the
    /// top window refuses to go back; true when the stack ends empty.
    virtual bool Reset() = 0;
};

}  // namespace ui::framework
