/*
 * Creates and frees scene objects, switches their own active flag and takes ownership of added
 * components. The constructor puts the Transform at index 0, a place that typed lookups and
 * cloning rely on. Flag changes and attachments go on to Impl::Lifecycle, which decides from the
 * scene's and the object's state whether callbacks run.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

GameObject::GameObject(Scene& scene, std::string name)
    : _name(std::move(name)), _instanceId(Impl::Lifecycle::NextInstanceId()), _scene(&scene) {
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components first (newest first), so a component's Lifetime callbacks still see the
    // object; the hierarchy is not touched: the scene frees whole subtrees.
    for (auto& c : _components)
        c->_lifetime.End();
    _lifetime.End();
    // Freed from the back, so the Transform at index 0 goes last.
    while (!_components.empty())
        _components.pop_back();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    Impl::Lifecycle::RefreshActive(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component)
        throw std::invalid_argument(ErrorPrefix<GameObject>() + "AddComponent of nothing on \"" +
                                    _name + "\"");
    // The type is known only at run time here, so the check that the template overload makes at
    // compile time needs a cast.
    if (dynamic_cast<Transform*>(component.get()))
        throw std::logic_error(ErrorPrefix<GameObject>() + "\"" + _name +
                               "\" already has its Transform");
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (component->_gameObject)
        throw std::logic_error(ErrorPrefix<GameObject>() + "a component can be attached only once");
    component->_gameObject = this;
    Component& c = *component;
    _components.push_back(std::move(component));
    if (Impl::Lifecycle::IsLive(*this))
        if (ComponentRegistry* registry = Impl::Lifecycle::RegistryOf(*this))
            registry->JoinLive(c);
    // An inactive object joins the live list only; RefreshActive makes these calls once it turns
    // active. Enable checks the flags again, since Awake may have switched something off.
    if (Impl::Lifecycle::IsLive(*this) && _activeInHierarchy) {
        Impl::Lifecycle::Awake(c);
        Impl::Lifecycle::Enable(c);
    }
}

// Returns a copy, so a callback that attaches a component cannot invalidate the walk of a caller
// such as AwakeAll.
std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    out.reserve(_components.size());
    for (const auto& c : _components)
        out.push_back(c.get());
    return out;
}

}  // namespace engine::scene
