#pragma once
// The name of the window that last became active on a layer (pop-ups included). Empty
// until the first window opens; closing the last window keeps the closed window's name.
#include <optional>
#include <string>

namespace ui::framework {

class IWindowState {
public:
    virtual ~IWindowState() = default;
    virtual const std::optional<std::string>& CurrentWindowName() const = 0;
};

/// One per layer; only the layer's WindowsController writes it.
class WindowState : public IWindowState {
public:
    const std::optional<std::string>& CurrentWindowName() const override { return _name; }
    void SetCurrentWindowName(std::string name) { _name = std::move(name); }

private:
    std::optional<std::string> _name;
};

}  // namespace ui::framework
