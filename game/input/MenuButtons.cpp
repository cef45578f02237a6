#include "game/input/MenuButtons.h"

#include <algorithm>

namespace game::input {

using engine::input::NavigationKind;

void MenuButtons::Dispatch(const std::vector<engine::input::NavigationEvent>& navigation) {
    for (const auto& e : navigation) {
        if (e.Kind != NavigationKind::Cancel && e.Kind != NavigationKind::Menu)
            continue;
        // A copy: a handler may add or remove handlers (a window it opens, a scene it ends).
        auto handlers = *_handlers;
        for (const auto& h : handlers)
            if (h.Call(e.Kind))
                break;
    }
}

engine::rx::Disposable MenuButtons::Add(Handler handler) {
    const int id = _next++;
    _handlers->push_back({id, std::move(handler)});
    std::weak_ptr<std::vector<Entry>> handlers = _handlers;
    return engine::rx::Disposable([handlers, id] {
        if (auto list = handlers.lock())
            std::erase_if(*list, [id](const Entry& e) { return e.Id == id; });
    });
}

}  // namespace game::input
