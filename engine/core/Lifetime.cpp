/*
 * Ends an owner once and tells its watchers through a state block that the owner holds strongly
 * and watches hold weakly. The ended flag is set before the callbacks run, so a callback
 * registered during the end runs at once.
 */
#include "engine/core/Lifetime.h"

#include <algorithm>

namespace engine::core {

Lifetime::Lifetime() : _state(std::make_shared<State>()) {}

Lifetime::~Lifetime() {
    // A moved-from Lifetime has no state left and nothing to end.
    if (_state)
        End();
}

void Lifetime::End() {
    if (!_state || _state->Ended)
        return;
    _state->Ended = true;
    // Callbacks may register or cancel others; take them out first.
    auto callbacks = std::move(_state->OnEnd);
    _state->OnEnd.clear();
    auto keepAlive = _state;
    for (auto& [id, cb] : callbacks)
        if (cb)
            cb();
}

bool Lifetime::Ended() const {
    return !_state || _state->Ended;
}

LifetimeWatch Lifetime::Watch() const {
    return LifetimeWatch(_state);
}

std::uint64_t LifetimeWatch::OnEnd(std::function<void()> callback) const {
    auto s = _state.lock();
    if (!s || s->Ended) {
        if (callback)
            callback();
        return 0;
    }
    // Ids count up from 1, which leaves 0 free to mean that the callback already ran.
    std::uint64_t id = s->NextId++;
    s->OnEnd.emplace_back(id, std::move(callback));
    return id;
}

void LifetimeWatch::CancelOnEnd(std::uint64_t id) const {
    auto s = _state.lock();
    if (!s)
        return;
    auto& v = s->OnEnd;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }),
            v.end());
}

}  // namespace engine::core
