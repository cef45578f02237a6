#pragma once
// Component: the base of everything attached to a GameObject (Transform, the engine's
// physics/render/audio components, the game's views).
//
// Lifecycle, as driven by the SceneManager for objects of loaded scenes (objects of a
// template asset are prototypes and get no calls):
//   Awake      once, when the object is first active in the hierarchy (even when the
//              component itself is disabled). For a loaded scene or a new instance every
//              component of the batch is awake before any is enabled.
//   OnEnable   each time the component becomes enabled on an object active in the hierarchy.
//   Start      once, before the component's first Update (the frame after it was enabled).
//   Update     every frame while enabled and active; LateUpdate after all updates.
//   OnDisable  each time it stops being enabled-and-active, and before OnDestroy.
//   OnDestroy  once, at the deferred destroy (end of frame) or when its scene unloads, only
//              for components that were awake. Its Lifetime ends right after, so Refs to it
//              read empty from then on.
// The constructor runs before the component is attached: use Awake for anything that needs
// the GameObject. Main-thread only.
#include <cstdint>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"

namespace engine::scene {

class GameObject;
class Transform;
class SceneManager;

class ComponentRegistry;

namespace Impl {
struct Lifecycle;
class SceneReader;
class SlotList;
struct TypeBucket;
}  // namespace Impl

class Component : public assets::Serializable {
public:
    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The owning object; valid from attachment to destruction.
    GameObject& GetGameObject() const { return *_gameObject; }
    /// False until the component is attached to an object.
    bool IsAttached() const { return _gameObject != nullptr; }
    Transform& GetTransform() const;
    /// The owning object's name.
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    /// Enabling or disabling runs OnEnable / OnDisable when the object is active in a
    /// loaded scene. The Transform cannot be disabled.
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Unique among all scene objects and components of the run; never 0.
    int InstanceId() const { return _instanceId; }
    core::LifetimeWatch Watch() const { return _lifetime.Watch(); }
    /// True once Destroy was requested for it or its object (it still lives until the end
    /// of the frame).
    bool IsDestroying() const;

    /// A weak reference to this component as T (empty if it is not a T).
    template <class T = Component>
    core::Ref<T> SelfRef() {
        return core::Ref<T>(dynamic_cast<T*>(this), _lifetime.Watch());
    }

    /// The component on the same object, see GameObject::GetComponent.
    template <class T>
    T* GetComponent() const;

    /// Components have no declared fields of their own; "enabled" is read by the scene
    /// reader. Derived components call type.Base<...>() of their described base, if any.
    static void Describe(assets::TypeBuilder<Component>&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// `deltaTime` in seconds. A component that does not override them is dropped from the
    /// frame's update lists after the first call (these bodies tell the scene layer so).
    virtual void Update(float deltaTime) {
        (void)deltaTime;
        _noUpdate = true;
    }
    virtual void LateUpdate(float deltaTime) {
        (void)deltaTime;
        _noLateUpdate = true;
    }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend struct Impl::Lifecycle;
    friend class Impl::SceneReader;
    friend class ComponentRegistry;
    friend class Impl::SlotList;

    GameObject* _gameObject = nullptr;
    // Places in the scene manager's registry lists (Impl::SlotKind); all unset outside them.
    std::uint32_t _slots[6] = {0xffffffffu, 0xffffffffu, 0xffffffffu,
                               0xffffffffu, 0xffffffffu, 0xffffffffu};
    Impl::TypeBucket* _bucket = nullptr;
    int _instanceId;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
    bool _noUpdate = false;
    bool _noLateUpdate = false;
    core::Lifetime _lifetime;
};

}  // namespace engine::scene
