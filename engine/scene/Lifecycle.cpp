/*
 * Runs the component callbacks and keeps the registry's lists in step with activation and
 * building. An activation change enters at RefreshActive, which settles the flags of the affected
 * subtree, then wakes all its components before enabling them, or disables them. The
 * single-component steps test the component's own flags first, so Awake and Start run at most once
 * and OnEnable alternates with OnDisable. Clone builds a copy with these calls held back, and
 * FinishBuilding lifts the hold and updates the live lists without waking anything.
 */
#include "engine/scene/Lifecycle.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneReader.h"

using engine::core::ErrorPrefix;

namespace engine::scene::Impl {

namespace {

// A component's failing callback must not stop the others of the same pass: it is logged
// with the object's name and the pass goes on.
template <class F>
void Guarded(Component& component, const char* what, F&& call) {
    // Only exceptions derived from std::exception are caught; others leave the pass.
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
    // Increments before returning, so the first id is 1 and 0 is not handed out.
    return ++next;
}

bool Lifecycle::IsLive(const GameObject& object) {
    // Activity plays no part: an inactive object of a loaded scene is live too.
    return object._scene->_loaded && !object._building && !object._destroyed;
}

ComponentRegistry* Lifecycle::RegistryOf(const GameObject& object) {
    SceneManager* manager = object._scene->_manager;
    return manager ? &manager->_components : nullptr;
}

// Works in both directions, so callers can change the scene or object state first and then pass
// the objects concerned. Objects of a scene without a manager are skipped.
void Lifecycle::SyncLive(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        ComponentRegistry* registry = RegistryOf(*o);
        if (!registry)
            continue;
        if (IsLive(*o)) {
            for (auto& c : o->_components)
                registry->JoinLive(*c);
        } else {
            LeaveLive(*o);
        }
    }
}

void Lifecycle::LeaveLive(GameObject& object) {
    if (ComponentRegistry* registry = RegistryOf(object))
        for (auto& c : object._components)
            registry->LeaveLive(*c);
}

void Lifecycle::CollectSubtree(GameObject& root, std::vector<GameObject*>& out, bool activeOnly) {
    // Stopping here loses nothing, because everything below an inactive object is inactive as
    // well.
    if (activeOnly && !root._activeInHierarchy)
        return;
    out.push_back(&root);
    for (Transform* child : root._transform->_children)
        CollectSubtree(child->GetGameObject(), out, activeOnly);
}

namespace {
// Lists the objects whose effective state flips, without writing it. A branch ends where the value
// stays the same, since nothing below can change then. Turning on P, with child A switched off
// itself and child B on, lists P and B and skips all of A's subtree. Every listed object flips the
// same way, so one bool serves them all.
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
    // All flags are written before the first callback, so callbacks see the final state of the
    // whole subtree. Objects that are not live get their flags too, but no callbacks.
    for (GameObject* o : changed)
        o->_activeInHierarchy = becameActive;
    if (changed.empty() || !IsLive(root))
        return;
    if (becameActive) {
        // Two full passes: an OnEnable can count on Awake having been tried on the other
        // components of the list that are still active.
        AwakeAll(changed);
        EnableAll(changed);
    } else {
        DisableAll(changed);
    }
}

void Lifecycle::AwakeAll(const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) {
        // Tested again for each object, because a callback earlier in the pass may have
        // deactivated it.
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
        for (Component* c : o->Components()) {
            // A callback earlier in the pass may have turned the object back on; its components
            // were then told OnEnable again or never stopped, and stay enabled.
            if (!o->_destroyed && o->_activeInHierarchy)
                break;
            Disable(*c);
        }
}

void Lifecycle::Awake(Component& c) {
    // The component's own enabled flag is not asked, so a disabled component on an active object
    // is still awoken.
    if (c._awoken || c._destroyed || !c._gameObject->_activeInHierarchy)
        return;
    // Set before the call, so a nested request does not run Awake twice and a failed one is not
    // retried.
    c._awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
    if (!c._awoken || !c._enabled || c._enableCalled || c._destroyed ||
        !c._gameObject->_activeInHierarchy)
        return;
    // Set before the call so that a Disable from inside OnEnable takes effect; it clears the flag
    // again, and the join below is then skipped.
    c._enableCalled = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // OnEnable may have turned it off again.
    if (c._enableCalled)
        if (ComponentRegistry* registry = RegistryOf(*c._gameObject))
            registry->JoinEnabled(c);
}

void Lifecycle::Disable(Component& c) {
    if (!c._enableCalled)
        return;
    // Leaves the enabled set before OnDisable runs, so listeners hear of it while the component is
    // still in its enabled state.
    if (ComponentRegistry* registry = RegistryOf(*c._gameObject))
        registry->LeaveEnabled(c);
    // Cleared first, so a Disable nested in OnDisable returns at once.
    c._enableCalled = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::Start(Component& c) {
    // A component disabled before its Start stays unstarted and can get it after being enabled
    // again; later enables do not repeat it.
    if (c._started || !c._enableCalled)
        return;
    c._started = true;
    Guarded(c, "Start", [&] { c.Start(); });
}

void Lifecycle::Update(Component& c, float dt) {
    // Checked at the moment of the call, so a component disabled earlier in the same frame is
    // skipped.
    if (c._started && c._enableCalled)
        Guarded(c, "Update", [&] { c.Update(dt); });
}

void Lifecycle::LateUpdate(Component& c, float dt) {
    if (c._started && c._enableCalled)
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(dt); });
}

