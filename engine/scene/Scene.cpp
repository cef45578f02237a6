/*
 * Owns a scene's objects in a flat array, beside a separate ordered list of root Transforms.
 * NewObject adopts each object before attaching its Transform, and Release gives ownership back to
 * the caller, either to free the object or to adopt it into another scene. Each object stores its
 * own array index, which spares Release a search.
 */
#include "engine/scene/Scene.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/Lifecycle.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    // Every Lifetime ends before any memory goes, so end callbacks may still look at other
    // objects of the scene.
    std::vector<GameObject*> all;
    for (auto& o : _objects)
        all.push_back(o.get());
    Impl::Lifecycle::EndLifetimes(all);
    // The raw root pointers go before the objects they point into.
    _roots.clear();
    _objects.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& Scene::NewObject(std::string name, Transform* parent, bool building) {
    if (parent && &parent->GetGameObject().GetScene() != this)
        throw std::logic_error(ErrorPrefix<Scene>() +
                               "the parent of a new object must belong to scene \"" + _name + "\"");
    if (parent && parent->GetGameObject()._destroyed)
        throw std::logic_error(ErrorPrefix<Scene>() + "\"" + parent->Name() +
                               "\" is being destroyed and cannot take a new child");
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    // This reference outlives the move below, since only the unique_ptr moves, not the object.
    GameObject& object = *owned;
    object._building = building;
    object._activeInHierarchy = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
    Adopt(std::move(owned));
    object._transform->AttachTo(parent);
    Impl::Lifecycle::SyncLive({&object});
    return object;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->_sceneIndex = _objects.size();
    object->_scene = this;
    _objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    std::size_t index = object._sceneIndex;
    if (index >= _objects.size() || _objects[index].get() != &object)
        throw std::logic_error(ErrorPrefix<Scene>() + "object \"" + object.Name() +
                               "\" is not owned by \"" + _name + "\"");
    std::unique_ptr<GameObject> owned = std::move(_objects[index]);
    // The last object fills the gap: releasing B from [A, B, C] leaves [A, C] with C's index now
    // 1. Array order is therefore not hierarchy order; use the roots for that. The test skips the
    // move when the object is itself the last.
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    return owned;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (Transform* t : _roots)
        out.push_back(&t->GetGameObject());
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Roots may share a name, so a root whose subtree lacks the rest of the path does not end the
    // search.
    for (Transform* root : _roots) {
        if (root->Name() != first)
            continue;
        if (slash == std::string_view::npos)
            return &root->GetGameObject();
        if (Transform* t = root->Find(path.substr(slash + 1)))
            return &t->GetGameObject();
    }
    return nullptr;
}

}  // namespace engine::scene
