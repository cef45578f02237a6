#pragma once
// MenuButtons: the devices' menu buttons (Escape, the pad's B and Start, which arrive as Cancel
// and Menu navigation) for the screens of one scene. Each request is handed to the handlers in
// the order they were added until one takes it, so the window in focus answers and the others
// stay out of it. The game scene feeds it through DeviceControls, the menu scene directly.
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/NavigationEvent.h"
#include "engine/rx/Disposable.h"

namespace game::input {

class MenuButtons {
public:
    /// Answers true when it took the request; later handlers do not see it.
    using Handler = std::function<bool(engine::input::NavigationKind)>;

    /// Hands every Cancel and Menu event of `navigation` on; other kinds are not menu buttons.
    void Dispatch(const std::vector<engine::input::NavigationEvent>& navigation);
    /// Adds a handler; disposing the handle removes it (also from inside a handler).
    engine::rx::Disposable Add(Handler handler);

private:
    struct Entry {
        int Id;
        Handler Call;
    };
    std::shared_ptr<std::vector<Entry>> _handlers = std::make_shared<std::vector<Entry>>();
    int _next = 0;
};

}  // namespace game::input