void Lifecycle::Destroyed(Component& c) {
    // A component that never awoke, for instance on an object that was never active, gets no
    // OnDestroy.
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

namespace {
// One object of the hierarchy being copied and the index of its parent in the same list
// (NO_PARENT for the root), in depth-first sibling order.
constexpr std::size_t NO_PARENT = static_cast<std::size_t>(-1);
// A root with children A and B, where A has child C, is listed as root, A, C, B with parents
// NO_PARENT, 0, 1, 0. A parent always precedes its children.
struct SourceNode {
    const GameObject* Object;
    std::size_t Parent;
};
void CollectSources(const GameObject& object, std::size_t parent, std::vector<SourceNode>& out) {
    out.push_back({&object, parent});
    std::size_t self = out.size() - 1;
    for (const Transform* child : object.GetTransform().Children())
        CollectSources(child->GetGameObject(), self, out);
}
}  // namespace

GameObject& Lifecycle::Clone(const assets::TypeRegistry& registry, const GameObject& original,
                             Transform* parent, Scene& scene) {
    // The source hierarchy is listed before anything is made: the copy may be placed under the
    // original or one of its descendants, and must then not copy itself as it grows.
    std::vector<SourceNode> sources;
    CollectSources(original, NO_PARENT, sources);

    CloneMap map;
    struct Copy {
        const assets::TypeInfo* Type;
        const Component* From;
        Component* To;
    };
    std::vector<Copy> copies;
    // Runs parallel to sources: made[i] is the copy of sources[i], so a node's parent index also
    // finds the copied parent.
    std::vector<GameObject*> made;
    made.reserve(sources.size());

    try {
        for (const SourceNode& node : sources) {
            const GameObject& src = *node.Object;
            Transform* under = node.Parent == NO_PARENT ? parent : made[node.Parent]->_transform;
            GameObject& dst = scene.NewObject(src.Name(), under, true);
            // Recorded at once, so the handler below can find the copy's root if a later step
            // throws.
            made.push_back(&dst);
            dst._tag = src._tag;
            dst._activeSelf = src._activeSelf;
            // Worked out from the new parent, not copied: an original that is inactive only
            // through its parent gives an active copy when cloned without one.
            dst._activeInHierarchy =
                src._activeSelf && (under ? under->GetGameObject()._activeInHierarchy : true);
            Transform& t = *dst._transform;
            t._localPosition = src._transform->_localPosition;
            t._localRotation = src._transform->_localRotation;
            t._localScale = src._transform->_localScale;
            map.Objects[&src] = &dst;
            // The Transform came with the new object, so it is mapped by hand and the loop below
            // starts at 1.
            map.Components[src._transform] = &t;
            for (std::size_t i = 1; i < src._components.size(); ++i) {
                const Component& from = *src._components[i];
                const assets::TypeInfo* type = registry.TypeOf(from);
                if (!type)
                    throw std::logic_error(
                        std::string(ErrorPrefix<SceneManager>() + "cannot instantiate \"") +
                        original.Name() + "\": a component type on \"" + src.Name() +
                        "\" is not registered (" + typeid(from).name() + ")");
                std::unique_ptr<assets::Serializable> instance = type->Create();
                auto* to = dynamic_cast<Component*>(instance.get());
                instance.release();
                to->_enabled = from._enabled;
                // The object is still marked as being built, so attaching neither joins the
                // registry nor wakes the component.
                dst.Attach(std::unique_ptr<Component>(to));
                map.Components[&from] = to;
                copies.push_back({type, &from, to});
            }
        }
        // Fields wait until every object and component exists, so a reference from the root to a
        // grandchild already finds its copy in the map.
        for (const Copy& c : copies)
            assets::CopyFields(c.Type->Fields,
                               c.Type->Self(const_cast<assets::Serializable*>(
                                   static_cast<const assets::Serializable*>(c.From))),
                               c.Type->Self(c.To), map);
    } catch (...) {
        // The other copies hang below the first one, so taking down the root removes them all.
        if (!made.empty())
            SceneManager::DestroyDetached(*made.front());
        throw;
    }
    return *made.front();
}

void Lifecycle::FinishBuilding(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Every mark must be cleared before SyncLive, which would otherwise see the objects as not
    // live and take them off the lists.
    for (GameObject* o : subtree)
        o->_building = false;
    SyncLive(subtree);
}

}  // namespace engine::scene::Impl
