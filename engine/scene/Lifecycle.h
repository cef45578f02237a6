#pragma once
// Internal to engine/scene: the lifecycle calls shared by GameObject, Transform, Scene and
// SceneManager. Not for use outside this folder.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine::scene {
class Scene;
class ComponentRegistry;
}  // namespace engine::scene

namespace engine::scene::Impl {

struct Lifecycle {
    static int NextInstanceId();
    /// Lifecycle calls apply: the object is in a loaded scene and not being built.
    static bool IsLive(const GameObject& object);
    /// The registry of the object's scene manager (null for a detached scene).
    static ComponentRegistry* RegistryOf(const GameObject& object);
    /// Brings the registry's live lists in line with IsLive for the objects' components.
    static void SyncLive(const std::vector<GameObject*>& objects);
    static void LeaveLive(GameObject& object);
    /// Recomputes ActiveInHierarchy under `root` after a change of its own flag or parent,
    /// and tells the components of every object whose value changed.
    static void RefreshActive(GameObject& root);
    /// Every object of the subtree, depth first in sibling order.
    static void CollectSubtree(GameObject& root, std::vector<GameObject*>& out,
                               bool activeOnly = false);

    static void AwakeAll(const std::vector<GameObject*>& objects);
    static void EnableAll(const std::vector<GameObject*>& objects);
    static void DisableAll(const std::vector<GameObject*>& objects);
    static void Awake(Component& component);
    static void Enable(Component& component);
    static void Disable(Component& component);
    static void Start(Component& component);
    static void Update(Component& component, float deltaTime);
    static void LateUpdate(Component& component, float deltaTime);
    static void Destroyed(Component& component);

    /// Copies `original` and its children into `scene` under `parent`, components field by
    /// field through `registry`, references inside the copy remapped. The copies are marked
    /// as being built (no lifecycle calls) until FinishBuilding. On failure nothing is left.
    static GameObject& Clone(const assets::TypeRegistry& registry, const GameObject& original,
                             Transform* parent, Scene& scene);
    static void FinishBuilding(GameObject& root);

    /// Ends the Lifetimes of the objects and all their components (components first).
    static void EndLifetimes(const std::vector<GameObject*>& objects);
};

}  // namespace engine::scene::Impl
