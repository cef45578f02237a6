#include "engine/scene/Lifecycle.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine::scene::Impl {

namespace {

// A component's failing callback must not stop the others of the same pass: it is logged
// with the object's name and the pass goes on.
template <class F>
void Guarded(Component& component, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        core::Log::Error(std::string(what) + " of a component on \"" + component.Name() +
                         "\" failed: " + e.what());
    }
}

}  // namespace

int Lifecycle::NextInstanceId() {
    // Instance ids identify objects for the whole run, across scenes and templates.
    static int next = 0;
    return ++next;
}

bool Lifecycle::IsLive(const GameObject& object) {
    return object._scene->_loaded && !object._building && !object._destroyed;
}

void Lifecycle::CollectSubtree(GameObject& root, std::vector<GameObject*>& out, bool activeOnly) {
    if (activeOnly && !root._activeInHierarchy)
        return;
    out.push_back(&root);
    for (Transform* child : root._transform->_children)
        CollectSubtree(child->GetGameObject(), out, activeOnly);
}

namespace {
void Recompute(GameObject& object, bool parentActive, std::vector<GameObject*>& changed,
               bool& becameActive) {
    bool now = parentActive && object.ActiveSelf();
    if (now == object.ActiveInHierarchy())
        return;
    becameActive = now;
    changed.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        Recompute(child->GetGameObject(), now, changed, becameActive);
}
}  // namespace

void Lifecycle::RefreshActive(GameObject& root) {
    Transform* parent = root._transform->_parent;
    bool parentActive = parent ? parent->GetGameObject()._activeInHierarchy : true;
    std::vector<GameObject*> changed;
    bool becameActive = false;
    Recompute(root, parentActive, changed, becameActive);
    for (GameObject* o : changed)
        o->_activeInHierarchy = becameActive;
    if (changed.empty() || !IsLive(root))
        return;
    if (becameActive) {
        AwakeAll(changed);
        EnableAll(changed);
    } else {
        DisableAll(changed);
    }
}

void Lifecycle::AwakeAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        if (!o->_activeInHierarchy || !IsLive(*o))
            continue;
        for (Component* c : o->Components())
            Awake(*c);
    }
}

void Lifecycle::EnableAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        if (!o->_activeInHierarchy || !IsLive(*o))
            continue;
        for (Component* c : o->Components())
            Enable(*c);
    }
}

void Lifecycle::DisableAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects)
        for (Component* c : o->Components())
            Disable(*c);
}

void Lifecycle::Awake(Component& c) {
    if (c._awoken || c._destroyed || !c._gameObject->_activeInHierarchy)
        return;
    c._awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
    if (!c._awoken || !c._enabled || c._enableCalled || c._destroyed ||
        !c._gameObject->_activeInHierarchy)
        return;
    c._enableCalled = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    if (!c._enableCalled)
        return;
    c._enableCalled = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::Start(Component& c) {
    if (c._started || !c._enableCalled)
        return;
    c._started = true;
    Guarded(c, "Start", [&] { c.Start(); });
}

void Lifecycle::Update(Component& c, float dt) {
    if (c._started && c._enableCalled)
        Guarded(c, "Update", [&] { c.Update(dt); });
}

void Lifecycle::LateUpdate(Component& c, float dt) {
    if (c._started && c._enableCalled)
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(dt); });
}

void Lifecycle::Destroyed(Component& c) {
    if (c._awoken)
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Lifecycle::EndLifetimes(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        for (auto& c : o->_components)
            c->_lifetime.End();
        o->_lifetime.End();
    }
}

}  // namespace engine::scene::Impl
