#pragma once
// GameObject: a named, tagged scene object with a Transform and a list of components.
//
// Objects are owned by their Scene (created with Scene::CreateGameObject, by the scene
// reader or by SceneManager::Instantiate) and destroyed only through Destroy(), which takes
// effect at the end of the frame, children included. Nothing outside the scene keeps a raw
// pointer across frames: take a Ref (SelfRef()), which reads empty once the object is gone.
//
// Activation: ActiveSelf is the object's own flag; ActiveInHierarchy is true when it and all
// its ancestors are active. Changing either runs the components' OnEnable / OnDisable (and
// Awake the first time) for every object whose ActiveInHierarchy changes, when the object is
// in a loaded scene.
//
// Event streams (rx subjects): OnTriggerEnter and OnCollisionEnter are pushed by the physics
// module after each fixed step, on the main thread; OnDestroyed by the destroy pass. All three
// complete when the object is destroyed, so subscribers see the end of the object.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine::scene {

class Scene;

/// Another collider entered one of this object's trigger colliders.
struct TriggerEnterEvent {
    /// The other collider (a physics Collider component).
    core::Ref<Component> Collider;
};

/// This object's body touched another.
struct CollisionEnterEvent {
    core::Ref<GameObject> Other;
    /// The other object's tag at the time of contact.
    std::string OtherTag;
    /// Velocity of the other body relative to this one, m/s.
    core::Vector3 RelativeVelocity;
};

/// Fired during the destroy pass, after the components' OnDestroy, before the object's
/// Lifetime ends (the object is still readable inside the handler).
struct DestroyedEvent {
    GameObject* Object = nullptr;
};

class GameObject final {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// "Untagged" unless set.
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    /// Exact, case-sensitive comparison.
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// Unique among all scene objects and components of the run; never 0.
    int InstanceId() const { return _instanceId; }
    Transform& GetTransform() const { return *_transform; }
    /// The owning scene (a loaded scene, or the detached holder of a template).
    Scene& GetScene() const { return *_scene; }

    core::LifetimeWatch Watch() const { return _lifetime.Watch(); }
    core::Ref<GameObject> SelfRef() { return core::Ref<GameObject>(this, _lifetime.Watch()); }
    /// True once Destroy was requested for it or an ancestor.
    bool IsDestroying() const {
        for (const Transform* t = _transform; t; t = t->Parent())
            if (t->GetGameObject()._destroyRequested)
                return true;
        return false;
    }

    /// Attaches a new T. In a loaded scene and active in the hierarchy, T is awoken (and
    /// enabled) at once. A second Transform is a std::logic_error.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// Attaches an already created component (the scene reader's way).
    Component& AddComponent(std::unique_ptr<Component> component);

    /// The first component that is a T (the Transform counts), or nullptr. Components
    /// awaiting destruction are still returned until the end of the frame.
    template <class T>
    T* GetComponent() const {
        for (std::size_t i = FirstCandidate<T>(); i < _components.size(); ++i)
            if (auto* t = dynamic_cast<T*>(_components[i].get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    /// Appends this object's components that are a T (no allocation of its own).
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (std::size_t i = FirstCandidate<T>(); i < _components.size(); ++i)
            if (auto* t = dynamic_cast<T*>(_components[i].get()))
                out.push_back(t);
    }
    /// This object first, then its descendants depth first in sibling order; inactive objects
    /// only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            o.AppendComponents(out);
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->Parent())
            if (auto* c = t->GetGameObject().GetComponent<T>())
                return c;
        return nullptr;
    }
    /// All components in attachment order (the Transform first).
    std::vector<Component*> Components() const;

    const rx::Subject<TriggerEnterEvent>& OnTriggerEnter() const { return _triggerEnter; }
    const rx::Subject<CollisionEnterEvent>& OnCollisionEnter() const { return _collisionEnter; }
    const rx::Subject<DestroyedEvent>& OnDestroyed() const { return _destroyedEvent; }

    /// Calls `visit(object)` for this object and its descendants depth first in sibling
    /// order, skipping inactive subtrees unless `includeInactive`; stops when it returns false.
    template <class F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !_activeInHierarchy)
            return true;
        if (!visit(*this))
            return false;
        for (const Transform* child : _transform->Children())
            if (!child->GetGameObject().VisitDepthFirst(includeInactive, visit))
                return false;
        return true;
    }

private:
    friend class Scene;
    friend class Transform;
    friend class SceneManager;
    friend struct Impl::Lifecycle;
    friend class Impl::SceneReader;

    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    /// The Transform (always first, and final) can only be a T that it derives from: lookups
    /// of any other type skip it, which saves a failing cast per object in every search.
    template <class T>
    static constexpr std::size_t FirstCandidate() {
        return std::is_base_of_v<T, Transform> ? 0 : 1;
    }

    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    bool _destroyed = false;
    // Set while an instantiation builds the object: no lifecycle calls until it is complete.
    bool _building = false;
    int _instanceId;
    Scene* _scene;
    std::size_t _sceneIndex = 0;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    rx::Subject<TriggerEnterEvent> _triggerEnter;
    rx::Subject<CollisionEnterEvent> _collisionEnter;
    rx::Subject<DestroyedEvent> _destroyedEvent;
    core::Lifetime _lifetime;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine::scene

// References to objects and components as declared fields.
#include "engine/scene/RefField.h"
