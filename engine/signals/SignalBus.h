#pragma once
// SignalBus: typed signals (plain structs) delivered synchronously to their subscribers.
//
// A signal type must be declared before it is fired or subscribed to, optionally with an
// identifier (an enum or integer, e.g. the window layer); each (type, identifier) pair is an
// independent channel. Fire() returns after every subscriber of that channel has run, in
// subscription order; handlers may fire further signals (nested, depth-first), subscribe, or
// dispose any subscription, their own included. Firing a declared signal with no subscriber
// is fine; firing, subscribing to or streaming an undeclared one throws std::logic_error
// naming it: "[SignalBus] Signal is not declared: game::SignalHpUpdate (id 1)".
//
// DeclareSignal returns a handle that withdraws the declaration again (a scene context keeps it
// and disposes it when it ends, so the next scene may declare the same signal). Withdrawing
// completes the channel's streams. Declaring a channel that is already declared throws.
// Main-thread only; no locks.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/signals/TypeName.h"

namespace engine::signals {

template <class Id>
concept SignalIdentifier = std::is_enum_v<Id> || std::is_integral_v<Id>;

class SignalBus {
public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;
    ~SignalBus();

    template <class T>
    engine::rx::Disposable DeclareSignal() {
        return Declare(Key::Of<T>(), std::make_shared<Channel<T>>(), TypeName<T>());
    }
    template <class T, SignalIdentifier Id>
    engine::rx::Disposable DeclareSignal(Id id) {
        return Declare(Key::Of<T>(id), std::make_shared<Channel<T>>(), TypeName<T>());
    }

    template <class T>
    bool IsDeclared() const {
        return _channels.contains(Key::Of<T>());
    }
    template <class T, SignalIdentifier Id>
    bool IsDeclared(Id id) const {
        return _channels.contains(Key::Of<T>(id));
    }

    template <class T>
    void Fire(const T& signal) {
        Find<T>(Key::Of<T>()).Subject.OnNext(signal);
    }
    template <class T, SignalIdentifier Id>
    void Fire(const T& signal, Id id) {
        Find<T>(Key::Of<T>(id)).Subject.OnNext(signal);
    }

    /// `callback` takes `const T&` or nothing.
    template <class T, class F>
    engine::rx::Disposable Subscribe(F&& callback) {
        return Find<T>(Key::Of<T>()).Subject.Subscribe(std::forward<F>(callback));
    }
    template <class T, SignalIdentifier Id, class F>
    engine::rx::Disposable Subscribe(Id id, F&& callback) {
        return Find<T>(Key::Of<T>(id)).Subject.Subscribe(std::forward<F>(callback));
    }

    /// The channel as a stream (it goes silent when the declaration is withdrawn).
    template <class T>
    engine::rx::Observable<T> GetStream() {
        return Find<T>(Key::Of<T>()).Subject.AsObservable();
    }
    template <class T, SignalIdentifier Id>
    engine::rx::Observable<T> GetStream(Id id) {
        return Find<T>(Key::Of<T>(id)).Subject.AsObservable();
    }

private:
    struct Key {
        std::type_index Type;
        bool HasId = false;
        std::int64_t Id = 0;
        bool operator==(const Key&) const = default;

        template <class T>
        static Key Of() {
            return Key{std::type_index(typeid(T)), false, 0};
        }
        template <class T, class I>
        static Key Of(I id) {
            return Key{std::type_index(typeid(T)), true, static_cast<std::int64_t>(id)};
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::size_t h = k.Type.hash_code();
            h ^= std::hash<std::int64_t>()(k.Id) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return k.HasId ? h : h ^ 0x5bd1e995u;
        }
    };
    struct ChannelBase {
        virtual ~ChannelBase() = default;
        virtual void Complete() = 0;
        std::string Name;
    };
    template <class T>
    struct Channel final : ChannelBase {
        engine::rx::Subject<T> Subject;
        void Complete() override { Subject.OnCompleted(); }
    };

    engine::rx::Disposable Declare(const Key& key, std::shared_ptr<ChannelBase> channel,
                                   std::string typeName);
    [[noreturn]] void ThrowUndeclared(const Key& key) const;
    static std::string Describe(const Key& key, const std::string& typeName);

    template <class T>
    Channel<T>& Find(const Key& key) {
        auto it = _channels.find(key);
        if (it == _channels.end())
            ThrowUndeclared(key);
        return static_cast<Channel<T>&>(*it->second);
    }

    std::unordered_map<Key, std::shared_ptr<ChannelBase>, KeyHash> _channels;
    // Lets withdrawal handles that outlive the bus do nothing.
    std::shared_ptr<SignalBus*> _self = std::make_shared<SignalBus*>(this);
};

}  // namespace engine::signals
