#pragma once
// SceneTemplatePool<T>: a TemplatePool of scene components. Copies are instantiated from the
// template component's object under the parent through the SceneManager (so the injection
// hook and Awake run as for any instance); a copy's activity is its object's own active flag.
// Copies destroyed by someone else drop out of the pool. Main-thread only.
#include "engine/core/ErrorText.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "utils/extensions/TemplatePool.h"

namespace utils::scenepool {

template <class T>
extensions::TemplatePoolOps<engine::core::Ref<T>> GameObjectPoolOps(
    engine::scene::SceneManager& scenes, engine::core::Ref<T> templateComponent,
    engine::core::Ref<engine::scene::Transform> parent) {
    using H = engine::core::Ref<T>;
    extensions::TemplatePoolOps<H> ops;
    ops.Instantiate = [&scenes, templateComponent, parent]() -> H {
        if (!templateComponent)
            throw std::logic_error(engine::core::ErrorPrefix<extensions::TemplatePool<H>>() +
                                   "the template no longer exists");
        engine::scene::GameObject& copy =
            scenes.Instantiate(templateComponent->GetGameObject(), parent.Get());
        T* component = copy.GetComponent<T>();
        return component->template SelfRef<T>();
    };
    ops.IsActive = [](const H& h) { return h && h->GetGameObject().ActiveSelf(); };
    ops.SetActive = [](const H& h, bool active) {
        if (h)
            h->GetGameObject().SetActive(active);
    };
    ops.SetLocalScale = [](const H& h, engine::core::Vector3 scale) {
        if (h)
            h->GetTransform().SetLocalScale(scale);
    };
    ops.IsAlive = [](const H& h) { return static_cast<bool>(h) && !h->IsDestroying(); };
    return ops;
}

template <class T>
class SceneTemplatePool : public extensions::TemplatePool<engine::core::Ref<T>> {
public:
    /// Deactivates the template's object and makes `capacity` inactive copies under
    /// `parent` (nullptr: roots of the active scene). `scenes` must outlive the pool.
    SceneTemplatePool(engine::scene::SceneManager& scenes, T& templateComponent,
                      engine::scene::Transform* parent, int capacity)
        : extensions::TemplatePool<engine::core::Ref<T>>(
              templateComponent.template SelfRef<T>(),
              GameObjectPoolOps<T>(scenes, templateComponent.template SelfRef<T>(),
                                   parent ? parent->template SelfRef<engine::scene::Transform>()
                                          : engine::core::Ref<engine::scene::Transform>()),
              capacity) {}
};

}  // namespace utils::scenepool
