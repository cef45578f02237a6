/*
 * Keeps the table of declared channels and hands out, for each declaration, a handle that removes
 * it again. The handle holds only weak references, so it keeps neither bus nor channel alive and
 * does nothing once either is gone.
 */
#include "engine/signals/SignalBus.h"

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::signals {

SignalBus::~SignalBus() {
    *_self = nullptr;
}

std::string SignalBus::Describe(const Key& key, const std::string& typeName) {
    return key.HasId ? typeName + " (id " + std::to_string(key.Id) + ")" : typeName;
}

engine::rx::Disposable SignalBus::Declare(const Key& key, std::shared_ptr<ChannelBase> channel,
                                          std::string typeName) {
    if (_channels.contains(key))
        throw std::logic_error(ErrorPrefix<SignalBus>() +
                               "Signal is already declared: " + Describe(key, typeName));
    channel->Name = Describe(key, typeName);
    std::weak_ptr<ChannelBase> declared = channel;
    _channels.emplace(key, std::move(channel));
    std::weak_ptr<SignalBus*> self = _self;
    return engine::rx::Disposable([self, declared, key] {
        auto bus = self.lock();
        auto ch = declared.lock();
        if (!bus || !*bus || !ch)
            return;
        auto it = (*bus)->_channels.find(key);
        // Only this declaration: a later re-declaration of the same channel stays.
        if (it == (*bus)->_channels.end() || it->second != ch)
            return;
        (*bus)->_channels.erase(it);
        // Completed after leaving the table, so subscribers reacting to completion already find
        // the signal undeclared and may declare it again. The local ch keeps the channel alive
        // until this returns.
        ch->Complete();
    });
}

void SignalBus::ThrowUndeclared(const Key& key) const {
    throw std::logic_error(ErrorPrefix<SignalBus>() +
                           "Signal is not declared: " + Describe(key, DemangledName(key.Type)));
}

}  // namespace engine::signals
