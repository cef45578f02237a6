#pragma once
// ObjectEvent<T>: the event streams of a scene object (trigger enter, collision enter,
// destroyed). Handlers run synchronously inside Fire, in subscription order; a handler may
// subscribe or unsubscribe others while the event fires (new ones wait for the next Fire).
// A subscription ends when disposed, when the owner Lifetime given to Subscribe ends, or
// when the event's object is destroyed. Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine::scene {

/// Ends one subscription. Copyable; disposing twice (or after the event is gone) is harmless.
class EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
    void Dispose() {
        if (_dispose) {
            auto d = std::move(_dispose);
            _dispose = nullptr;
            d();
        }
    }

private:
    std::function<void()> _dispose;
};

template <class T>
class ObjectEvent {
public:
    using Handler = std::function<void(const T&)>;

    ObjectEvent() : _state(std::make_shared<State>()) {}
    ObjectEvent(const ObjectEvent&) = delete;
    ObjectEvent& operator=(const ObjectEvent&) = delete;

    EventSubscription Subscribe(Handler handler) {
        std::uint64_t id = _state->NextId++;
        _state->Handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = _state;
        return EventSubscription([weak, id] {
            if (auto s = weak.lock())
                s->Remove(id);
        });
    }

    /// As Subscribe; also ends when `owner` ends (e.g. the subscribing component).
    EventSubscription Subscribe(Handler handler, const core::LifetimeWatch& owner) {
        auto sub = Subscribe(std::move(handler));
        if (owner.Expired()) {
            sub.Dispose();
            return sub;
        }
        owner.OnEnd([sub]() mutable { sub.Dispose(); });
        return sub;
    }

    void Fire(const T& value) {
        auto keep = _state;
        auto snapshot = _state->Handlers;
        for (auto& [id, handler] : snapshot)
            if (keep->Has(id))
                (*handler)(value);
    }

    std::size_t SubscriberCount() const { return _state->Handlers.size(); }
    /// Ends every subscription (the object is going).
    void Clear() { _state->Handlers.clear(); }

private:
    struct State {
        std::uint64_t NextId = 1;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> Handlers;
        bool Has(std::uint64_t id) const {
            for (auto& h : Handlers)
                if (h.first == id)
                    return true;
            return false;
        }
        void Remove(std::uint64_t id) {
            for (auto it = Handlers.begin(); it != Handlers.end(); ++it)
                if (it->first == id) {
                    Handlers.erase(it);
                    return;
                }
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine::scene
