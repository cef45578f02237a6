#pragma once
// Scene: an ordered set of root objects and everything under them; owns its objects.
//
// A scene is either loaded (made by the SceneManager: its objects get lifecycle calls,
// updates and appear in FindObjectsOfType) or detached (a holder of prototypes, such as a
// template asset's objects: no lifecycle calls at all). Destroying a detached scene frees its
// objects and ends their Lifetimes; loaded scenes are unloaded through the SceneManager.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine::scene {

class SceneManager;

class Scene {
public:
    /// A detached scene.
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// True for a scene of the SceneManager that finished loading.
    bool IsLoaded() const { return _loaded; }
    /// The owning manager; null for a detached scene.
    SceneManager* Manager() const { return _manager; }

    /// A new active object at the origin, the last root (or last child of `parent`, which
    /// must belong to this scene and not be under destruction: std::logic_error). In a loaded
    /// scene its components get Awake/OnEnable as they are added.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    /// Root objects in order.
    std::vector<GameObject*> RootObjects() const;
    const std::vector<Transform*>& Roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }

    /// An object by a '/'-separated path of names from a root ("Enemies/Enemy (2)"),
    /// inactive ones included; nullptr when none.
    GameObject* Find(std::string_view path) const;

    /// Components of type T, roots in order, each depth first in sibling order.
    template <class T>
    void CollectObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
        for (Transform* root : _roots)
            root->GetGameObject().VisitDepthFirst(includeInactive, [&](const GameObject& o) {
                o.AppendComponents(out);
                return true;
            });
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend struct Impl::Lifecycle;
    friend class Impl::SceneReader;

    GameObject& NewObject(std::string name, Transform* parent, bool building);
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);

    std::string _name;
    bool _loaded = false;
    SceneManager* _manager = nullptr;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
};

}  // namespace engine::scene
