/*
 * Resolves a component's owner data and switches its enabled flag, which reaches the lifecycle
 * only while the owner is live.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace engine::scene {

Component::Component() : _instanceId(Impl::Lifecycle::NextInstanceId()) {}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    // For a Transform the call is silently ignored, so its flag never changes here.
    if (dynamic_cast<Transform*>(this))
        return;
    if (_enabled == enabled)
        return;
    // Stored before the live check, so a change on a detached component or non-live object is
    // kept, only without callbacks.
    _enabled = enabled;
    if (!_gameObject || !Impl::Lifecycle::IsLive(*_gameObject))
        return;
    if (enabled) {
        Impl::Lifecycle::Awake(*this);
        Impl::Lifecycle::Enable(*this);
    } else {
        Impl::Lifecycle::Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

bool Component::IsDestroying() const {
    return _destroyRequested || (_gameObject && _gameObject->IsDestroying());
}

}  // namespace engine::scene
