#pragma once
// Lifetime: how an object tells others that it is gone.
//
// The owner (a scene object, a view, a context) holds a Lifetime and calls End() when it
// is destroyed (the destructor also ends it). Anyone else holds a LifetimeWatch: a weak,
// copyable observer that reads Expired() once the owner has ended, and can register
// callbacks run once at the end (subscriptions tied to an object's destruction use this).
// Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::core {

class LifetimeWatch;

class Lifetime {
public:
    Lifetime();
    ~Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    Lifetime(Lifetime&&) noexcept = default;
    Lifetime& operator=(Lifetime&&) noexcept = default;

    /// Marks the owner as gone and runs the end callbacks in registration order. Idempotent.
    void End();
    bool Ended() const;
    LifetimeWatch Watch() const;

private:
    friend class LifetimeWatch;
    struct State {
        bool Ended = false;
        std::uint64_t NextId = 1;
        std::vector<std::pair<std::uint64_t, std::function<void()>>> OnEnd;
    };
    std::shared_ptr<State> _state;
};

class LifetimeWatch {
public:
    /// A watch of nothing: always expired.
    LifetimeWatch() = default;

    /// True once the owner has ended or been destroyed, and for a default watch. Asked many
    /// times a frame (every Ref read), so it only reads: the owner lives on this thread, and
    /// while its state has an owner nobody can free it under us.
    bool Expired() const { return !_raw || _state.expired() || _raw->Ended; }
    /// Runs `callback` when the owner ends (at once if it already has). Returns an id for
    /// CancelOnEnd; 0 when it ran at once.
    std::uint64_t OnEnd(std::function<void()> callback) const;
    void CancelOnEnd(std::uint64_t id) const;

private:
    friend class Lifetime;
    explicit LifetimeWatch(const std::shared_ptr<Lifetime::State>& state)
        : _state(state), _raw(state.get()) {}
    std::weak_ptr<Lifetime::State> _state;
    // The watched state, read only while _state says it still exists.
    const Lifetime::State* _raw = nullptr;
};

}  // namespace engine::core
